#pragma once

#include "models/grants.h"
#include "models/tone.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The user's agents (devices without a screen) and what one of them answers about itself:
// its allowed folders with their space, its shares, and the folders of its disk.

// A device of the user's record that is an agent.
struct AgentDevice {
    QString id;
    QString name;
    bool online = false;
    std::optional<qint64> lastSeen;   // Unix seconds, truncated
    bool operator==(const AgentDevice &) const = default;
};

// The agents among the devices of the user's record ("/v1/me"), in its order; none without a
// record or a device list.
QList<AgentDevice> agentsOf(const std::optional<QJsonObject> &me);
// The agent the detail shows: the one of the list with the selected id (so its name and state
// follow each refresh), else the selected one as last known (revoked elsewhere, say).
AgentDevice followSelection(const QList<AgentDevice> &agents, const AgentDevice &selected);
// "En ligne", or how long ago it was last seen.
QString presenceText(const AgentDevice &agent);

// An allowed folder of an agent and the space of its volume. A size the agent did not send,
// or sent negative, is absent.
struct AgentRoot {
    QString path;
    std::optional<qint64> free;
    std::optional<qint64> total;
    bool operator==(const AgentRoot &) const = default;
};
// 1 − free ÷ total, kept within 0 and 1; absent unless both are known and total is at least 1.
std::optional<double> usedFraction(const AgentRoot &root);
// The bar's colour: danger above 0.9, warn above 0.75, accent otherwise.
Tone usedTone(double used);
// "12,0 Go libres sur 100,0 Go", "12,0 Go libres" without a total; empty without free space.
QString spaceText(const AgentRoot &root);

// A share that an agent offers; its id goes back to the agent as it came.
struct AgentShare {
    QJsonValue id;
    QString name;
    QString path;
    QList<Grant> grants;
    bool operator==(const AgentShare &) const = default;
};

// The answer of "info".
struct AgentInfo {
    std::optional<QString> version;
    QList<AgentRoot> roots;
    QList<AgentShare> shares;
    bool operator==(const AgentInfo &) const = default;
};
// Missing lists are empty; a list of another kind, or an answer that is no object, is an error
// (its text), since showing "none" would misreport what the agent holds.
std::variant<AgentInfo, QString> readAgentInfo(const QJsonValue &answer);
// The same from the reply's bytes; the error's text too when they are no JSON.
std::variant<AgentInfo, QString> readAgentInfoReply(const QByteArray &body);
// "Agent", then " · v" and the version when the agent gave one.
QString agentMarkLabel(const AgentInfo *info);

// One folder of a remote listing, as the picker shows it.
struct AgentFolder {
    QString name;
    QString path;
    bool operator==(const AgentFolder &) const = default;
};

// The answer of "browse": the folder listed (empty at the top level), where "Dossier parent"
// leads, its sub-folders in the listing's order, and how many other entries it holds.
struct FolderListing {
    QString path;
    QString parent;
    QList<AgentFolder> folders;
    int others = 0;
    bool operator==(const FolderListing &) const = default;
};
// From the reply's bytes; the error's text when the body is no object or has no entries list.
std::variant<FolderListing, QString> readFolderListing(const QByteArray &body);

// What the picker shows for its state: the path box, the box's content, the file line and
// which buttons work. A failed listing keeps the folder shown before it.
struct FolderPickerState {
    FolderListing listing;
    std::optional<QString> error;
    bool loading = true;
};
struct FolderPickerView {
    enum class Body { error, folders, empty };
    QString pathText;     // the folder, or "Dossiers autorisés" at the top level
    Body body = Body::empty;
    QString bodyText;     // the error, or what stands for no folder
    QString rowIcon;      // "hard-drive" at the top level, "folder" below
    QString filesLine;    // "et 3 fichiers dans ce dossier", empty when none or at the top level
    bool canGoUp = false;
    bool canConfirm = false;
    bool busy = false;
};
FolderPickerView folderPickerView(const FolderPickerState &state);
