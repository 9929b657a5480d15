#pragma once

// What the fuzz targets share: a property that must hold for every input. A violated property
// stops the run like a crash (libFuzzer keeps the input as crash-*), with the condition and
// the place written to standard error.

#include <cstdio>
#include <cstdlib>

#define EXIJO(condicion)                                                                  \
    do {                                                                                  \
        if (!(condicion)) {                                                               \
            std::fprintf(stderr, "Propiedad violada: %s (%s:%d)\n", #condicion, __FILE__, \
                         __LINE__);                                                       \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
