#pragma once

#include <QString>
#include <QStringList>

// The client's own choices, kept in "app.json" beside the agent's files.
// Every change is written at once. A missing file means defaults; in a damaged one each value
// that does not read keeps its default alone, and a copy of the file is kept before it is
// first written over.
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

    static AppPrefs load(const QString &file);
    // False when the file could not be written (on Windows, while another program holds it
    // open): the values stay unsaved and are written by the next save, at the latest at exit.
    bool save() const;
    bool unsaved() const { return _unsaved; }

    void opened(const QString &shareKey);
    void toggleFavorite(const QString &shareKey);

    QString file() const { return _file; }
    // Where the copy of a file that did not read is kept ("app.json.damaged").
    static QString keptAsideFile(const QString &file);
    // The compact JSON text that save() writes, keys in their fixed order.
    QByteArray toJson() const;

private:
    QString _file;
    // The file on disk did not read whole: copy it aside before the first save.
    mutable bool _keepAside = false;
    mutable bool _unsaved = false;
};

// The preferences of the program, loaded from the agent home at first use.
AppPrefs &prefs();
