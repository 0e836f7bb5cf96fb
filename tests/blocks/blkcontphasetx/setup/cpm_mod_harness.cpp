/*
 * Joins source, modulator and sink into one model; the modulator is named "mod", and tests find it
 * by that name.
 */
#include "cpm_mod_harness.h"

std::unique_ptr<sim::Model> buildCpmModModel(const CpmModParams& params, const CpmModSource& source,
                                             const sim::SinkSpec& sink) {
    return cbtest::buildBlockModel(cbtest::sourceSpecOf(source), "mod", "blkcontphasetx",
                                   std::vector<std::string>(params.p.begin(), params.p.end()), sink);
}
