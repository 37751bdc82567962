// A property that fails stops the fuzzer with a message; libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VAZOZ_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
