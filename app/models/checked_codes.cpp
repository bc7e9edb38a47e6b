/*
 * Checks codes and coordinator addresses by their form before they are shown or copied, and
 * supplies the French texts to show when a check fails. The patterns are compiled once, on first
 * use.
 */
#include "models/checked_codes.h"

#include <QRegularExpression>

bool isCodeText(const QString &text)
{
    // \A and \z tie the pattern to the whole text; "$" would also accept a final line break.
    static const QRegularExpression form(QStringLiteral("\\A[A-Z0-9]+(?:-[A-Z0-9]+)*\\z"));
    return text.size() >= 4 && text.size() <= 40 && form.match(text).hasMatch();
}

bool isCoordinatorAddress(const QString &address)
{
    // Labels of letters, digits and inner hyphens, or an IPv6 address in brackets; a port; a path
    // of unreserved characters and slashes. No user, query, fragment, space or quote.
    static const QRegularExpression form(QStringLiteral(
        "\\A(?:https?://)?"
        "(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*"
        "|\\[[0-9A-Fa-f:.]{2,45}\\])"
        "(?::([0-9]{1,5}))?"
        "(?:/[A-Za-z0-9._~/-]*)?\\z"));
    if (address.size() > 255)
        return false;
    const QRegularExpressionMatch match = form.match(address);
    if (!match.hasMatch())
        return false;
    const QString port = match.captured(1);
    // The pattern limits a port to five digits but not its value: 65535 passes, 65536 and 0 do
    // not. No port is fine.
    return port.isEmpty() || (port.toInt() >= 1 && port.toInt() <= 65535);
}

CheckedCode checkedCode(const QJsonValue &value)
{
    // A value that is not a text is reported as missing. A refused code is never returned, so
    // callers cannot show it by mistake.
    const QString code = value.isString() ? value.toString() : QString();
    if (code.isEmpty())
        return {{}, missingCodeText()};
    if (!isCodeText(code))
        return {{}, badCodeText()};
    return {code, {}};
}

QString missingCodeText() { return QStringLiteral("Le coordinateur n'a pas donné de code. Réessaie dans un moment."); }

QString badCodeText()
{
    return QStringLiteral("Le code reçu du coordinateur n'a pas la forme d'un code (lettres capitales, chiffres et tirets) : "
                          "il n'est ni affiché ni copié. Réessaie, ou préviens la personne qui gère le réseau.");
}

QString badAddressText()
{
    return QStringLiteral("L'adresse du coordinateur n'a pas la forme attendue (par exemple coordinateur.exemple.fr:7443) : "
                          "les lignes à copier ne sont pas affichées.");
}
