#pragma once

// A few lines of checking for the Windows test programs, which link nothing but Win32: each
// failed check prints where and what, and the program's exit code counts the failures.
#include <cstdio>
#include <string>
#include <windows.h>

namespace wincheck {

inline int &failures()
{
    static int count = 0;
    return count;
}

inline void expect(bool ok, const char *what, const char *file, int line)
{
    if (ok)
        return;
    ++failures();
    std::fprintf(stderr, "%s:%d: FAIL %s\n", file, line, what);
}

template<typename A, typename B>
void expectEqual(const A &actual, const B &expected, const char *what, const char *file, int line)
{
    if (actual == expected)
        return;
    ++failures();
    std::fprintf(stderr, "%s:%d: FAIL %s: got %lld, expected %lld\n", file, line, what,
                 static_cast<long long>(actual), static_cast<long long>(expected));
}

inline int finish(const char *name)
{
    std::fprintf(stderr, "%s: %d failure(s)\n", name, failures());
    std::fflush(stderr);
    return failures() == 0 ? 0 : 1;
}

// Starts this program again with the given arguments; no process handle when it could not.
inline PROCESS_INFORMATION startCopy(const std::wstring &arguments)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        process.hProcess = nullptr;
    return process;
}

inline std::wstring wide(const char *text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

} // namespace wincheck

#define WIN_CHECK(condition) wincheck::expect((condition), #condition, __FILE__, __LINE__)
#define WIN_COMPARE(actual, expected, what) wincheck::expectEqual((actual), (expected), what, __FILE__, __LINE__)
