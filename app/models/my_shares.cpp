#include "models/my_shares.h"

#include "api/api_exception.h"
#include "api/json.h"
#include "api/reply.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

std::optional<MyShare> MyShare::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue grants = o.value(QLatin1String("grants"));
    if (!id.isString() || !(grants.isArray() || grants.isUndefined() || grants.isNull()))
        return std::nullopt;
    MyShare s{id.toString(), json::toString(o.value(QLatin1String("name"))),
              json::toString(o.value(QLatin1String("path"))), {}};
    const QJsonArray list = grants.toArray();
    s.grants.reserve(list.size());
    for (const QJsonValue &g : list)
        if (g.isObject())
            s.grants.append(Grant(g.toObject()));
    return s;
}

QList<MyShare> readMyShares(const QJsonArray &list)
{
    QList<MyShare> out;
    out.reserve(list.size());
    QSet<QString> seen;
    for (const QJsonValue &v : list) {
        std::optional<MyShare> s = MyShare::fromJson(v);
        // The list knows shares by id: a second share of the same id could not be told apart.
        if (s && !seen.contains(s->id)) {
            seen.insert(s->id);
            out.append(std::move(*s));
        }
    }
    return out;
}

std::variant<QList<MyShare>, QString> readMySharesReply(const QByteArray &body)
{
    try {
        return readMyShares(expectArray(decodeReply(body), "/api/shares"));
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

void MySharesFilter::choose(const QString &value)
{
    if (value == QLatin1String("clear")) {
        subject.reset();
        rights.clear();
    } else if (value.startsWith(QLatin1String("r:"))) {
        const QString r = value.mid(2);
        if (!rights.remove(r))
            rights.insert(r);
    } else if (subject == value) {
        subject.reset();
    } else {
        subject = value;
    }
}

QString MySharesFilter::label(const Audience &audience) const
{
    if (subject == kNone)
        return QStringLiteral("Sans destinataire");
    if (subject)
        return recipientKeyLabel(*subject, audience);
    if (!rights.isEmpty())
        return QStringLiteral("Filtres (%1)").arg(rights.size());
    return QStringLiteral("Filtres");
}

QString recipientKeyLabel(const QString &key, const Audience &audience)
{
    return subjectLabel(Subject::fromKey(key), audience);
}

QList<std::pair<QString, QString>> recipientEntries(const QList<MyShare> &shares, const Audience &audience)
{
    QList<std::pair<QString, QString>> out;
    QSet<QString> seen;
    for (const MyShare &s : shares)
        for (const Grant &g : s.grants) {
            const Subject who = g.subject();
            const QString key = who.key();
            if (!seen.contains(key)) {
                seen.insert(key);
                out.append({key, subjectLabel(who, audience)});
            }
        }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return out;
}

MyShareTexts myShareTexts(const QList<MyShare> &shares, const Audience &audience)
{
    MyShareTexts texts;
    texts.search.reserve(std::size_t(shares.size()));
    texts.name.reserve(std::size_t(shares.size()));
    for (const MyShare &s : shares) {
        QString line = s.name + QLatin1Char(' ') + s.path;
        for (const Grant &g : s.grants)
            line += QLatin1Char(' ') + subjectLabel(g.subject(), audience);
        texts.search.push_back(line.toLower());
        texts.name.push_back(s.name.toLower());
    }
    return texts;
}

namespace {
bool passesFilter(const MyShare &s, const MySharesFilter &filter)
{
    if (filter.subject == MySharesFilter::kNone && !s.grants.isEmpty())
        return false;
    if (filter.subject && filter.subject != MySharesFilter::kNone
        && std::none_of(s.grants.begin(), s.grants.end(), [&](const Grant &g) { return g.subject().key() == *filter.subject; }))
        return false;
    return filter.rights.isEmpty()
        || std::any_of(s.grants.begin(), s.grants.end(), [&](const Grant &g) { return filter.rights.contains(g.rights()); });
}
} // namespace

QList<MyShare> shownMyShares(const QList<MyShare> &shares, const MySharesFilter &filter, const QString &search,
                             const Audience &audience, const MyShareTexts *prepared)
{
    MyShareTexts own;
    if (!prepared || prepared->name.size() != std::size_t(shares.size())) {
        own = myShareTexts(shares, audience);
        prepared = &own;
    }
    const QString query = search.trimmed().toLower();
    std::vector<qsizetype> passed;
    passed.reserve(std::size_t(shares.size()));
    for (qsizetype i = 0; i < shares.size(); ++i)
        if ((query.isEmpty() || prepared->search[std::size_t(i)].contains(query)) && passesFilter(shares.at(i), filter))
            passed.push_back(i);
    const std::vector<QString> &name = prepared->name;
    std::stable_sort(passed.begin(), passed.end(),
                     [&](qsizetype a, qsizetype b) { return name[std::size_t(a)] < name[std::size_t(b)]; });
    QList<MyShare> out;
    out.reserve(qsizetype(passed.size()));
    for (qsizetype i : passed)
        out.append(shares.at(i));
    return out;
}

QString defaultShareName(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList pieces = path.split(separators, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("Partage") : pieces.last();
}
