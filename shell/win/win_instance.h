#pragma once

// The single-instance protocol of Windows: a named mutex in the session's local namespace,
// a registered window message broadcast to the running instance, and a pipe private to the
// user and session that carries a later launch's link to the first one.
#ifdef _WIN32
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace win {

// The message number shared by every process that registers the same key; 0 on failure.
unsigned registerShowMessage(const std::wstring &key);

// Creates the lock "Local\<key>", owned and never released before the process ends. True
// when another process already held it: the show message has then been posted to every
// top-level window but this process's.
bool claimInstance(const std::wstring &key, unsigned showMessage);

// The user this process runs as, written "S-1-5-21-…"; empty when it cannot be read.
std::wstring currentUserSid();

// "\\.\pipe\<key>-<user SID>-<session id>-link": another user, or the same user in another
// session, has a name of their own.
std::wstring linkPipeName(const std::wstring &key);

// The first instance's end of the link pipe, served on a thread of its own. The pipe is made
// as the name's first and only instance, for local clients only, open to this user alone.
class LinkPipe
{
public:
    // Called on the pipe's thread with each message a client wrote and then closed, cut to
    // the byte limit given to serve().
    using Receiver = std::function<void(const std::string &message)>;

    // Null when the pipe cannot be made first: another process, maybe another user's,
    // already holds the name, and nothing is served.
    static std::unique_ptr<LinkPipe> serve(const std::wstring &name, std::size_t maxBytes, Receiver receiver);
    // Stops the thread and closes the pipe; no receiver call runs after it returns.
    ~LinkPipe();
    LinkPipe(const LinkPipe &) = delete;
    LinkPipe &operator=(const LinkPipe &) = delete;

    struct State;

private:
    explicit LinkPipe(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

enum class SendResult {
    Sent,
    NoServer,  // nobody served the name within the time given
    NotOurs,   // the server runs as someone else: nothing was written
    Failed,
};

// Connects to the pipe within timeoutMs, checks that the process serving it runs as ownerSid
// (this process's user when empty) and only then writes the message and closes.
SendResult sendLink(const std::wstring &name, const std::string &message, int timeoutMs,
                    const std::wstring &ownerSid = {});

} // namespace win
#endif
