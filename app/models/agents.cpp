/*
 * Turns the JSON of the user's record and of an agent's answers into plain structs, then those
 * structs into the words, fractions and tones a screen shows. The read functions catch the
 * exceptions raised while decoding and hand back a variant, so a caller tests for a value or an
 * error text instead of catching. A folder listing passes through readFolderListing into a
 * FolderPickerState, from which folderPickerView derives the whole view afresh. No state is kept
 * between calls.
 */
#include "models/agents.h"

#include "api/api_exception.h"
#include "api/json.h"
#include "api/reply.h"
#include "theme/format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
const QString kKeyAgent = QStringLiteral("agent");

// A negative size becomes an absent one, so a root read by readAgentInfo shows no space text or
// bar instead of a nonsensical one.
std::optional<qint64> size(const QJsonValue &value)
{
    const std::optional<qint64> n = json::optInt(value);
    if (n && *n < 0)
        return std::nullopt;
    return n;
}

// A missing list is an empty one; a list of another kind is the agent's fault, not "none".
QJsonArray optionalList(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    return expectArray(v, key);
}

// Accepts a version of whatever JSON kind the agent sends. Null and undefined must be ruled out by
// the caller: they would reach the last line and read as "{}".
QString versionText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep binary rounding noise out of the text: 0.1 stays "0.1", and
    // 2.0 reads "2".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}
} // namespace

QList<AgentDevice> agentsOf(const std::optional<QJsonObject> &me)
{
    QList<AgentDevice> out;
    if (!me)
        return out;
    for (const QJsonValue &v : json::array(me->value(QLatin1String("devices")))) {
        const QJsonObject d = json::object(v);
        if (!json::isTrue(d.value(kKeyAgent)))
            continue;
        out.append({json::toString(d.value(QLatin1String("id"))), json::toString(d.value(QLatin1String("name"))),
                    json::isTrue(d.value(QLatin1String("online"))), json::optInt(d.value(QLatin1String("last_seen")))});
    }
    return out;
}

AgentDevice followSelection(const QList<AgentDevice> &agents, const AgentDevice &selected)
{
    // Matched by id alone: comparing whole devices would lose the selection as soon as its name,
    // presence or last-seen time changed.
    const auto found = std::find_if(agents.begin(), agents.end(), [&](const AgentDevice &a) { return a.id == selected.id; });
    return found != agents.end() ? *found : selected;
}

QString presenceText(const AgentDevice &agent)
{
    return agent.online ? QStringLiteral("En ligne") : ago(agent.lastSeen);
}

std::optional<double> usedFraction(const AgentRoot &root)
{
    // A total below 1 is refused here, which also keeps the division below from dividing by zero.
    if (!root.free || !root.total || *root.total < 1)
        return std::nullopt;
    // 25 free of 100 gives 0.75. Free and total come separately from the agent, so 120 free of 100
    // is possible: it gives -0.2, clamped to 0.
    return std::clamp(1.0 - double(*root.free) / double(*root.total), 0.0, 1.0);
}

Tone usedTone(double used)
{
    // The higher threshold must be tested first, or danger would never be reached. Both tests are
    // strict: exactly 0.75 is still accent.
    if (used > 0.9)
        return Tone::danger;
    if (used > 0.75)
        return Tone::warn;
    return Tone::accent;
}

QString spaceText(const AgentRoot &root)
{
    if (!root.free)
        return {};
    QString text = humanSize(double(*root.free)) + QStringLiteral(" libres");
    if (root.total)
        text += QStringLiteral(" sur ") + humanSize(double(*root.total));
    return text;
}

std::variant<AgentInfo, QString> readAgentInfo(const QJsonValue &answer)
{
    try {
        const QJsonObject o = expectObject(answer, "info");
        AgentInfo info;
        const QJsonValue version = o.value(QLatin1String("version"));
        // A null version stays absent, so agentMarkLabel shows no "v" for it.
        if (!version.isUndefined() && !version.isNull())
            info.version = versionText(version);
        for (const QJsonValue &v : optionalList(o, "roots")) {
            const QJsonObject r = json::object(v);
            info.roots.append({json::toString(r.value(QLatin1String("path"))), size(r.value(QLatin1String("free"))),
                               size(r.value(QLatin1String("total")))});
        }
        for (const QJsonValue &v : optionalList(o, "shares")) {
            // One malformed share is dropped and the others kept, whereas a "shares" value of the
            // wrong kind fails the whole answer through optionalList.
            if (!v.isObject())
                continue;
            const QJsonObject s = v.toObject();
            AgentShare share{s.value(QLatin1String("id")), json::toString(s.value(QLatin1String("name"))),
                             json::toString(s.value(QLatin1String("path"))), {}};
            for (const QJsonValue &g : json::array(s.value(QLatin1String("grants"))))
                if (g.isObject())
                    share.grants.append(Grant(g.toObject()));
            info.shares.append(std::move(share));
        }
        return info;
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

std::variant<AgentInfo, QString> readAgentInfoReply(const QByteArray &body)
{
    try {
        // readAgentInfo catches its own failures, so the catch below is there for decodeReply.
        return readAgentInfo(decodeReply(body));
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

QString agentMarkLabel(const AgentInfo *info)
{
    if (info && info->version)
        return QStringLiteral("Agent · v") + *info->version;
    return QStringLiteral("Agent");
}

std::variant<FolderListing, QString> readFolderListing(const QByteArray &body)
{
    try {
        const QJsonObject o = expectObject(decodeReply(body), "browse");
        const QJsonValue entries = o.value(QLatin1String("entries"));
        FolderListing listing{json::toString(o.value(QLatin1String("path"))), json::toString(o.value(QLatin1String("parent"))),
                              {}, 0};
        const QJsonArray list = expectArray(entries, "entries");
        for (const QJsonValue &v : list) {
            const QJsonObject e = json::object(v);
            if (json::isTrue(e.value(QLatin1String("dir"))))
                listing.folders.append({json::toString(e.value(QLatin1String("name"))), json::toString(e.value(QLatin1String("path")))});
        }
        // Whatever was not marked as a folder: 5 entries with 2 folders leave 3.
        listing.others = int(list.size() - listing.folders.size());
        return listing;
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

FolderPickerView folderPickerView(const FolderPickerState &state)
{
    const FolderListing &l = state.listing;
    // An empty path marks the top level, the list of allowed folders, which has no parent and
    // cannot itself be chosen.
    const bool top = l.path.isEmpty();
    FolderPickerView view;
    view.pathText = top ? QStringLiteral("Dossiers autorisés") : l.path;
    view.rowIcon = top ? QStringLiteral("hard-drive") : QStringLiteral("folder");
    view.canGoUp = !top;
    view.canConfirm = !top;
    view.busy = state.loading;
    // The error is tested first because the listing may still hold the folders shown before the
    // failure; the path and buttons keep following that listing.
    if (state.error) {
        view.body = FolderPickerView::Body::error;
        view.bodyText = *state.error;
    } else if (!l.folders.isEmpty()) {
        view.body = FolderPickerView::Body::folders;
    } else {
        view.body = FolderPickerView::Body::empty;
        view.bodyText = top ? QStringLiteral("Aucun dossier autorisé.") : QStringLiteral("Pas de sous-dossier.");
    }
    // Files at the top level are never counted: only allowed folders matter there.
    if (!top && l.others > 0)
        view.filesLine = QStringLiteral("et %1 fichier%2 dans ce dossier").arg(l.others).arg(l.others == 1 ? QString() : QStringLiteral("s"));
    return view;
}
