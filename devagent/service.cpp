/*
 * Ties one agent's state, transfer engine and HTTP server into a single lifetime. start() locks
 * the home, loads or seeds the state, binds the port, publishes token and address, and then starts
 * the engine. serve() blocks in the server and does the final save once it returns; stop() ends it
 * from another thread. Shared state is touched under the agent's mutex.
 */
#include "service.h"

#include "agent.h"
#include "home.h"
#include "http_server.h"
#include "routes.h"
#include "seed.h"
#include "transfer_engine.h"

#include <QDir>

#include <QLockFile>
#include <thread>

struct AgentService::Impl {
    // The engine and the server keep using the agent and the server takes the token, so both must
    // be declared before them; destruction then runs in the reverse order.
    Agent agent;
    TransferEngine engine{agent};
    QByteArray token = newToken();
    HttpServer server{agent, token};
    int wantedPort = -1, port = -1;
    qint64 rate = 0;
    std::thread stopper, background;
    bool stopped = false;
    QString error;
    QLockFile lock;

    explicit Impl(const QString &home) : agent(home), lock(home + QStringLiteral("/agent.lock")) {}
};

AgentService::AgentService(const QString &home, int port, qint64 rate) : d(std::make_unique<Impl>(home))
{
    d->wantedPort = port;
    d->rate = rate;
}

AgentService::~AgentService()
{
    stop();
}

bool AgentService::start()
{
    // Two agents on one home would overwrite each other's state.
    QDir().mkpath(d->agent.home);
    // A zero stale time keeps the lock of a long-running agent from being taken over merely
    // because it is old.
    d->lock.setStaleLockTime(0);
    if (!d->lock.tryLock(0)) {
        d->error = QStringLiteral("Un agent tourne déjà pour le dossier %1.").arg(QDir::toNativeSeparators(d->agent.home));
        return false;
    }
    {
        std::lock_guard lock(d->agent.mu);
        if (!d->agent.load())
            seedWorld(d->agent, false);
        // A rate of zero or less keeps the one already in the state.
        if (d->rate > 0)
            d->engine.setRate(d->rate);
        d->agent.save();
    }
    d->server.add(allRoutes(d->agent, d->engine));
    d->port = d->server.bind(d->wantedPort);
    if (d->port <= 0) {
        d->error = QStringLiteral("Impossible d'ouvrir le port %1 sur 127.0.0.1.").arg(d->wantedPort);
        return false;
    }
    if (!writeToken(d->agent.home, d->token) || !writeAddr(d->agent.home, d->port)) {
        d->error = QStringLiteral("Impossible d'écrire dans le dossier %1.").arg(QDir::toNativeSeparators(d->agent.home));
        return false;
    }
    // Replying comes first: the server is stopped a moment after the handler returns.
    d->agent.requestShutdown = [this] {
        // Assigning to a std::thread that is still joinable ends the process, so a repeated
        // request does nothing.
        if (!d->stopper.joinable())
            d->stopper = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                d->server.stop();
            });
    };
    d->engine.start();
    return true;
}

void AgentService::serve()
{
    d->server.run();
    // The engine is stopped before the mutex is taken: its thread needs that mutex to finish its
    // last round, and joining it while holding the lock would deadlock.
    d->engine.stop();
    if (d->stopper.joinable())
        d->stopper.join();
    std::lock_guard lock(d->agent.mu);
    d->agent.save();
}

void AgentService::serveInBackground()
{
    // The wait below gives up after 2500 checks of 2 ms, about 5 seconds, and returns either way.
    d->background = std::thread([this] { serve(); });
    // stop() can only reach a server that already listens.
    for (int i = 0; i < 2500 && !d->server.isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void AgentService::stop()
{
    if (d->stopped)
        return;
    d->stopped = true;
    d->server.stop();
    // Joining lets serve() finish its final save; the engine stop that follows matters when
    // serve() never ran.
    if (d->background.joinable())
        d->background.join();
    d->engine.stop();
    if (d->stopper.joinable())
        d->stopper.join();
}

void AgentService::interrupt() { d->server.stop(); }

QString AgentService::errorText() const { return d->error; }

int AgentService::port() const { return d->port; }
QByteArray AgentService::token() const { return d->token; }
Agent &AgentService::agent() { return d->agent; }
