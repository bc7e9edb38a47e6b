// The link pipe between real processes. "win_pipe_run" serves the pipes of two data
// locations and has copies of itself write to them ("send NAME MESSAGE"), then lets a copy
// take a pipe's name first, as another user would ("squat NAME FILE"), and checks that the
// first instance refuses that pipe and that a link meant for its user is not written to it.
#include "win_check.h"

#include "win/win_instance.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

std::string narrow(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text)
        out += char(c);
    return out;
}

// Its exit code, or -1 when it could not start or did not end in time (it is then ended).
int finishCopy(PROCESS_INFORMATION process, DWORD ms = 30000)
{
    if (!process.hProcess)
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

int runCopy(const std::wstring &arguments) { return finishCopy(wincheck::startCopy(arguments)); }

// What one pipe received, waited for as it arrives.
// (Win32 locks: the runtime of these programs has no std::mutex.)
struct Inbox
{
    CRITICAL_SECTION lock;
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<std::string> messages;

    Inbox() { InitializeCriticalSection(&lock); }
    ~Inbox()
    {
        DeleteCriticalSection(&lock);
        CloseHandle(arrived);
    }

    win::LinkPipe::Receiver receiver()
    {
        return [this](const std::string &message) {
            EnterCriticalSection(&lock);
            messages.push_back(message);
            LeaveCriticalSection(&lock);
            SetEvent(arrived);
        };
    }

    std::vector<std::string> waitFor(std::size_t count)
    {
        const ULONGLONG deadline = GetTickCount64() + 15000;
        for (;;) {
            EnterCriticalSection(&lock);
            const std::vector<std::string> seen = messages;
            LeaveCriticalSection(&lock);
            const ULONGLONG now = GetTickCount64();
            if (seen.size() >= count || now >= deadline)
                return seen;
            WaitForSingleObject(arrived, DWORD(deadline - now));
        }
    }
};

constexpr int kSent = int(win::SendResult::Sent);

// A pipe open to everyone, as a squatter makes it: it serves its clients until one writes
// something, and keeps all they wrote in the file.
int squat(const std::wstring &name, const char *file)
{
    const HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                         PIPE_UNLIMITED_INSTANCES, 0, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 3;
    std::string received;
    while (received.empty()) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return 4;
        char buffer[512];
        DWORD bytes = 0;
        while (ReadFile(pipe, buffer, sizeof buffer, &bytes, nullptr))
            received.append(buffer, bytes);
        DisconnectNamedPipe(pipe);
    }
    std::ofstream(file, std::ios::binary) << received;
    return 0;
}

bool waitForPipe(const std::wstring &name)
{
    const ULONGLONG deadline = GetTickCount64() + 15000;
    while (GetTickCount64() < deadline) {
        if (WaitNamedPipeW(name.c_str(), 100))
            return true;
        Sleep(50);
    }
    return false;
}

