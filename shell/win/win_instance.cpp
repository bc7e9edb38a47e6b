#include "win_instance.h"

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <vector>

namespace win {

unsigned registerShowMessage(const std::wstring &key)
{
    return RegisterWindowMessageW((key + L"-show").c_str());
}

bool claimInstance(const std::wstring &key, unsigned showMessage)
{
    // The handle stays open for the life of the process: the system closes it at the end.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, (L"Local\\" + key).c_str());
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, showMessage, 0, 0);
    return true;
}

namespace {

// A client that connected has this long to write its message and close.
constexpr DWORD kClientMs = 3000;
constexpr DWORD kPipeBuffer = 16 * 1024;

// The TOKEN_USER of a token, empty when it cannot be read.
std::vector<BYTE> tokenUser(HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

std::vector<BYTE> processUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    std::vector<BYTE> user = tokenUser(token);
    CloseHandle(token);
    return user;
}

PSID sidOf(std::vector<BYTE> &user) { return reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid; }

// True when the process at the other end of a client's pipe handle runs as owner.
bool servedBy(HANDLE pipe, PSID owner)
{
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(pipe, &pid))
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false;
    std::vector<BYTE> user = processUser(process);
    CloseHandle(process);
    return !user.empty() && EqualSid(sidOf(user), owner);
}

enum class Io { Done, Failed, TimedOut, Stopped };

} // namespace

std::wstring currentUserSid()
{
    std::vector<BYTE> user = processUser(GetCurrentProcess());
    wchar_t *text = nullptr;
    if (user.empty() || !ConvertSidToStringSidW(sidOf(user), &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

std::wstring linkPipeName(const std::wstring &key)
{
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\" + key + L"-" + currentUserSid() + L"-" + std::to_wstring(session) + L"-link";
}

struct LinkPipe::State
{
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;
    HANDLE io = nullptr;
    std::size_t maxBytes = 0;
    Receiver receiver;
    HANDLE thread = nullptr;
    DWORD lastError = 0;

    ~State()
    {
        if (thread)
            CloseHandle(thread);
        if (pipe != INVALID_HANDLE_VALUE)
            CloseHandle(pipe);
        if (stop)
            CloseHandle(stop);
        if (io)
            CloseHandle(io);
    }

    // Waits for an overlapped call that started (or failed) with `started`.
    Io complete(BOOL started, OVERLAPPED &overlapped, DWORD &bytes, DWORD timeoutMs)
    {
        if (!started && GetLastError() != ERROR_IO_PENDING) {
            lastError = GetLastError();
            return Io::Failed;
        }
        if (!started) {
            const HANDLE events[2] = {stop, io};
            const DWORD woke = WaitForMultipleObjects(2, events, FALSE, timeoutMs);
            if (woke != WAIT_OBJECT_0 + 1) {
                CancelIo(pipe);
                GetOverlappedResult(pipe, &overlapped, &bytes, TRUE);
                return woke == WAIT_OBJECT_0 ? Io::Stopped : Io::TimedOut;
            }
        }
        if (!GetOverlappedResult(pipe, &overlapped, &bytes, FALSE)) {
            lastError = GetLastError();
            return Io::Failed;
        }
        return Io::Done;
    }

    OVERLAPPED fresh()
    {
        ResetEvent(io);
        OVERLAPPED overlapped{};
        overlapped.hEvent = io;
        return overlapped;
    }

    // Reads one client's message to its end; false when the client did not close in time
    // or the pipe is stopping.
    bool readMessage(std::string &message, bool &stopping)
    {
        const ULONGLONG deadline = GetTickCount64() + kClientMs;
        char buffer[4096];
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return false;
            OVERLAPPED overlapped = fresh();
            DWORD bytes = 0;
            const BOOL started = ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped);
            const Io read = complete(started, overlapped, bytes, DWORD(deadline - now));
            if (read == Io::Stopped)
                stopping = true;
            if (read != Io::Done)
                return read == Io::Failed && lastError == ERROR_BROKEN_PIPE;
            // Past the limit the rest is read and dropped, so the client is never held.
            message.append(buffer, std::min<std::size_t>(bytes, maxBytes - std::min(maxBytes, message.size())));
        }
    }

    void run()
    {
        for (;;) {
            OVERLAPPED overlapped = fresh();
            DWORD bytes = 0;
            const BOOL started = ConnectNamedPipe(pipe, &overlapped);
            // A client that connected (or even closed) before the call is there all the same.
            const bool early = !started && (GetLastError() == ERROR_PIPE_CONNECTED || GetLastError() == ERROR_NO_DATA);
            const Io connected = early ? Io::Done : complete(started, overlapped, bytes, INFINITE);
            if (connected == Io::Stopped)
                return;
            if (connected != Io::Done) {
                DisconnectNamedPipe(pipe);
                if (WaitForSingleObject(stop, 100) == WAIT_OBJECT_0)
                    return;
                continue;
            }
            std::string message;
            bool stopping = false;
            const bool ended = readMessage(message, stopping);
            // The one instance is kept and only disconnected, so the name is never free to take.
            DisconnectNamedPipe(pipe);
            if (stopping)
                return;
            // A client that wrote nothing (one that refused this pipe, say) says nothing.
            if (ended && !message.empty())
                receiver(message);
        }
    }
};

std::unique_ptr<LinkPipe> LinkPipe::serve(const std::wstring &name, std::size_t maxBytes, Receiver receiver)
{
    const std::wstring sid = currentUserSid();
    if (sid.empty())
        return nullptr;
    // Protected, with one entry: this user, and nobody else, not even administrators.
    const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    auto state = std::make_unique<State>();
    state->pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                   kPipeBuffer, 0, &attributes);
    LocalFree(descriptor);
    if (state->pipe == INVALID_HANDLE_VALUE)
        return nullptr;
    // Where the first-instance flag is not honoured (wine), an earlier pipe still shows:
    // made by someone else, it counts more instances than ours or allows more than one.
    DWORD instances = 0, maxInstances = 0;
    if (!GetNamedPipeHandleStateW(state->pipe, nullptr, &instances, nullptr, nullptr, nullptr, 0) ||
        !GetNamedPipeInfo(state->pipe, nullptr, nullptr, nullptr, &maxInstances) || instances != 1 || maxInstances != 1)
        return nullptr;
    state->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state->io = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!state->stop || !state->io)
        return nullptr;
    state->maxBytes = maxBytes;
    state->receiver = std::move(receiver);
    // A plain system thread: the test programs' runtime has no std::thread.
    state->thread = CreateThread(
        nullptr, 0, [](void *running) -> DWORD { static_cast<State *>(running)->run(); return 0; }, state.get(), 0, nullptr);
    if (!state->thread)
        return nullptr;
    return std::unique_ptr<LinkPipe>(new LinkPipe(std::move(state)));
}

