#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The client's own choices, kept in "app.json" beside the agent's files.
// Every change is written at once. A missing file means defaults; in a damaged one each value
// that does not read keeps its default alone, and a copy of the file is kept before it is
// first written over. A file that exists but could not be opened (held by another program) is
// never written over: the client works on defaults and tries reading it again at each save.
class AppPrefs
{
public:
    // A larger file is taken as damaged.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

    bool keepInTray = true;
    bool notifyTransfers = true;
    bool backgroundHintShown = false;
    qint64 lastNotice = 0;
    QStringList favorites;
    QStringList recents;   // most recent first, at most 20

    // The file's bytes, at most maxFileSize + 1 of them; nothing when it could not be opened.
    using Reader = std::function<std::optional<QByteArray>(const QString &file)>;
    static std::optional<QByteArray> readFile(const QString &file);

    static AppPrefs load(const QString &file, Reader read = readFile);
    // False when the file could not be written (on Windows, while another program holds it
    // open): the values stay unsaved and are written by the next save, at the latest at exit.
    bool save();
    bool unsaved() const { return _unsaved; }
    // The file is there but has not been read yet: these are defaults, not the user's values.
    bool unread() const { return _unread; }

    void opened(const QString &shareKey);
    void toggleFavorite(const QString &shareKey);

    QString file() const { return _file; }
    // Where the copy of a file that did not read is kept ("app.json.damaged").
    static QString keptAsideFile(const QString &file);
    // The compact JSON text that save() writes, keys in their fixed order.
    QByteArray toJson() const;

private:
    bool _readAgain();
    void _takeFrom(const AppPrefs &disk);

    QString _file;
    Reader _read;
    bool _unread = false;
    // The file on disk did not read whole: copy it aside before the first save.
    mutable bool _keepAside = false;
    bool _unsaved = false;
};

// The preferences of the program, loaded from the agent home at first use.
AppPrefs &prefs();
