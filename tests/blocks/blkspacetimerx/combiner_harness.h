// Drives the OSTBC combiner: CombinerBlock calls its exported callbacks one
// by one; combinerModel puts it behind two complex sources of explicit
// dimensions (received signal, channel estimate) and before a sink.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "sim/model.h"

// The twenty dialog values as literals. Defaults: two antennas, one
// receiver, full precision everywhere, division output as the accumulator.
struct CombinerParams {
    std::array<std::string, 20> p = {"1", "1", "1", "1", "1", "1", "32", "16", "1", "32",
                                     "16", "1", "32", "16", "1", "32", "16", "1", "32", "16"};
    CombinerParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    std::vector<std::string> literals() const { return {p.begin(), p.end()}; }
};
// numTx 2, 3, 4; rate 0.75 or 0.5 (ignored for two); numRx 1..8.
CombinerParams combinerCode(int numTx, double rate, int numRx);

class CombinerBlock : public cbtest::CallbackHarness {
public:
    explicit CombinerBlock(const CombinerParams& p = {}) : CallbackHarness("blkspacetimerx", p.literals()) {}
    // registerAndCheck, then the propagation phase; "" or the first error.
    std::string ready();
};

// Zero-valued complex sources of the given dimensions and type.
std::unique_ptr<sim::Model> combinerModel(const CombinerParams& p, const std::vector<int>& received,
                                          const std::vector<int>& channel, int type0 = 0, int type1 = 0);
// Propagation of such a model: "" or the first error's id (args in `args`).
std::string propagate(sim::Model& model, std::vector<std::string>* args = nullptr);
