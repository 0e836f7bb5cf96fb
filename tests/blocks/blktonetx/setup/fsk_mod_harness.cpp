/*
 * Both functions that build and describe the test model stay in cbtest; this adapter fixes the
 * block's names and flattens the parameter array into a vector.
 */
#include "fsk_mod_harness.h"

std::unique_ptr<sim::Model> buildFskModel(const FskModParams& params, const FskModSource& source,
                                          const sim::SinkSpec& sink) {
    return cbtest::buildBlockModel(cbtest::sourceSpecOf(source), "fsk", "blktonetx",
                                   std::vector<std::string>(params.p.begin(), params.p.end()), sink);
}
