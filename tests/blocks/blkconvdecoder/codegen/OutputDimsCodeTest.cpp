// Output-size code of a variable-size coded input: the generated sizes equal
// the simulation's, and a wrong size is reported as a run-time error in the
// step where the simulation reports it.
#include <emit/block_capture.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>
#include <sim/errors.h>
#include <sim/model.h>

#include <string>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

// One run of the decoder over a list of frame sizes. `sizes` counts coded values, two per trellis
// step before puncturing, and starts with the full input width; `badStep` is a zero-based index
// into it.
struct SizeCase {
    const char* name;
    int mode;
    const char* pattern;  // null: not punctured
    std::vector<int> sizes;
    int badStep;          // the step with a wrong size; -1 when none
};

TEST(OutputDimsCode, SizesAndWrongSizesAgreeWithTheSimulation)
{
    // The traceback depth is 5 steps, so modes 2 and 3 need 10 coded values: 10 passes, 8 is
    // refused. With 3 of 4 values kept, 9 received values expand to 12, or 6 steps, and pass,
    // while 6 expand to 8, or 4 steps, and fail. Mode 1 has no such minimum.
    const SizeCase cases[] = {
        {"good sizes", 2, nullptr, {16, 12, 10, 16}, -1},
        {"odd width", 1, nullptr, {16, 12, 9, 16}, 2},
        {"shorter than the traceback", 2, nullptr, {16, 8, 16, 16}, 1},
        {"terminated frame shorter than the traceback", 3, nullptr, {16, 10, 6, 16}, 2},
        {"continuous mode takes short frames", 1, nullptr, {16, 4, 2, 16}, -1},
        {"punctured sizes", 2, "[1; 1; 0; 1]", {12, 9, 12, 9}, -1},
        {"punctured width not a multiple of the kept count", 2, "[1; 1; 0; 1]", {12, 9, 8, 12}, 2},
        {"punctured frame shorter than the traceback", 3, "[1; 1; 0; 1]", {12, 6, 12, 12}, 1},
        {"punctured continuous short frames", 1, "[1; 1; 0; 1]", {12, 3, 6, 12}, -1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderSetup setup(trellisFromHost("3", "[7 5]"), 5);
        setup.set(5, 1).set(8, c.mode);
        if (c.pattern) setup.set(12, 1).set(13, c.pattern);
        std::vector<double> rx(16 * c.sizes.size(), 0.5);
        auto model = decoderModel(setup, {{rx, c.pattern ? 12 : 16, 0, c.sizes}});
        emit::SimParity parity(*model, "dec");
        ASSERT_NE(parity.source().find("void dec_outputDims("), std::string::npos);
        emit::BlockStorage live = emit::blockStorage(*model->block("dec").record());
        emit::BlockStorage& gen = parity.generatedStorage();
        int firstError = -1;
        for (int step = 0; step < static_cast<int>(c.sizes.size()); ++step) {
            bool simError = false;
            try {
                model->step();
            } catch (const sim::BlockError&) {
                simError = true;
            }
            // Copied after the simulation's step, which sets the frame's size. The samples are not
            // copied, as only the size function runs here.
            for (int d = 0; d < live.inputDims[0].count; ++d) gen.inputDims[0].data[d] = live.inputDims[0].data[d];
            // Comparing with the count before the call ties an error to this step.
            const int before = parity.compiled().status().errorCount;
            parity.compiled().outputDims();
            const bool genError = parity.compiled().status().errorCount > before;
            EXPECT_EQ(genError, simError) << "step " << step;
            if (simError) {
                firstError = step;
                EXPECT_NE(std::string(parity.compiled().status().errorPath).find("sblkconvdecoder"), std::string::npos);
                // Sizes listed after the wrong one are never run, and the failing step's output
                // size is not compared.
                break;
            }
            EXPECT_EQ(gen.outputDims[0].data[0], live.outputDims[0].data[0]) << "step " << step;
        }
        // Catches both sides agreeing on the wrong step, or on no error at all.
        EXPECT_EQ(firstError, c.badStep);
    }
}

}  // namespace
}  // namespace vrt
