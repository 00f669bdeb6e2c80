#pragma once

// One harness per reader of outside input. A harness file defines a function
// that feeds one input to its reader and ends with PLENWICK_FUZZER(name, fn).
//
// Built with clang and libFuzzer (PLENWICK_FUZZ_ENGINE), the macro gives the
// function libFuzzer calls; built for the test suite, it registers the
// function under its name, so that one replay program runs every harness
// over its seeds as an ordinary test.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzing {

using Harness = int (*)(const uint8_t* data, size_t size);

// Makes what every harness needs once per process: an offscreen application
// object (fonts, images and text layout need one).
void prepareProcess();

// Writes the input to the file `name` in a temporary folder of the process,
// for readers that take a path; answers the path.
QString scratchFile(const QString& name, const uint8_t* data, size_t size);

// Registers a harness for the replay program; answers true.
bool registerHarness(const char* name, Harness harness);

} // namespace fuzzing

#ifdef PLENWICK_FUZZ_ENGINE
#define PLENWICK_FUZZER(name, function)                                                            \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                             \
    {                                                                                              \
        fuzzing::prepareProcess();                                                                 \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                        \
    {                                                                                              \
        return function(data, size);                                                               \
    }
#else
#define PLENWICK_FUZZER(name, function)                                                            \
    namespace {                                                                                    \
    [[maybe_unused]] const bool registered_##name = fuzzing::registerHarness(#name, function);     \
    }
#endif
