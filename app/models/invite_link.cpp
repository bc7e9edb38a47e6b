#include "models/invite_link.h"

#include "models/checked_codes.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace invite_link {

namespace {

const QString kScheme = QStringLiteral("fenu:");
const QString kCoordinatorKey = QStringLiteral("coordinateur");
const QString kCodeKey = QStringLiteral("code");

struct KindName {
    Kind kind;
    const char *name;
};
constexpr KindName kKinds[] = {{Kind::network, "rejoindre"}, {Kind::friendCode, "ami"}, {Kind::group, "groupe"}};

std::optional<Kind> kindNamed(const QString &name)
{
    for (const KindName &entry : kKinds)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    return std::nullopt;
}

QString nameOf(Kind kind)
{
    for (const KindName &entry : kKinds)
        if (entry.kind == kind)
            return QLatin1String(entry.name);
    return {};
}

// Percent-decoding that refuses what the lenient decoders let through: a "%" without two hex
// digits after it, bytes that are not UTF-8.
std::optional<QString> decoded(QStringView raw)
{
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (badEscape.match(raw.toString()).hasMatch())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArray::fromPercentEncoding(raw.toUtf8()));
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

Parsed refused(Problem problem) { return {std::nullopt, problem, problemText(problem)}; }

} // namespace

bool isLinkText(const QString &text) { return text.startsWith(kScheme, Qt::CaseInsensitive); }

QString commandLineRefusedText()
{
    return QStringLiteral("Lien refusé : il doit arriver seul sur la ligne de commande, sans option ni "
                          "second lien. Rien n'a été ouvert.");
}

Parsed parse(const QString &text)
{
    if (!isLinkText(text))
        return refused(Problem::notLink);
    if (text.size() > kMaxLength)
        return refused(Problem::tooLong);
    QStringView rest = QStringView(text).mid(kScheme.size());
    // Some desktops hand the link on as "fenu://kind/?…".
    if (rest.startsWith(u"//"))
        rest = rest.mid(2);
    if (rest.contains(QLatin1Char('#')))
        return refused(Problem::malformed);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    QStringView kindName = question < 0 ? rest : rest.left(question);
    if (kindName.endsWith(QLatin1Char('/')))
        kindName.chop(1);
    const std::optional<Kind> kind = kindNamed(kindName.toString());
    if (!kind)
        return refused(Problem::unknownKind);
    if (question < 0)
        return refused(Problem::malformed);

    const QStringList wanted = *kind == Kind::network ? QStringList{kCoordinatorKey, kCodeKey} : QStringList{kCodeKey};
    QHash<QString, QString> values;
    for (const QStringView pair : rest.mid(question + 1).split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            return refused(Problem::malformed);
        const QString key = pair.left(equals).toString();
        // A key twice could mean one thing to this check and another to whoever reads next.
        if (!wanted.contains(key) || values.contains(key))
            return refused(Problem::malformed);
        const std::optional<QString> value = decoded(pair.mid(equals + 1));
        if (!value)
            return refused(Problem::malformed);
        values.insert(key, *value);
    }
    if (values.size() != wanted.size())
        return refused(Problem::malformed);

    Link link{*kind, values.value(kCoordinatorKey), values.value(kCodeKey)};
    if (*kind == Kind::network && !isCoordinatorAddress(link.coordinator))
        return refused(Problem::badAddress);
    if (!isCodeText(link.code))
        return refused(Problem::badCode);
    return {link, Problem::none, {}};
}

QString buildError(const Link &link)
{
    if (link.kind == Kind::network && !isCoordinatorAddress(link.coordinator))
        return badAddressText();
    if (!isCodeText(link.code))
        return badCodeText();
    return {};
}

QString build(const Link &link)
{
    if (!buildError(link).isEmpty())
        return {};
    // ":" and "/" may stand in a query as they are, which keeps the address readable.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, ":/")); };
    QString text = kScheme + nameOf(link.kind) + QLatin1Char('?');
    if (link.kind == Kind::network)
        text += kCoordinatorKey + QLatin1Char('=') + encoded(link.coordinator) + QLatin1Char('&');
    return text + kCodeKey + QLatin1Char('=') + encoded(link.code);
}

QString problemText(Problem problem)
{
    switch (problem) {
    case Problem::none:
        break;
    case Problem::notLink:
        return QStringLiteral("Ce lien n'est pas un lien Fenu : il est ignoré.");
    case Problem::tooLong:
        return QStringLiteral("Ce lien Fenu est bien trop long pour être une invitation : il est ignoré.");
    case Problem::unknownKind:
        return QStringLiteral("Ce lien Fenu ne mène à rien de connu (ni réseau, ni ami, ni groupe) : il est ignoré.");
    case Problem::malformed:
        return QStringLiteral("Ce lien Fenu est incomplet ou abîmé : il est ignoré. Demande un nouveau lien à la "
                              "personne qui te l'a envoyé.");
    case Problem::badCode:
        return QStringLiteral("Le code de ce lien n'a pas la forme d'un code (lettres capitales, chiffres et tirets) : "
                              "le lien est ignoré.");
    case Problem::badAddress:
        return QStringLiteral("L'adresse du coordinateur de ce lien n'a pas la forme attendue (par exemple "
                              "coordinateur.exemple.fr:7443) : le lien est ignoré.");
    }
    return {};
}

Route route(Kind kind, bool enrolled)
{
    if (kind == Kind::network && enrolled)
        return {Target::none, QStringLiteral("Cet appareil fait déjà partie d'un réseau : le lien pour en rejoindre un "
                                             "autre est ignoré, rien n'a changé.")};
    if (kind != Kind::network && !enrolled)
        return {Target::none, QStringLiteral("Cet appareil ne fait encore partie d'aucun réseau : rejoins d'abord un "
                                             "réseau, puis ouvre ce lien de nouveau.")};
    switch (kind) {
    case Kind::network:
        return {Target::joining, QStringLiteral("Invitation ouverte : vérifie l'adresse du coordinateur, indique ton "
                                                "nom, puis appuie sur « Rejoindre ».")};
    case Kind::friendCode:
        return {Target::friendField, QStringLiteral("Code ami reçu par lien : vérifie-le, puis appuie sur « Envoyer la "
                                                    "demande ».")};
    case Kind::group:
        return {Target::groupField, QStringLiteral("Code de groupe reçu par lien : vérifie-le, puis appuie sur "
                                                   "« Rejoindre ».")};
    }
    return {};
}

} // namespace invite_link
