// The generated code of both timing-recovery blocks, compiled (-Wall -Wextra
// -Werror) and run beside the simulation: outputs and both work vectors equal
// bit for bit after every step, across the linear detectors 1, 2, 3 and the
// MSK detector with both signs, reset modes 1, 2 and 3 (double and boolean
// reset input, NaN resets), the sample form under single-tasking and
// multitasking schedules and the frame form with K = 1 and 3, N = 2, 4, 8,
// double and single, with the gain tuned in mid-run and a reset of both
// sides. The settings rotate over the cases rather than forming a full
// product, so every value of each setting meets several of the others.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parity_setup.h"
#include "sim/model_file.h"

namespace {

using clockrec_test::ClockRecSetup;
using timrec_cg_test::ParityCase;

void checkParity(const ParityCase& c) {
    SCOPED_TRACE(c.describe());
    auto model = timrec_cg_test::parityModel(c);
    emit::SimParity parity(*model, "rec");
    const emit::Difference init = parity.checkInitialization();
    ASSERT_FALSE(init.found) << init.describe();
    const emit::Difference first = parity.run(c.steps / 2);
    ASSERT_FALSE(first.found) << first.describe() << "\n" << parity.source();
    model->tuneParameter("rec", 1, std::move(sim::literalParams({"0.35"})[0]));
    const emit::Difference tuned = parity.run(c.steps / 4);
    ASSERT_FALSE(tuned.found) << tuned.describe();
    const emit::Difference reset = parity.reset();
    ASSERT_FALSE(reset.found) << reset.describe();
    const emit::Difference last = parity.run(c.steps / 4);
    ASSERT_FALSE(last.found) << last.describe();
}

// The five detector settings of the two blocks.
std::vector<ClockRecSetup> detectorSettings() {
    return {timrec_cg_test::linearSetup("1"), timrec_cg_test::linearSetup("2"), timrec_cg_test::linearSetup("3"),
            timrec_cg_test::mskSetup("1"), timrec_cg_test::mskSetup("2")};
}

// For one form (frame samples per symbol K, or 0 for the sample form) the
// five detector settings, with N, type, reset mode and reset type rotating.
void checkForm(int symbolsPerFrame, int solverMode, int rotation) {
    const int sizes[3] = {2, 4, 8};
    int k = rotation;
    for (ClockRecSetup s : detectorSettings()) {
        const int n = sizes[k % 3];
        s.N = std::to_string(n);
        s.gain = k % 2 == 0 ? "0.05" : "0.2";
        s.dataType = (k / 2) % 2;
        s.frameSamples = symbolsPerFrame == 0 ? 1 : symbolsPerFrame * n;
        const int modes = symbolsPerFrame == 0 ? 2 : 3;  // mode 2 is frame-only
        const int modeChoice = k % modes;
        s.resetMode = symbolsPerFrame == 0 ? (modeChoice == 0 ? 1 : 3) : 1 + modeChoice;
        s.resetType = (k / 3) % 2 == 0 ? 0 : 8;
        ParityCase c{s, solverMode, symbolsPerFrame == 0 ? 30L * n : 40L};
        checkParity(c);
        ++k;
    }
}

TEST(GeneratedTimingRecovery, SampleFormSingleTasking) { checkForm(0, 1, 0); }
TEST(GeneratedTimingRecovery, SampleFormMultitasking) { checkForm(0, 2, 1); }
TEST(GeneratedTimingRecovery, FramesOfOneSymbol) { checkForm(1, 0, 2); }
TEST(GeneratedTimingRecovery, FramesOfThreeSymbols) { checkForm(3, 0, 3); }

// Every reset mode, and both reset input types, on one single-precision
// frame setting, split between one linear detector and the MSK block.
TEST(GeneratedTimingRecovery, ResetModesAndTypes) {
    struct Case {
        ClockRecSetup setup;
        int mode, type;
    };
    for (Case c : {Case{timrec_cg_test::linearSetup("2"), 2, 0}, Case{timrec_cg_test::linearSetup("2"), 3, 8},
                   Case{timrec_cg_test::mskSetup("1"), 1, 0}, Case{timrec_cg_test::mskSetup("1"), 3, 0}}) {
        c.setup.N = "4";
        c.setup.frameSamples = 8;
        c.setup.resetMode = c.mode;
        c.setup.resetType = c.type;
        c.setup.dataType = 1;
        checkParity({c.setup, 0, 40});
    }
}

}  // namespace
