#pragma once

// A few lines of checking for the Windows test programs, which link nothing but Win32: each
// failed check prints where and what, and the program's exit code counts the failures.
#include <cstdio>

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

} // namespace wincheck

#define WIN_CHECK(condition) wincheck::expect((condition), #condition, __FILE__, __LINE__)
#define WIN_COMPARE(actual, expected, what) wincheck::expectEqual((actual), (expected), what, __FILE__, __LINE__)
