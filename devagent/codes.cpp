/*
 * Creates invitation codes and checks them when they are used. newCode returns a code without
 * adding it to the model, while useCode searches the codes in the model and counts the use on the
 * stored entry.
 */
#include "codes.h"

#include "agent.h"
#include "api.h"

namespace {

// Null and missing both mean no limit. Other values must be numbers of at least 1, and a fraction
// is cut off, so 2.9 gives 2.
std::optional<qint64> optNumber(const QJsonValue &v, const char *key)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble() || v.toDouble() < 1)
        fail(400, QStringLiteral("Requête incomplète : le champ « %1 » manque ou n'a pas le bon type.").arg(QLatin1String(key)));
    return qint64(v.toDouble());
}

} // namespace

Code &useCode(Agent &agent, const QString &typed, const QStringList &kinds)
{
    // Spaces around the code and lower case are accepted, so " demo-fenu-join " finds
    // DEMO-FENU-JOIN.
    const QString wanted = typed.trimmed().toUpper();
    for (Code &c : agent.m.codes) {
        // A code of another kind is passed over and ends in the same 404 as an unknown one.
        if (c.code != wanted || !kinds.contains(c.kind))
            continue;
        if (c.expiresAt && *c.expiresAt < Agent::now())
            fail(410, QStringLiteral("Ce code a expiré."));
        if (c.maxUses && c.uses >= *c.maxUses)
            fail(410, QStringLiteral("Ce code a déjà servi."));
        // Counted after both limits have passed, so a refused attempt uses nothing up. With
        // maxUses 1, the first call raises uses to 1 and the second gets 410.
        ++c.uses;
        // The reference points into agent.m.codes, so it must not be kept while codes are added or
        // removed.
        return c;
    }
    fail(404, QStringLiteral("Ce code n'est pas valide."));
}

Code newCode(Agent &a, const Request &q, const QString &kind, const QString &target)
{
    const auto expiresIn = optNumber(q.body.value("expires_in"), "expires_in");
    const auto maxUses = optNumber(q.body.value("max_uses"), "max_uses");
    Code c{Agent::randomCode(), kind, target, {}, {}, a.meAccount().name, {}, {}, 0};
    if (expiresIn)
        c.expiresAt = Agent::now() + *expiresIn;
    if (maxUses)
        c.maxUses = int(*maxUses);
    return c;
}