LinkPipe::LinkPipe(std::unique_ptr<State> state) : _state(std::move(state)) {}

LinkPipe::~LinkPipe()
{
    SetEvent(_state->stop);
    WaitForSingleObject(_state->thread, INFINITE);
}

SendResult sendLink(const std::wstring &name, const std::string &message, int timeoutMs, const std::wstring &ownerSid)
{
    PSID owner = nullptr;
    if (!ConvertStringSidToSidW((ownerSid.empty() ? currentUserSid() : ownerSid).c_str(), &owner))
        return SendResult::Failed;
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(std::max(0, timeoutMs));
    HANDLE pipe = INVALID_HANDLE_VALUE;
    SendResult result = SendResult::NoServer;
    for (;;) {
        // Identification only: the server may learn who writes, never act as this user.
        pipe = CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            break;
        const DWORD error = GetLastError();
        const ULONGLONG now = GetTickCount64();
        if (error == ERROR_ACCESS_DENIED)
            result = SendResult::NotOurs;  // a pipe this user may not open is not its own
        else if (error != ERROR_PIPE_BUSY && error != ERROR_FILE_NOT_FOUND)
            result = SendResult::Failed;
        if (result != SendResult::NoServer || now >= deadline)
            break;
        // A first instance that is still starting may not serve the name yet.
        const DWORD wait = DWORD(std::min<ULONGLONG>(deadline - now, error == ERROR_PIPE_BUSY ? 500 : 100));
        if (error == ERROR_PIPE_BUSY)
            WaitNamedPipeW(name.c_str(), wait);
        else
            Sleep(wait);
    }
    if (pipe != INVALID_HANDLE_VALUE) {
        result = servedBy(pipe, owner) ? SendResult::Sent : SendResult::NotOurs;
        for (std::size_t written = 0; result == SendResult::Sent && written < message.size();) {
            DWORD now = 0;
            const DWORD chunk = DWORD(std::min<std::size_t>(message.size() - written, kPipeBuffer));
            if (!WriteFile(pipe, message.data() + written, chunk, &now, nullptr))
                result = SendResult::Failed;
            written += now;
        }
        CloseHandle(pipe);
    }
    LocalFree(owner);
    return result;
}

} // namespace win
#endif
