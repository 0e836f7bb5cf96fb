// The generated width checks: each records the agreement-check error in the
// step where the simulation raises its own, and the step goes no further.
// The emitted code is compiled with AddressSanitizer here (in the sanitize
// build), so any access outside the runner's buffers fails the test.
#include <emit/block_capture.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ErrorRateModel.h"
#include "sim/errors.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

ErrorRateSetup variableFrames(const std::vector<int>& tx, const std::vector<int>& rx) {
    ErrorRateSetup s;
    s.tx = {1, 0, 1, 1, 0, 0, 1, 0, 1};
    s.rx = {1, 1, 1, 0, 0, 0, 1, 1, 0, 1};
    s.txFrame = s.rxFrame = 4;
    s.txVarSizes = tx;
    s.rxVarSizes = rx;
    return s;
}

// Runs until the failing step; the failing step must fail on both sides.
void expectFailureInStep(const std::string& name, const ErrorRateSetup& s, long failingStep) {
    SCOPED_TRACE(name);
    auto model = errorRateModel(s);
    emit::SimParity parity(*model, "ber", emit::CompiledBlock::addressSanitizedCommand());
    EXPECT_FALSE(parity.checkInitialization().found);
    const emit::Difference d = parity.run(failingStep + 3);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_EQ(static_cast<long>(model->stepCount()), failingStep) << "the simulation stops at its error";
    EXPECT_GT(parity.compiled().status().errorCount, 0);
}

TEST(ErrorRateGeneratedChecks, FailInTheSimulationsStep) {
    if (!emit::CompiledBlock::addressSanitizerAvailable()) GTEST_SKIP() << "needs the sanitize build";
    expectFailureInStep("unequal variable widths", variableFrames({4, 3, 4}, {4, 2, 4}), 1);
    {
        ErrorRateSetup s = variableFrames({4, 2, 4}, {4, 2, 4}).set(2, "2").set(3, "[1 4]");
        expectFailureInStep("mode 2 position above the variable width", s, 1);
    }
    struct Position {
        std::string name;
        double value;
    };
    for (const Position& p : std::vector<Position>{{"-1", -1.0}, {"NaN", kNaN}, {"width + 1", 5.0}, {"1e6", 1e6}}) {
        ErrorRateSetup s = variableFrames({4}, {4});
        s.txVarSizes.clear();
        s.rxVarSizes.clear();
        s.set(2, "3");
        s.selection = {1, 2, 3, p.value};
        s.selectionFrame = 2;
        expectFailureInStep("mode 3 position " + p.name, s, 1);
    }
}

// A "Subframe" position above the maximum width: mdlORVCG refuses it on
// its own and builds nothing.
TEST(ErrorRateGeneratedChecks, DialogPositionAboveTheMaximumWidth) {
    ErrorRateSetup s = variableFrames({4}, {4}).set(2, "2").set(3, "[1 5]");
    s.txVarSizes.clear();
    s.rxVarSizes.clear();
    auto model = errorRateModel(s);
    model->initializeThrough(sim::Stage::start);
    CG::ModelUnit unit;
    CG::BlockDesc desc = emit::describeBlock(*model->block("ber").record());
    desc.name = "ber";
    CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
    std::string error;
    try {
        model->generateCode("ber", &ctx);
    } catch (const sim::BlockError& e) {
        error = e.id();
    }
    EXPECT_EQ(error, "comm:system:sampsElemExceedInWidth");
    EXPECT_TRUE(ctx.unit().fcns.empty());
}

}  // namespace
