// The modulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs and work vectors equal bit for bit after every step,
// single-rate, multirate and multitasking, over pulse lengths (no, one and
// two prehistory frames), input forms and types, precisions and indices,
// through a re-initialisation mid-run.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include "codegen_models.h"

namespace {

TEST(CpmModGenerated, EqualsTheSimulation) {
    const std::vector<CodegenConfig> configs = {
        {"single-rate L 1, M 2 bits, double", 2, true, false, 0, false, 1, 4},
        {"single-rate L 3, M 4 Gray bits, boolean to single, two indices", 4, true, true, 8, true, 3, 2, false,
         false, "[0.5 0.75]", "[1 -3]"},
        {"single-rate L 5 N 2, M 8 Gray bits, double", 8, true, true, 0, false, 5, 2, false, false, "[0.5 0.75]",
         "[1 -3 5 7]"},
        {"single-rate L 3, M 4 integers, double to single", 4, false, false, 0, true, 3, 3, false, false, "0.5",
         "[3 -1]"},
        {"single-rate L 3, M 8 integers, int8", 8, false, false, 2, false, 3, 2, false, false, "[0.25 0.5]", "7"},
        {"single-rate L 6 N 2 scalar prehistory, integers, int16 to single", 4, false, false, 4, true, 6, 2, false,
         false, "0.5", "-1"},
        {"multirate L 1, M 4 integers, int16 to single", 4, false, false, 4, true, 1, 1, true},
        {"multirate L 5, M 8 integers, int32, multitasking, two indices", 8, false, false, 6, false, 5, 1, true, true,
         "[0.5 0.75]", "[1 3 5 7]"},
        {"multirate L 3, M 4 bits, boolean to single", 4, true, false, 8, true, 3, 1, true},
        {"multirate L 3, M 2 Gray bits, multitasking, single", 2, true, true, 0, true, 3, 1, true, true, "0.5",
         "[1 -1]"},
        {"multirate L 1, M 8 bits, multitasking", 8, true, false, 0, false, 1, 1, true, true},
        {"multirate L 3, M 8 Gray bits, double", 8, true, true, 0, false, 3, 1, true, false,
         "[0.5 0.75]", "5"},
        // A frame of 256 samples turning by up to 1.75 rad each: the phase
        // wraps many times within the frame.
        {"single-rate L 1, M 8 integers, 64 symbols a frame, h 2.5, single", 8, false, false, 0, true, 1, 64, false,
         false, "2.5"},
    };
    for (const CodegenConfig& c : configs) {
        SCOPED_TRACE(c.name);
        auto model = codegenModel(c);
        emit::SimParity parity(*model, "mod");
        emit::Difference d = parity.checkInitialization();
        ASSERT_FALSE(d.found) << d.describe();
        const long perSymbol = c.multirate ? c.sps : 1;
        d = parity.run(3 * perSymbol + (c.multirate ? 1 : 0));
        ASSERT_FALSE(d.found) << d.describe();
        // The generated initialize leaves "phaseVector" as it was; the next
        // output step writes every element either side reads.
        parity.setRules(emit::ComparisonRules().exclude("phaseVector"));
        d = parity.reset();
        ASSERT_FALSE(d.found) << d.describe();
        parity.setRules(emit::ComparisonRules());
        d = parity.run(3 * perSymbol);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

}  // namespace
