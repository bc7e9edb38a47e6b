#include "single_instance.h"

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
} // namespace

SingleInstance::SingleInstance(const QString &key, const QString &runtimeDir, QObject *parent)
    : QObject(parent), _key(key), _runtimeDir(runtimeDir)
{
}

SingleInstance::~SingleInstance()
{
    delete _server;
    delete _lock;
}

bool SingleInstance::claim()
{
#ifdef Q_OS_WIN
    const std::wstring key = _key.toStdWString();
    _showMessage = win::registerShowMessage(key);
    return !win::claimInstance(key, _showMessage);
#else
    return _claimLocal();
#endif
}

bool SingleInstance::_claimLocal()
{
    if (_runtimeDir.isEmpty())
        _runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (_runtimeDir.isEmpty() || !QDir().mkpath(_runtimeDir))
        return true;
    const QString base = QDir(_runtimeDir).filePath(_key);

    _lock = new QLockFile(base + QStringLiteral(".lock"));
    // The lock of a live first instance never goes stale with age.
    _lock->setStaleLockTime(0);
    if (!_lock->tryLock(0)) {
        if (_lock->error() == QLockFile::LockFailedError) {
            _askFirstToShow();
            return false;
        }
        return true;
    }

    _server = new QLocalServer;
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socketPath = base + QStringLiteral(".socket");
    QLocalServer::removeServer(socketPath);  // left by a first instance that crashed
    _server->listen(socketPath);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = _server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            // Any connection is a show request; its bytes are not needed.
            Q_EMIT showRequested();
        }
    });
    return true;
}

void SingleInstance::_askFirstToShow() const
{
    const QString socketPath = QDir(_runtimeDir).filePath(_key + QStringLiteral(".socket"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kConnectTryMs) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(500)) {
            socket.write("show\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(100);
    }
}
