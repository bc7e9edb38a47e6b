#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// One shell per data location. The first process of a key holds the lock for its whole
// life; a later one asks it to show its window and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // runtimeDir: where the lock and the socket live; empty means the user's private
    // runtime folder.
    explicit SingleInstance(const QString &key, const QString &runtimeDir = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first for its key. Otherwise the first one has been
    // asked to show itself. A lock that cannot be made at all counts as the first.
    bool claim();

    // The registered window message that carries the show request between processes
    // (Windows only; 0 elsewhere).
    unsigned showMessage() const { return _showMessage; }

Q_SIGNALS:
    // Another launch for the same data location wants the window shown.
    void showRequested();

private:
    bool _claimLocal();
    void _askFirstToShow() const;

    QString _key;
    QString _runtimeDir;
    QLockFile *_lock = nullptr;
    QLocalServer *_server = nullptr;
    unsigned _showMessage = 0;
};
