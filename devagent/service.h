#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class Agent;

// One running agent: its world, its transfer engine and its HTTP server. `fenu serve`
// runs it in the foreground; tests run it on a background thread.
class AgentService
{
public:
    AgentService(const QString &home, int port, qint64 rate);
    ~AgentService();

    bool start();            // loads or seeds, binds, writes api.token and api.addr
    QString errorText() const;  // why start() failed, ready to show
    void serve();            // blocks until POST /api/shutdown or stop()
    void serveInBackground();
    void stop();             // ends serving and saves
    void interrupt();        // makes serve() return; safe from any thread

    int port() const;
    QByteArray token() const;
    Agent &agent();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
