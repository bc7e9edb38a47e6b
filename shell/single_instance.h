#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;
namespace win {
class LinkPipe;
}

// One shell per data location. The first process of a key holds the lock for its whole
// life; a later one asks it to show its window, hands it the link it was started with, if
// any, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // runtimeDir: where the lock and the socket live; empty means the user's private
    // runtime folder.
    explicit SingleInstance(const QString &key, const QString &runtimeDir = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first for its key. Otherwise the first one has been
    // asked to show itself, and given the link when there is one. A lock that cannot be made
    // at all counts as the first.
    // refused: this launch's command line held a link with something else, which the first
    // one is asked to say instead of opening anything.
    bool claim(const QString &link = {}, bool refused = false);

    // The registered window message that carries the show request between processes
    // (Windows only; 0 elsewhere).
    unsigned showMessage() const { return _showMessage; }

    // What a later launch writes on the local socket or pipe (the link's text cut a little beyond
    // the longest link read), and what the first one makes of it: the link, empty for none.
    static QByteArray message(const QString &link);
    static QString linkOf(const QByteArray &message);
    static QByteArray refusedMessage();

Q_SIGNALS:
    // Another launch for the same data location wants the window shown.
    void showRequested();
    // It was started with this link (outside input: read it with the link model).
    void linkReceived(const QString &link);
    // It was started with a command line that opens nothing.
    void refusedReceived();

private:
    bool _claimLocal(const QByteArray &message);
    void _listen(const QString &name);
    void _send(const QString &name, const QByteArray &message) const;
    void _received(const QByteArray &message);

    QString _key;
    QString _runtimeDir;
    QLockFile *_lock = nullptr;
    QLocalServer *_server = nullptr;
    win::LinkPipe *_pipe = nullptr;  // Windows only
    unsigned _showMessage = 0;
};
