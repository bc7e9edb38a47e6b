/*
 * Drives the queue from one worker thread that wakes about every 100 ms, takes the agent's lock
 * and steps each live top-level transfer. A transfer goes from queued through connecting,
 * preparing, running and verifying to done, and waits while its device is offline before copying
 * starts. Bytes go to a partial file, which gets its final name only once its hash matches the
 * source. Folders copy their children one at a time and add up their progress. Time spent in a
 * state is counted from the moment setState() entered it.
 */
#include "transfer_engine.h"

#include "agent.h"
#include "api.h"
#include "file_ops.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

namespace {

// Each short step lasts long enough to be seen by a client polling every second.
constexpr qint64 stepMs = 400;
// Pause between a cut and the next attempt to connect.
constexpr qint64 retryMs = 1500;

const QString offline = QStringLiteral("Cet appareil n'est pas joignable.");

} // namespace

bool TransferEngine::isLive(const QString &s)
{
    static const QStringList live{"queued", "connecting", "preparing", "running", "verifying", "waiting", "retrying"};
    return live.contains(s);
}

// "paused" is neither live nor final: such a transfer takes no slot, yet clearFinished() leaves it
// in the list.
bool TransferEngine::isFinal(const QString &s) { return s == u"done" || s == u"failed" || s == u"cancelled"; }

TransferEngine::TransferEngine(Agent &agent) : a(agent) {}

TransferEngine::~TransferEngine() { stop(); }

void TransferEngine::start()
{
    // The exchange makes a second call harmless; without it a new thread would be assigned over
    // the running one.
    if (running.exchange(true))
        return;
    worker = std::thread([this] {
        using namespace std::chrono;
        auto last = steady_clock::now();
        auto lastSave = last;
        while (running) {
            std::this_thread::sleep_for(milliseconds(100));
            const auto now = steady_clock::now();
            // The lock is held through the whole tick, copying included, so other users of the
            // state wait for it.
            std::lock_guard lock(a.mu);
            tick(duration_cast<milliseconds>(now - last).count());
            last = now;
            // Progress marks the state dirty on nearly each tick, so saves are spaced by more than
            // a second.
            if (a.dirty && now - lastSave > seconds(1)) {
                a.save();
                lastSave = now;
            }
        }
    });
}

void TransferEngine::stop()
{
    // Call this without the agent's lock: the worker may be waiting for it, and the join would
    // then never end.
    if (!running.exchange(false))
        return;
    if (worker.joinable())
        worker.join();
}

int TransferEngine::activeCount() const
{
    int n = 0;
    for (const Transfer &t : a.m.transfers)
        n += (t.parent == 0 && isLive(t.state)) ? 1 : 0;
    return n;
}

qint64 TransferEngine::rate() const { return a.m.rate > 0 ? a.m.rate : defaultRate; }

void TransferEngine::setRate(qint64 r) { a.m.rate = qMax<qint64>(1, r); }

// State changes should go through here, because step() measures its delays from "since". Setting
// the same state again restarts the delay.
void TransferEngine::setState(Transfer &t, const char *state)
{
    t.state = QString::fromLatin1(state);
    t.since = Agent::nowMs();
    a.dirty = true;
}

void TransferEngine::tick(qint64 elapsedMs)
{
    // At 4 MiB/s, 100 ms gives 4194304 * 100 / 1000 = 419430 bytes. The minimum of 1 keeps very
    // low rates moving. Each running transfer gets this budget in full; it is not divided among
    // them.
    const qint64 budget = qMax<qint64>(1, rate() * elapsedMs / 1000);
    // Queued and waiting transfers hold no slot. The count is taken before stepping, so a slot
    // freed during this tick is used in the next one.
    int slots = maxRunning;
    for (const Transfer &t : a.m.transfers)
        if (t.parent == 0 && isLive(t.state) && t.state != u"queued" && t.state != u"waiting")
            --slots;
    // Oldest first: the list shows the newest first.
    for (qsizetype i = a.m.transfers.size() - 1; i >= 0; --i) {
        if (a.m.transfers[i].parent == 0 && isLive(a.m.transfers[i].state))
            step(a.m.transfers[i], budget, slots);
    }
}

