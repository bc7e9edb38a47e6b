#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class Agent;
struct Transfer;

// Runs the transfer queue: moves each transfer through its states and copies real bytes
// at a bounded rate on its own thread. Every public call except start/stop expects the
// caller to hold the agent's lock.
class TransferEngine
{
public:
    explicit TransferEngine(Agent &agent);
    ~TransferEngine();

    void start();
    void stop();

    int activeCount() const;
    qint64 rate() const;
    void setRate(qint64 bytesPerSecond);

    // Queues a copy of a file or folder; answers the new transfer's id.
    int add(const QString &direction, const QString &source, const QString &destDir, const QString &deviceId,
            const QString &deviceName, const QString &shareId, const QString &remotePath);
    void control(int id, const QString &action);  // pause, resume, retry, cancel
    void clearFinished();
    void failTransfer(int id, const QString &error);
    void cutTransfer(int id);  // a dropped connection: a new try follows by itself
    void tick(qint64 elapsedMs);

    static bool isLive(const QString &state);   // still moving, by itself
    static bool isFinal(const QString &state);  // done, failed or cancelled

    static constexpr qint64 defaultRate = 4 * 1024 * 1024;
    static constexpr int maxRunning = 3;

private:
    void step(Transfer &t, qint64 budget, int &slots);
    bool advanceFolder(Transfer &t, qint64 budget);
    void finishFile(Transfer &t);
    void setState(Transfer &t, const char *state);
    void failAll(Transfer &t, const QString &error);
    void resetFile(Transfer &t);

    Agent &a;
    std::atomic<bool> running{false};
    std::thread worker;
};
