#include "single_instance.h"

#include "command_line.h"
#include "models/invite_link.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include "win/win_instance.h"
#endif

namespace {
// A first instance that is still starting may not listen yet.
constexpr int kConnectTryMs = 3000;
// A link longer than this reads as too long whatever follows, so no more is kept of it.
constexpr qsizetype kLinkChars = invite_link::kMaxLength + 1;
// A thousand paths of a few hundred characters each fit many times over.
constexpr qsizetype kMessageBytes = 8 * 1024 * 1024;
const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kLink = QByteArrayLiteral("link\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");
const QByteArray kRefusedPaths = QByteArrayLiteral("refused-paths\n");
const QByteArray kSend = QByteArrayLiteral("send\n");
const QByteArray kShare = QByteArrayLiteral("share\n");
// Paths are split by NUL, the one character no name holds.
constexpr char kPathEnd = '\0';
} // namespace

SingleInstance::SingleInstance(const QString &key, const QString &runtimeDir, QObject *parent)
    : QObject(parent), _key(key), _runtimeDir(runtimeDir)
{
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    delete _pipe;  // joins the pipe's thread: nothing is posted to this object afterwards
#endif
    delete _server;
    delete _lock;
}

QByteArray SingleInstance::message(const Handover &handover)
{
    if (handover.refused)
        return kRefused;
    if (handover.refusedPaths)
        return kRefusedPaths;
    if (!handover.link.isEmpty())
        return kLink + handover.link.left(kLinkChars).toUtf8();
    if (!handover.shareFolder.isEmpty())
        return kShare + handover.shareFolder.toUtf8();
    if (handover.send.isEmpty())
        return kShow;
    QByteArray out = kSend;
    for (const QString &path : handover.send)
        out += path.toUtf8() + kPathEnd;
    // Too much to hand over whole: the first one says so rather than send a part.
    return out.size() < kMessageBytes ? out : kRefusedPaths;
}

Handover SingleInstance::handoverOf(const QByteArray &message)
{
    Handover read;
    if (message == kRefused) {
        read.refused = true;
    } else if (message == kRefusedPaths) {
        read.refusedPaths = true;
    } else if (message.startsWith(kLink)) {
        read.link = QString::fromUtf8(message.mid(kLink.size())).left(kLinkChars);
    } else if (message.startsWith(kShare)) {
        read.shareFolder = QString::fromUtf8(message.mid(kShare.size()));
        if (read.shareFolder.contains(QChar(0)))
            read = Handover{{}, {}, {}, false, true};
    } else if (message.startsWith(kSend)) {
        // Read whole or not at all: a message that filled the buffer may end inside a name.
        const QList<QByteArray> parts = message.mid(kSend.size()).split(kPathEnd);
        const bool whole = message.size() < kMessageBytes && message.endsWith(kPathEnd);
        for (qsizetype i = 0; whole && i + 1 < parts.size(); ++i)
            if (!parts.at(i).isEmpty())
                read.send.append(QString::fromUtf8(parts.at(i)));
        if (!whole || read.send.isEmpty() || read.send.size() > CommandLine::maxSendPaths)
            read = Handover{{}, {}, {}, false, true};
    }
    return read;
}

bool SingleInstance::claim(const Handover &handover)
{
    const QByteArray said = message(handover);
#ifdef Q_OS_WIN
    // The show message brings the window forward; the link goes by a pipe of this user's
    // and session's alone, written only once its server is known to run as this user.
    const std::wstring key = _key.toStdWString();
    _showMessage = win::registerShowMessage(key);
    const std::wstring pipe = win::linkPipeName(key);
    if (win::claimInstance(key, _showMessage)) {
        if (said != kShow && win::sendLink(pipe, said.toStdString(), kConnectTryMs) == win::SendResult::NotOurs)
            qWarning("fenu_app: the running instance's pipe is not this user's; the link was not handed over");
        return false;
    }
    _pipe = win::LinkPipe::serve(pipe, std::size_t(kMessageBytes), [this](const std::string &message) {
                // On the pipe's thread: the message is handled on this object's.
                QMetaObject::invokeMethod(this, [this, received = QByteArray::fromStdString(message)] {
                    Q_EMIT showRequested();
                    _received(received);
                }, Qt::QueuedConnection);
            }).release();
    if (!_pipe)
        qWarning("fenu_app: the link pipe is taken by another process; links of later launches are not received");
    return true;
#else
    return _claimLocal(said);
#endif
}

bool SingleInstance::_claimLocal(const QByteArray &said)
{
    if (_runtimeDir.isEmpty())
        _runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (_runtimeDir.isEmpty() || !QDir().mkpath(_runtimeDir))
        return true;
    const QString base = QDir(_runtimeDir).filePath(_key);

    _lock = new QLockFile(base + QStringLiteral(".lock"));
    // The lock of a live first instance never goes stale with age.
    _lock->setStaleLockTime(0);
    const QString socketPath = base + QStringLiteral(".socket");
    if (!_lock->tryLock(0)) {
        if (_lock->error() == QLockFile::LockFailedError) {
            _send(socketPath, said);
            return false;
        }
        return true;
    }
    QLocalServer::removeServer(socketPath);  // left by a first instance that crashed
    _listen(socketPath);
    return true;
}

void SingleInstance::_listen(const QString &name)
{
    _server = new QLocalServer;
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _server->listen(name);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = _server->nextPendingConnection()) {
            // Any connection is a show request; the message, read to its end, may add a link.
            Q_EMIT showRequested();
            auto *received = new QByteArray;
            connect(peer, &QLocalSocket::readyRead, peer, [peer, received] {
                received->append(peer->read(qMax<qint64>(0, kMessageBytes - received->size())));
                if (received->size() >= kMessageBytes)
                    peer->readAll();  // the rest is not needed to know the link is too long
            });
            connect(peer, &QLocalSocket::disconnected, this, [this, peer, received] {
                received->append(peer->read(qMax<qint64>(0, kMessageBytes - received->size())));
                const QByteArray message = *received;
                delete received;
                peer->deleteLater();
                _received(message);
            });
        }
    });
}

void SingleInstance::_received(const QByteArray &message)
{
    const Handover handover = handoverOf(message);
    if (!handover.link.isEmpty())
        Q_EMIT linkReceived(handover.link);
    else if (handover.refused)
        Q_EMIT refusedReceived();
    else if (handover.refusedPaths)
        Q_EMIT pathsRefusedReceived();
    else if (!handover.send.isEmpty())
        Q_EMIT sendReceived(handover.send);
    else if (!handover.shareFolder.isEmpty())
        Q_EMIT shareFolderReceived(handover.shareFolder);
}

void SingleInstance::_send(const QString &name, const QByteArray &message) const
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kConnectTryMs) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(500)) {
            socket.write(message);
            // A long list of paths goes out in many writes: all of it before the socket closes.
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
            }
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return;
        }
        QThread::msleep(100);
    }
}
