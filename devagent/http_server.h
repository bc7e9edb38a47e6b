#pragma once

#include "api.h"

#include <memory>

class Agent;

// The loopback HTTP server: checks the bearer token on every request, limits bodies,
// decodes JSON, runs the matching handler under the model lock and turns every failure
// into a JSON error.
class HttpServer
{
public:
    HttpServer(Agent &agent, QByteArray token);
    ~HttpServer();

    void add(const Routes &routes);
    // 0 asks for any free port; a negative value asks for the usual port when free, else any.
    int bind(int port);
    void run();   // blocks until stop()
    void stop();
    bool isRunning() const;

    static constexpr int defaultPort = 53530;
    static constexpr size_t maxBody = 1 << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