// The pipe's access list as a client of this user reads it: one entry, allowing this user.
void checkAccessList(const std::wstring &name)
{
    HANDLE client = INVALID_HANDLE_VALUE;
    // The server may still be between two clients.
    for (int tries = 0; client == INVALID_HANDLE_VALUE && tries < 50; ++tries) {
        client = CreateFileW(name.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (client == INVALID_HANDLE_VALUE)
            WaitNamedPipeW(name.c_str(), 200);
    }
    WIN_CHECK(client != INVALID_HANDLE_VALUE);
    if (client == INVALID_HANDLE_VALUE)
        return;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = GetSecurityInfo(client, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                       nullptr, &descriptor);
    WIN_COMPARE(read, DWORD(ERROR_SUCCESS), "GetSecurityInfo on the link pipe");
    if (read == ERROR_SUCCESS && dacl) {
        WIN_COMPARE(dacl->AceCount, 1, "entries in the pipe's access list");
        void *ace = nullptr;
        if (GetAce(dacl, 0, &ace)) {
            auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
            WIN_COMPARE(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE, "type of the pipe's access entry");
            wchar_t *sid = nullptr;
            WIN_CHECK(ConvertSidToStringSidW(&allowed->SidStart, &sid) && win::currentUserSid() == sid);
            LocalFree(sid);
        }
    } else {
        WIN_CHECK(dacl != nullptr);
    }
    LocalFree(descriptor);
    CloseHandle(client);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "send")
        return int(win::sendLink(wincheck::wide(argv[2]), argv[3], 10000));
    if (argc == 4 && std::string(argv[1]) == "squat")
        return squat(wincheck::wide(argv[2]), argv[3]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: win_pipe_run\n");
        return 2;
    }
    const std::wstring key = L"FenuApp-test-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring sid = win::currentUserSid();
    WIN_CHECK(sid.rfind(L"S-1-", 0) == 0);
    DWORD session = 0;
    WIN_CHECK(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    const std::wstring home = win::linkPipeName(key);
    WIN_CHECK(home.rfind(L"\\\\.\\pipe\\" + key + L"-", 0) == 0);
    WIN_CHECK(home.find(L"-" + sid + L"-" + std::to_wstring(session) + L"-") != std::wstring::npos);
    const std::wstring elsewhere = win::linkPipeName(key + L"1");
    WIN_CHECK(elsewhere != home);

    // Two data locations, each with its own pipe; links written by other processes.
    Inbox homeBox, elsewhereBox;
    {
        auto homePipe = win::LinkPipe::serve(home, 64, homeBox.receiver());
        auto elsewherePipe = win::LinkPipe::serve(elsewhere, 64, elsewhereBox.receiver());
        WIN_CHECK(homePipe && elsewherePipe);
        // The name has one instance, ours: a second server is refused.
        Inbox none;
        WIN_CHECK(!win::LinkPipe::serve(home, 64, none.receiver()));

        WIN_COMPARE(runCopy(L"send \"" + home + L"\" home-link"), kSent, "send to the home pipe");
        WIN_COMPARE(runCopy(L"send \"" + elsewhere + L"\" elsewhere-link"), kSent, "send to the other pipe");
        WIN_CHECK(homeBox.waitFor(1) == std::vector<std::string>{"home-link"});
        WIN_CHECK(elsewhereBox.waitFor(1) == std::vector<std::string>{"elsewhere-link"});

        // A message over the limit arrives cut; the writer is never held by what is dropped.
        WIN_COMPARE(int(win::sendLink(home, std::string(40000, 'x'), 5000)), kSent, "send 40 KB");
        const auto received = homeBox.waitFor(2);
        WIN_CHECK(received.size() == 2 && received.back() == std::string(64, 'x'));

        if (homePipe)
            checkAccessList(home);
        // A pipe served by this user is refused when its user is expected to be another.
        WIN_COMPARE(int(win::sendLink(home, "not-for-system", 3000, L"S-1-5-18")), int(win::SendResult::NotOurs),
                    "send expecting another user");
        WIN_COMPARE(int(win::sendLink(home, "after", 3000)), kSent, "send after the refusal");
        WIN_CHECK(homeBox.waitFor(3).back() == "after");
    }
    // Once its server has gone the name is nobody's, and free to serve again.
    WIN_COMPARE(int(win::sendLink(home, "late", 300)), int(win::SendResult::NoServer), "send with no server");
    {
        Inbox again;
        WIN_CHECK(win::LinkPipe::serve(home, 64, again.receiver()) != nullptr);
    }

    // Another process made the name first, open to all.
    const std::wstring squatted = win::linkPipeName(key + L"2");
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::string file = narrow(folder) + "fenu-squat-" + std::to_string(GetCurrentProcessId()) + ".txt";
    PROCESS_INFORMATION squatter = wincheck::startCopy(L"squat \"" + squatted + L"\" \"" + wincheck::wide(file.c_str()) + L"\"");
    WIN_CHECK(squatter.hProcess != nullptr);
    WIN_CHECK(waitForPipe(squatted));
    Inbox refused;
    WIN_CHECK(!win::LinkPipe::serve(squatted, 64, refused.receiver()));
    // Wine runs every process as one user: the squatter's user is shown to differ by asking for another.
    WIN_COMPARE(int(win::sendLink(squatted, "fenu:ami?code=SECRET", 5000, L"S-1-5-18")),
                int(win::SendResult::NotOurs), "send to the squatter");
    // The squatter ends on the first bytes it reads: the refused link would come before these.
    WIN_COMPARE(runCopy(L"send \"" + squatted + L"\" sentinel"), kSent, "sentinel to the squatter");
    WIN_COMPARE(finishCopy(squatter), 0, "squatter's exit");
    std::stringstream got;
    got << std::ifstream(file, std::ios::binary).rdbuf();
    WIN_CHECK(got.str() == "sentinel");
    DeleteFileA(file.c_str());
    return wincheck::finish("win_pipe_run");
}
