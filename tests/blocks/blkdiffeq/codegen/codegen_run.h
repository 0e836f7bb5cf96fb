// The filter's generated code beside its simulation: a filter model run
// through the parity runner, and the code a model's filter records.
#pragma once

#include <codegen/ir.h>
#include <emit/sim_parity.h>

#include <string>

#include "filter_run.h"

struct ParityOptions {
    int steps = 4;
    int resetAfter = 0;       // reset both sides after this many steps (0: none)
    double ulps = 0.0;        // 0: bit for bit, +0 equal to -0
    double absolute = 0.0;    // > 0: |sim - gen| within this, in place of ulps
    bool compareStates = true;  // false: outputs only (code that keeps no states)
    bool checkPortable = false;  // also strict C99 with gcc and clang, and 32-bit
    bool saturating = false;     // also no value arithmetic wrapping through unsigned casts
};

// The system compiler without optimisation: the time of a test that
// compiles many units goes into compiling, and the optimisation level does
// not change what generated code computes.
inline const char* const kUnoptimizedCompiler =
    "cc -std=gnu11 -O0 -ffp-contract=off -fno-fast-math -fwrapv -Wall -Wextra -Werror -shared -fPIC";

// Compiles the generated C of the model's filter and runs it beside the
// simulation, comparing outputs and work vectors after every step and the
// work vectors after initialization and reset: the first difference with
// the generated C, or "" when they agree. A refused setting throws the
// block's error (sim::BlockError).
std::string parityDifference(const FilterRunSpec& setup, const ParityOptions& options,
                             const std::string& compilerCommand = emit::CompiledBlock::compilerCommand());
// The same for a model made already (not stepped yet).
std::string parityDifference(FilterRun& run, const ParityOptions& options,
                             const std::string& compilerCommand = emit::CompiledBlock::compilerCommand());
// The same, as a test expectation.
void expectParity(const FilterRunSpec& setup, const ParityOptions& options);

// What the filter's generator recorded, after the model's start-up.
struct RecordedCode {
    CG::ModelUnit model;
    CG::BlockUnit unit;
    std::string source;  // the printed C
};
RecordedCode recordCode(const FilterRunSpec& setup);
