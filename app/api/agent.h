#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <vector>
#include <optional>

class QNetworkAccessManager;
class QUrl;

// The folder where the local agent keeps its files (token, address, preferences).
QString agentHome();

// The only way the application talks to the local agent and, through it, to the
// coordinator. Replies come back as JSON values; an absent value is undefined.
class Agent : public QObject
{
    Q_OBJECT
public:
    explicit Agent(QObject *parent = nullptr);
    ~Agent() override;

    QCoro::Task<QJsonValue> get(const QString &path);
    QCoro::Task<QJsonValue> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    QCoro::Task<QJsonValue> put(const QString &path, QJsonValue body);
    QCoro::Task<QJsonValue> del(const QString &path);
    QCoro::Task<QJsonValue> coord(QByteArray method, const QString &path,
                                  std::optional<QJsonValue> body = std::nullopt);
    // A GET to the coordinator as its reply body, unread, for a screen that reads a long answer
    // away from the window without its whole JSON tree.
    QCoro::Task<QByteArray> coordReply(const QString &path);

    // Replies beyond their limit are refused as they arrive: a status is small, a folder listing
    // may be long (100 000 entries take about 8 MB), anything else stays well under the default.
    static constexpr qint64 statusLimit = 1 << 20;
    static constexpr qint64 listingLimit = qint64(256) << 20;
    static constexpr qint64 replyLimit = qint64(64) << 20;
    // Bodies from this size on are decoded away from the window.
    static constexpr qsizetype decodeAsideFrom = 256 * 1024;

    QCoro::Task<QJsonObject> status();
    QCoro::Task<QJsonArray> remote();
    // The same shares as their reply body, unread, for a screen that reads them away from the window.
    QCoro::Task<QByteArray> remoteReply();
    QCoro::Task<QJsonArray> list(const QString &device, const QString &share, const QString &path);
    // The same listing as its reply body, unread, for readers that skip the JSON tree;
    // what `list` would reject must be rejected with kListWhat in the message.
    QCoro::Task<QByteArray> listReply(const QString &device, const QString &share, const QString &path);
    static constexpr const char *kListWhat = "la liste du dossier";
    QCoro::Task<QJsonArray> shares();
    // The user's shares as their reply body, unread, for a screen that reads them away from the window.
    QCoro::Task<QByteArray> sharesReply();
    // What an agent device answers to a `manage` action, as its reply body, unread, for a screen
    // that reads a long answer (a folder of many entries) away from the window.
    QCoro::Task<QByteArray> manageReply(const QString &agentId, QJsonObject body);
    QCoro::Task<QJsonArray> transfers();
    // The queue as its reply body, unread, for a screen that reads it away from the window.
    QCoro::Task<QByteArray> transfersReply();
    QCoro::Task<QJsonObject> me();
    QCoro::Task<QJsonObject> friends();
    QCoro::Task<QJsonObject> groups();
    QCoro::Task<QJsonArray> circles();

    // The body of a GET on an address this client made (a thumbnail's), as it came; the address's
    // own host is not used: the request goes to the agent like every other.
    QCoro::Task<QByteArray> fetch(const QUrl &address);

    // Address of a thumbnail for the image loader, which must send authHeaders() with it.
    QString thumbUrl(const QString &device, const QString &share, const QString &path);
    QHash<QByteArray, QByteArray> authHeaders();

    // Shows a file (selected in its folder) or a folder in the file manager.
    static void reveal(const QString &path);

    // Asks at once for GET answers the first screen needs, so the agent answers them while the
    // window is being made. The first GET of each path soon after takes its answer instead of
    // asking again; one that failed, or came too long ago, is asked anew.
    void askEarly(const QStringList &paths);

    // Starts the agent program and waits until it answers; false when it never does.
    QCoro::Task<bool> startAgent();

    // Seams for tests: the home folder, the reply-head limit, the start polling,
    // and the folder searched first for the agent program.
    void setHome(const QString &home);
    void setReplyHeadTimeout(std::chrono::milliseconds timeout) { _headTimeout = timeout; }
    void setStartPolling(int attempts, std::chrono::milliseconds interval);
    void setProgramDir(const QString &dir) { _programDir = dir; }

    // Awaited before a download or an upload is asked for, while set: the transfer watch takes
    // the queue as it stands first, so a small file that is over before its next look is news.
    // The step goes with its owner.
    void setBeforeTransfer(QObject *owner, std::function<QCoro::Task<>()> step)
    {
        _beforeOwner = owner;
        _beforeTransfer = std::move(step);
    }

Q_SIGNALS:
    // A download, an upload or a queue action was just asked for: the queue is worth a look
    // even when the agent's status shows nothing moving (a small file ends between two polls).
    void transfersTouched();

private:
    bool _loadCredentials();
    QCoro::Task<QJsonValue> _call(QByteArray method, QString path, std::optional<QJsonValue> body,
                                  qint64 limit = replyLimit);
    // The body of a 2xx reply as it came; every other outcome throws as the calls say.
    QCoro::Task<QByteArray> _exchange(QByteArray method, QString path, std::optional<QJsonValue> body,
                                      qint64 limit = replyLimit);
    QString _home() const;
    std::optional<QCoro::Task<QByteArray>> _takeEarly(const QString &path);

    struct Early {
        QString path;
        QCoro::Task<QByteArray> answer;
        QElapsedTimer asked;
    };
    std::vector<Early> _early;

    QNetworkAccessManager *_client;
    QNetworkAccessManager *_statusClient;
    std::optional<QString> _baseUrl;
    std::optional<QString> _token;
    std::optional<QString> _homeOverride;
    std::optional<QString> _programDir;
    std::chrono::milliseconds _headTimeout{40000};
    int _startAttempts = 20;
    std::chrono::milliseconds _startInterval{400};
    QPointer<QObject> _beforeOwner;
    std::function<QCoro::Task<>()> _beforeTransfer;
};

// The one agent client of the program.
Agent &agent();
