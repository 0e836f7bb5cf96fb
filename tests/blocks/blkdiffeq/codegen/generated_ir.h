// The filter's mdlORVCG called on a block record set up one callback at a
// time (no start-up: the floating-point path needs no filter object), and
// what its generator recorded, read from the IR.
#pragma once

#include <codegen/ir.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "filter_setup.h"

struct GeneratedIr {
    std::string setupError;           // the set-up's first error ("" when none)
    std::string error;                // the first error after mdlORVCG ("" when none)
    std::size_t functions = 0;        // functions recorded
    std::set<std::string> paths;      // source tags of every statement and loop
    std::set<std::string> outputLocals;
    bool outputDivides = false;       // a division in the output function
    bool indexDividesOrRemainders = false;  // / or % inside an element index
    std::vector<long long> loopBounds;     // constant bounds of the output's "j" loops
    std::set<int> roundings, overflows;    // modes of the output's quantising conversions
    int untaggedStatements = 0;
};

// Sets the block up (propagation, work widths, allocation, initial
// conditions), applies the dialog values in `after` (index, literal) to the
// record, then calls mdlORVCG once.
GeneratedIr generateIr(const FilterSetup& setup, const std::vector<std::pair<int, std::string>>& after = {});
