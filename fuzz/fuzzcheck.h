#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of a reader: reported and ended at once, so the fuzzer keeps the input and a
// corpus run fails.
inline void fuzzCheck(bool holds, const char *promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}