void TransferEngine::step(Transfer &t, qint64 budget, int &slots)
{
    const Device *d = a.device(t.device);
    const bool online = d && d->online;
    const qint64 age = Agent::nowMs() - t.since;
    // A copy, since setState() overwrites the field; with it a transfer passes through at most one
    // change per tick.
    const QString s = t.state;
    if (s == u"queued") {
        if (slots > 0) {
            --slots;
            setState(t, "connecting");
        }
    } else if (s == u"connecting" || s == u"waiting" || s == u"retrying") {
        // "waiting" is set only once, so its start time and the dirty flag aren't renewed on each
        // tick. A device that comes back leads through "connecting" again.
        if (!online)
            { if (t.state != u"waiting") setState(t, "waiting"); }
        else if (s == u"retrying" && age < retryMs)
            return;  // the new try comes after a short pause
        else if (s != u"connecting")
            setState(t, "connecting");
        else if (age >= stepMs)
            setState(t, "preparing");
    } else if (s == u"preparing") {
        if (!online)
            setState(t, "waiting");
        else if (age >= stepMs)
            setState(t, "running");
    } else if (s == u"running") {
        // Once bytes are moving, a lost device fails the transfer; in the earlier stages it only
        // waits.
        if (!online)
            return failAll(t, offline);
        if (t.kind == u"folder") {
            if (!advanceFolder(t, budget))
                return;
            // Every file is settled: the folder is checked as a whole.
            bool allDone = true;
            int failed = 0;
            for (const Transfer &c : a.m.transfers)
                if (c.parent == t.id) {
                    // A cancelled file doesn't hold the folder back: three done and one cancelled
                    // go on to verifying, while a single failed one makes the folder fail.
                    allDone = allDone && (c.state == u"done" || c.state == u"cancelled");
                    failed += c.state == u"failed" ? 1 : 0;
                }
            if (failed) {
                t.error = failed == 1 ? QStringLiteral("1 fichier en échec") : QStringLiteral("%1 fichiers en échec").arg(failed);
                setState(t, "failed");
            } else if (allDone) {
                setState(t, "verifying");
            }
            return;
        }
        // Continues at the bytes already done and never asks for more than remain: 1000000 bytes
        // at 419430 a tick take 419430, 419430 and then 161140.
        const qint64 n = copyChunk(t.source, partPath(t.dest), t.done, qMin(budget, t.size - t.done));
        if (n < 0)
            return failAll(t, QStringLiteral("Le fichier n'a pas pu être copié."));
        t.done += n;
        a.dirty = true;
        if (t.done >= t.size)
            setState(t, "verifying");
    } else if (s == u"verifying") {
        if (age < stepMs)
            return;
        // Each file was already hashed in finishFile() when its copy ended, so the folder itself
        // only needs the flag.
        if (t.kind == u"folder") {
            t.verified = true;
            setState(t, "done");
        } else {
            finishFile(t);
        }
    }
}

// Copies the folder's current file; true once no file is left to copy.
bool TransferEngine::advanceFolder(Transfer &t, qint64 budget)
{
    qint64 total = 0;
    Transfer *current = nullptr;
    for (Transfer &c : a.m.transfers) {
        if (c.parent != t.id)
            continue;
        // The first unfinished child in list order is taken, so one file is copied at a time.
        // Children skip the verifying state and are checked as soon as their last byte is in.
        if (!current && (c.state == u"running" || c.state == u"queued"))
            current = &c;
    }
    if (current) {
        if (current->state != u"running")
            setState(*current, "running");
        const qint64 n = copyChunk(current->source, partPath(current->dest), current->done,
                                   qMin(budget, current->size - current->done));
        if (n < 0) {
            current->error = QStringLiteral("Le fichier n'a pas pu être copié.");
            setState(*current, "failed");
        } else {
            current->done += n;
            if (current->done >= current->size)
                finishFile(*current);
        }
    }
    // Summed afresh rather than increased by n, because a failed check sets a child's count back
    // to 0.
    for (const Transfer &c : a.m.transfers)
        if (c.parent == t.id)
            total += c.done;
    t.done = total;
    a.dirty = true;
    // Still false on the tick that finishes the last file; the next call finds none and returns
    // true.
    return current == nullptr;
}

// Checks the received copy against its source before it takes its final name.
void TransferEngine::finishFile(Transfer &t)
{
    const QString part = partPath(t.dest);
    const QByteArray want = fileHash(t.source);
    // An empty hash for the source counts as a mismatch, so two empty results can't pass as equal.
    if (want.isEmpty() || want != fileHash(part)) {
        t.error = QStringLiteral("Le fichier reçu ne correspond pas à l'original.");
        QFile::remove(part);
        t.done = 0;
        setState(t, "failed");
        return;
    }
    // The name may have been taken during the copy, and QFile::rename doesn't overwrite. For an
    // upload localPath is the source, so it stays as it is.
    if (QFileInfo::exists(t.dest)) {
        t.dest = uniquePath(QFileInfo(t.dest).absolutePath(), QFileInfo(t.dest).fileName());
        if (t.direction == u"download")
            t.localPath = t.dest;
    }
    QFile::rename(part, t.dest);
    t.verified = true;
    t.error.clear();
    setState(t, "done");
}

// Finished, cancelled and paused children keep their state. Partial files stay on disk until a
// retry or a cancel removes them.
void TransferEngine::failAll(Transfer &t, const QString &error)
{
    for (Transfer &c : a.m.transfers)
        if (c.parent == t.id && (c.state == u"running" || c.state == u"queued")) {
            c.error = error;
            setState(c, "failed");
        }
    t.error = error;
    setState(t, "failed");
}

void TransferEngine::resetFile(Transfer &t)
{
    // The partial file and the count must go together, as copying continues from the count.
    QFile::remove(partPath(t.dest));
    t.done = 0;
    t.verified = false;
    t.error.clear();
    setState(t, "queued");
}

