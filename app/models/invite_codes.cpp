#include "models/invite_codes.h"

#include "api/json.h"
#include "theme/format.h"

#include <QJsonValue>

const QList<CodeLimit> &codeValidities()
{
    static const QList<CodeLimit> entries{
        {QStringLiteral("1 heure"), 3600},
        {QStringLiteral("1 jour"), 86400},
        {QStringLiteral("7 jours"), 604800},
        {QStringLiteral("30 jours"), 2592000},
        {QStringLiteral("Sans limite"), std::nullopt},
    };
    return entries;
}

const QList<CodeLimit> &codeUses()
{
    static const QList<CodeLimit> entries{
        {QStringLiteral("1 personne"), 1},
        {QStringLiteral("5 personnes"), 5},
        {QStringLiteral("10 personnes"), 10},
        {QStringLiteral("25 personnes"), 25},
        {QStringLiteral("Illimité"), std::nullopt},
    };
    return entries;
}

namespace {
QJsonValue limitValue(const QList<CodeLimit> &entries, int index)
{
    const CodeLimit &entry = entries.value(index, entries.first());
    return entry.value ? QJsonValue(*entry.value) : QJsonValue(QJsonValue::Null);
}

// A count that may be missing, of the wrong type or negative reads as none.
std::optional<qint64> countOf(const QJsonValue &value)
{
    if (!value.isDouble() || value.toDouble() < 0)
        return std::nullopt;
    return json::truncate(value.toDouble());
}

QString usesText(qint64 count, bool plural)
{
    return QString::number(count) + (plural ? QStringLiteral(" utilisations") : QStringLiteral(" utilisation"));
}
} // namespace

QJsonObject codeAnswer(const CodeChoices &choices, bool withRoles)
{
    QJsonObject answer{
        {QStringLiteral("expires_in"), limitValue(codeValidities(), choices.validity)},
        {QStringLiteral("max_uses"), limitValue(codeUses(), choices.uses)},
    };
    if (withRoles) {
        answer.insert(QStringLiteral("role"), choices.role.isEmpty() ? QStringLiteral("member") : choices.role);
        const QString note = choices.note.trimmed();
        if (!note.isEmpty())
            answer.insert(QStringLiteral("note"), note);
    }
    return answer;
}

QString codeLimits(const QJsonObject &code)
{
    const std::optional<qint64> expires = countOf(code.value(QStringLiteral("expires_at")));
    const QString time = expires ? QStringLiteral("jusqu'au ") + humanDate(*expires)
                                 : QStringLiteral("sans limite de durée");
    const qint64 uses = countOf(code.value(QStringLiteral("uses"))).value_or(0);
    const std::optional<qint64> max = countOf(code.value(QStringLiteral("max_uses")));
    const QString usage = max ? QString::number(uses) + QStringLiteral(" / ") + usesText(*max, *max >= 2)
                              : usesText(uses, uses >= 2);
    return time + QStringLiteral(" · ") + usage;
}
