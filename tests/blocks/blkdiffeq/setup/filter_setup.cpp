/*
 * Drives the filter's callbacks through a harness in stages. Each stage runs the one before it and
 * returns its error id at once, so a test can stop at the stage it wants to inspect.
 */
#include "filter_setup.h"

#include "callbackbridge/host_services.h"

FilterSetup with(FilterDialog d, std::vector<PortSetup> inputs, int logging) {
    FilterSetup s;
    s.dialog = std::move(d);
    s.inputs = std::move(inputs);
    s.logging = logging;
    return s;
}

std::unique_ptr<cbtest::CallbackHarness> makeFilter(const FilterSetup& s) {
    std::vector<std::string> params(s.dialog.p.begin(), s.dialog.p.end());
    auto h = std::make_unique<cbtest::CallbackHarness>("blkdiffeq", params);
    // Settings go in before any callback runs, so registration already sees them.
    h->settings().minMaxOverflowLogging = s.logging;
    h->settings().simMode = s.simMode;
    return h;
}

std::string propose(cbtest::CallbackHarness& h, const FilterSetup& s) {
    std::string error = h.registerAndCheck();
    if (!error.empty()) return error;
    h.beginPropagation();
    // Every port gets its frame and dimensions before any port gets a type, and all types precede
    // the complexities. A refused proposal does not end the loops; its error is picked up at the
    // end.
    for (std::size_t i = 0; i < s.inputs.size(); ++i) {
        const int port = static_cast<int>(i);
        h.proposeFrame(port, s.inputs[i].frame);
        h.proposeInputDims(port, s.inputs[i].dims);
    }
    for (std::size_t i = 0; i < s.inputs.size(); ++i) h.proposeInputType(static_cast<int>(i), s.inputs[i].dataType);
    for (std::size_t i = 0; i < s.inputs.size(); ++i) {
        h.proposeInputComplexity(static_cast<int>(i), s.inputs[i].complexity);
    }
    return h.firstErrorId();
}

std::string setUp(cbtest::CallbackHarness& h, const FilterSetup& s) {
    const std::string error = propose(h, s);
    if (!error.empty()) return error;
    // A complexity still at -1 was not settled by the inputs, so the output is made real before
    // the work widths are set.
    if (h.output(0).complexity == -1) h.proposeOutputComplexity(0, 0);
    return h.setWorkWidths();
}

std::string initialize(cbtest::CallbackHarness& h, const FilterSetup& s) {
    const std::string error = setUp(h, s);
    if (!error.empty()) return error;
    // The initial conditions write into the work vectors, so their buffers must exist first.
    h.allocate();
    return h.call("mdlInitializeConditions");
}

std::vector<double> dworkValues(cbtest::CallbackHarness& h, int i) {
    const auto& d = h.dwork(i);
    // A complex vector of width 4 yields 8 values.
    const std::size_t n = static_cast<std::size_t>(d.width) * (d.complexity == 1 ? 2u : 1u);
    std::vector<double> v;
    for (std::size_t k = 0; k < n; ++k) {
        v.push_back(sysobj::host::elementAsDouble(d.buffer.data(), d.dataType, k));
    }
    return v;
}
