#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property is a crash for libFuzzer, which then keeps the input that shows it.
inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", what);
        std::abort();
    }
}
