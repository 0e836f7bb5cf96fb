/*
 * Builds a model around the demodulator: one overload turns a CpmSource into a complex source
 * specification, the other passes specification and dialog literals on.
 */
#include "cpm_harness.h"

std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const CpmSource& source) {
    sim::SourceSpec config = cbtest::sourceSpecOf(source);
    config.complex = true;
    return buildCpmModel(params, config);
}

std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const sim::SourceSpec& source) {
    return cbtest::buildBlockModel(source, "cpm", "blkcontphaserx",
                                   std::vector<std::string>(params.p.begin(), params.p.end()));
}
