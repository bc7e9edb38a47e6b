#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLockFile;
namespace win {
class LinkPipe;
}

// What a later launch hands the first one besides the request to show itself.
struct Handover {
    QString link;               // a "fenu:" link, as it came
    QStringList send;           // files and folders to send, absolute and checked
    QString shareFolder;        // a folder to share, absolute and checked
    bool refused = false;       // the command line held a link with something else
    bool refusedPaths = false;  // the command line's paths were refused
};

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
    bool claim(const QString &link = {}, bool refused = false) { return claim(Handover{link, {}, {}, refused, false}); }
    bool claim(const Handover &handover);

    // The registered window message that carries the show request between processes
    // (Windows only; 0 elsewhere).
    unsigned showMessage() const { return _showMessage; }

    // What a later launch writes on the local socket or pipe, and what the first one makes of it: a
    // link is cut a little beyond the longest link read; paths that do not all fit are refused
    // whole, never cut into another name.
    static QByteArray message(const Handover &handover);
    static Handover handoverOf(const QByteArray &message);

Q_SIGNALS:
    // Another launch for the same data location wants the window shown.
    void showRequested();
    // It was started with this link (outside input: read it with the link model).
    void linkReceived(const QString &link);
    // It was started with a command line that opens nothing.
    void refusedReceived();
    // It was handed files to send, or a folder to share (outside input: check them again).
    void sendReceived(const QStringList &paths);
    void shareFolderReceived(const QString &path);
    // Its files were refused: too many, or with something else.
    void pathsRefusedReceived();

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
