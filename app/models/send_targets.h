#pragma once

#include "models/browser_entries.h"
#include "models/remote_shares.h"

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

// Where files handed over by a file manager may go: the shares of others the user may write
// into ("read_write" or "drop"), online ones first, then by name, owner and device.
class SendTargets
{
public:
    explicit SendTargets(const QList<RemoteShare> &shares = {});
    const std::vector<RemoteShare> &targets() const { return _targets; }

    // Targets holding every typed word (in the name, the owner or the device, without accents
    // or case), in the list's order; every target for an empty query.
    std::vector<int> match(const QString &query) const;

private:
    std::vector<RemoteShare> _targets;
    std::vector<QString> _folded;   // "name owner device", folded once
};

// The folders of a listing the files may go into, by name as the browser sorts them, found by
// typing as the targets are.
class FolderChoices
{
public:
    explicit FolderChoices(const FolderEntries &entries = {});
    const QStringList &names() const { return _names; }
    std::vector<int> match(const QString &query) const;

private:
    QStringList _names;
    std::vector<QString> _folded;
};

// The agent's answer to "/api/remote" as targets, or the failure's text; safe on any thread.
std::variant<SendTargets, QString> readSendTargets(const QByteArray &body);

// A folder listing as folder choices, or the failure's text; safe on any thread.
std::variant<FolderChoices, QString> readFolderChoices(const QByteArray &body);

// "a.txt, b.jpg, c.pdf et 2 autres": the names of what is sent, for the dialog's subtitle.
QString pathsSummary(const QStringList &paths);
// "Envoyer 1 fichier vers…", "Envoyer 3 fichiers vers…".
QString sendTitle(int count);
// "Ana · Portable · Dépôt seul", and " · Hors ligne" when the device is away.
QString targetDetail(const RemoteShare &share);
// Only a "read_write" share lets the user pick a folder inside; a "drop" one takes files at its top.
inline bool targetHasFolders(const RemoteShare &share) { return share.rights == QLatin1String("read_write"); }
