// Drives the FSK modulator: FskModBlock calls its exported callbacks one by
// one; buildFskModel puts it between a real source and a sink.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "block_model.h"
#include "callback_harness.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: M 2,
// bit input, binary, delta f 1, continuous phase, N 4, single-rate, double.
struct FskModParams {
    std::array<std::string, 8> p = {"2", "1", "1", "1", "1", "4", "1", "1"};
    FskModParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class FskModBlock : public cbtest::CallbackHarness {
public:
    explicit FskModBlock(const FskModParams& params = {})
        : CallbackHarness("blktonetx", std::vector<std::string>(params.p.begin(), params.p.end())) {}
};

// A real source (cbtest::SourceSetup) that starts again at the end of its
// values: zeros unless a test gives others.
struct FskModSource : cbtest::SourceSetup {
    FskModSource() {
        cyclic = true;
        values = {0.0};
    }
};
std::unique_ptr<sim::Model> buildFskModel(const FskModParams& params, const FskModSource& source,
                                          const sim::SinkSpec& sink = {});

using cbtest::errorThrough;
using cbtest::runAndCollect;
