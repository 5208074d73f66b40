#pragma once

#include <cstdio>
#include <cstdlib>

// Invariants that hold in every build: a broken one reports where and aborts.
#define PLATFORM_CHECK(cond)                                                        \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)
