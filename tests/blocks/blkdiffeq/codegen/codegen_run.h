// The filter's generated code beside its simulation: a filter model run
// through the parity runner, and the code a model's filter records.
#pragma once

#include <codegen/ir.h>
#include <emit/sim_parity.h>

#include <string>

#include "filter_run.h"

// Compiles the generated C of the model's filter and runs it beside the
// simulation for `steps` steps, with a reset of both sides after
// `resetAfter` steps (none when 0). Outputs and work vectors are compared
// after every step within `ulps` (0: bit for bit, +0 equal to -0).
void expectParity(const FilterRunSpec& spec, int steps, int resetAfter = 0, double ulps = 0.0);

// What the filter's generator recorded, after the model's start-up.
struct RecordedCode {
    CG::ModelUnit model;
    CG::BlockUnit unit;
    std::string source;  // the printed C
};
RecordedCode recordCode(const FilterRunSpec& spec);
