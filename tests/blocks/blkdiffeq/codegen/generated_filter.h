// The filter's generated code run alone, on a block record set up one
// callback at a time: the test writes every input, so the code can be
// checked against references that owe nothing to the simulation (the
// floating-point path needs no filter object here).
#pragma once

#include <emit/parity.h>

#include <memory>
#include <string>
#include <vector>

#include "filter_run.h"
#include "filter_setup.h"

class GeneratedFilter {
public:
    // Sets the block up, generates, compiles and binds its code and runs the
    // generated start and initialize functions. Throws std::runtime_error
    // with the first error.
    explicit GeneratedFilter(const FilterSetup& setup);
    ~GeneratedFilter();

    // One step: the samples of each input port (input 0, then coefficient
    // ports), element by element; the output's samples.
    CxVec step(const std::vector<CxVec>& ports);
    const std::string& source() const { return source_; }
    // A work vector of the generated side, by name, as doubles (complex
    // elements as their real parts; integers as their values).
    std::vector<double> dwork(const std::string& name) const;

private:
    std::unique_ptr<cbtest::CallbackHarness> h_;
    std::string source_;
    std::unique_ptr<emit::CompiledBlock> compiled_;
    std::unique_ptr<emit::StorageCopy> copy_;
};
