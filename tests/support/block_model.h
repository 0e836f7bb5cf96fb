// One block plug-in between a source and a sink ("src" -> the block ->
// "snk"), for the block tests that run it in a model.
//
//   cbtest::SourceSetup source;                    // frameSize values a hit ...
//   auto model = cbtest::buildBlockModel(cbtest::sourceSpecOf(source), "mod", "blkcontphasetx", literals);
//   EXPECT_EQ(cbtest::errorThrough(*model, sim::Stage::Start), "");
//   const auto y = cbtest::runAndCollect(*model, 8);
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace cbtest {

// A real source: frameSize values a hit, frame-based or 1-D sample-based,
// the given period and data type, triggered at base steps 0, 3 and 5 when
// asked; `values` in order, cyclic or followed by zeros.
struct SourceSetup {
    int frameSize = 1;
    bool frameBased = true;
    double period = 1.0;
    bool triggered = false;
    int dataType = 0;
    std::vector<double> values;
    bool cyclic = false;
};
sim::SourceSpec sourceSpecOf(const SourceSetup& setup);

// The block `name` of plug-in `plugin` with its dialog literals, fed by
// "src" and feeding "snk".
std::unique_ptr<sim::Model> buildBlockModel(const sim::SourceSpec& source, const std::string& name,
                                            const std::string& plugin, const std::vector<std::string>& literals,
                                            const sim::SinkSpec& sink = {});

// The error id of a model's sequence up to a stage ("" on success).
std::string errorThrough(sim::Model& model, sim::Stage stage);

// Runs a model for the base steps and gives what "snk" collected, as
// complex samples.
std::vector<std::complex<double>> runAndCollect(sim::Model& model, std::int64_t steps);

}  // namespace cbtest
