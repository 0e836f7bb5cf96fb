// The filter plug-in driven one callback at a time: a dialog, the port
// attributes a test proposes, then mdlSetWorkWidths, allocation and the
// initial conditions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "filter_fixture.h"

// One input as the test proposes it.
struct PortSetup {
    int dataType = 0;
    std::vector<int> dims = {4, 1};
    int complexity = 0;
    int frame = 1;
};

struct FilterSetup {
    FilterDialog dialog;
    std::vector<PortSetup> inputs = {PortSetup{}};
    int logging = 0;
    int simMode = 0;
};

// A setup from a dialog, the inputs and the logging mode.
FilterSetup with(FilterDialog d, std::vector<PortSetup> inputs = {PortSetup{}}, int logging = 0);

// Registers, checks and proposes every input's frame data, dimensions, type
// and complexity in port order; the first error id or "".
std::string propose(cbtest::CallbackHarness& h, const FilterSetup& s);
// propose, then mdlSetWorkWidths.
std::string setUp(cbtest::CallbackHarness& h, const FilterSetup& s);
// setUp, allocation, mdlInitializeConditions.
std::string initialize(cbtest::CallbackHarness& h, const FilterSetup& s);

std::unique_ptr<cbtest::CallbackHarness> makeFilter(const FilterSetup& s);

// Work vector i as real values (interleaved when complex).
std::vector<double> dworkValues(cbtest::CallbackHarness& h, int i);
