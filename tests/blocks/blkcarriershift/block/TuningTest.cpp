// Tuning the phase and the frequency while running: a value of the same
// shape is taken from the next step, a value of another shape is refused and
// leaves everything as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "OffsetModel.h"
#include "hostutil/FaultInjection.h"
#include "libyx/literal.h"
#include "sim/errors.h"

namespace {

// Equal numbers of rows and columns are needed here. A vector of four turned from row to column
// still fits the 4 x 4 input, so the rule about changed shapes is what must refuse it.
OffsetSetup square() {
    OffsetSetup s;
    s.dims = {4, 4};
    s.complex = true;
    s.period = 0.5;
    s.set(0, "[10 20 30 40]").set(2, "[0.1 0.2 0.3 0.4]");
    return s;
}

// Gives the identifier of the block error raised by the tuning, or an empty string when the value
// is taken.
std::string tune(sim::Model& model, int index, const char* literal) {
    try {
        model.tuneParameter("shift", index, sim::ArrayPtr(yx::parseLiteral(literal)));
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

TEST(Tuning, APhaseOfTheSameShapeIsTakenFromTheNextStepAndLeavesTheAccumulators) {
    auto model = offsetModel(square());
    ASSERT_EQ(runOffset(*model, 2), "");
    const std::vector<double> w = model->block("shift").dworkValues(0);
    ASSERT_EQ(tune(*model, 0, "[90 0 0 0]"), "");
    // Checked before another step runs: tuning must replace the stored phase at once, already
    // converted to radians, without touching the accumulators.
    EXPECT_EQ(model->block("shift").dworkValues(0), w);
    EXPECT_EQ(model->block("shift").runTimeParamValues(0)[0], 3.141592653589793 / 2);

    // The twin runs the same steps with the tuned phase from the start, its
    // accumulators brought to the same values by the same two steps.
    OffsetSetup twin = square();
    twin.set(0, "[90 0 0 0]");
    auto reference = offsetModel(twin);
    ASSERT_EQ(runOffset(*reference, 2), "");
    // The accumulators depend on the frequency and not on the phase, so two steps under different
    // phases leave both models with the same sums. The third step can then differ only if the
    // tuned phase was not taken properly.
    EXPECT_EQ(reference->block("shift").dworkValues(0), w);
    ASSERT_EQ(runOffset(*model, 1), "");
    ASSERT_EQ(runOffset(*reference, 1), "");
    EXPECT_EQ(offsetOutput(*model), offsetOutput(*reference));
}

TEST(Tuning, AFrequencyOfTheSameShapeIsTakenFromTheNextStep) {
    auto model = offsetModel(square());
    ASSERT_EQ(runOffset(*model, 1), "");
    const std::vector<double> w = model->block("shift").dworkValues(0);
    ASSERT_EQ(tune(*model, 2, "[1 1 1 1]"), "");
    ASSERT_EQ(runOffset(*model, 1), "");
    const std::vector<double> after = model->block("shift").dworkValues(0);
    // Four rows at 1 Hz and 0.5 / 4 per row add 0.5 to each channel. The first step left 0.05 to
    // 0.2, so the sums end between 0.55 and 0.7 and no whole cycle is dropped that would upset the
    // comparison.
    for (size_t c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(after[c], w[c] + 1.0 * 0.5);
}

// Here index is the dialog parameter being tuned, 0 for the phase and 2 for the frequency, while
// the other one keeps its value.
struct ShapeRow {
    int index;
    const char* tuned;
    const char* expected;
};

// Five values clash with the four of the other parameter, and that is reported ahead of the change
// of shape. A scalar or a turned vector passes the comparison and is refused for no longer having
// its original shape. The last two rows cover an empty and a non-finite value.
TEST(Tuning, AValueOfAnotherShapeIsRefusedAndChangesNothing) {
    const ShapeRow rows[] = {
        {0, "[10; 20; 30; 40]", "comm:system:phaseOffTunedDimsChanged"},  // a row turned into a column
        {0, "[10 20 30 40 50]", "comm:system:phaseFreqVecLensDiffer"},
        {0, "5", "comm:system:phaseOffTunedDimsChanged"},
        {2, "[0.1; 0.2; 0.3; 0.4]", "comm:system:freqOffTunedDimsChanged"},
        {2, "[0.1 0.2 0.3 0.4 0.5]", "comm:system:phaseFreqVecLensDiffer"},
        {2, "0.5", "comm:system:freqOffTunedDimsChanged"},
        {0, "[]", "comm:system:phaseOffEmpty"},
        {2, "[0.1 Inf 0.3 0.4]", "velshared:system:paramCheckFailed"},
    };
    for (const ShapeRow& row : rows) {
        auto model = offsetModel(square());
        // The reference takes the same steps without the tuning attempt, so it shows what an
        // undisturbed model puts out.
        auto reference = offsetModel(square());
        ASSERT_EQ(runOffset(*model, 1), "");
        ASSERT_EQ(runOffset(*reference, 1), "");
        sim::Block& b = model->block("shift");
        const std::vector<double> phase = b.runTimeParamValues(0);
        const std::vector<double> freq = b.runTimeParamValues(1);
        const std::vector<double> w = b.dworkValues(0);
        EXPECT_EQ(tune(*model, row.index, row.tuned), row.expected) << row.tuned;
        EXPECT_EQ(b.runTimeParamValues(0), phase) << row.tuned;
        EXPECT_EQ(b.runTimeParamValues(1), freq) << row.tuned;
        EXPECT_EQ(b.dworkValues(0), w) << row.tuned;
        // One more step is run because a value that was partly taken might not show in the
        // parameters or accumulators read above, but would change the next output.
        ASSERT_EQ(runOffset(*model, 1), "") << row.tuned;
        ASSERT_EQ(runOffset(*reference, 1), "");
        EXPECT_EQ(offsetOutput(*model), offsetOutput(*reference)) << row.tuned;
    }
}

TEST(Tuning, AFailedPhaseConversionKeepsThePhaseAndTheFrequency) {
    auto model = offsetModel(square());
    ASSERT_EQ(runOffset(*model, 1), "");
    sim::Block& b = model->block("shift");
    const std::vector<double> phase = b.runTimeParamValues(0);
    const std::vector<double> freq = b.runTimeParamValues(1);
    {
        // The fault is confined to this block, so the step at the end of the test runs under
        // normal conditions.
        hostutil::faults::FaultScope scope;
        hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
        // The same frequency is accepted in the earlier test, so the refusal here comes from the
        // failed memory request. Neither stored parameter may change, although just the frequency
        // was tuned.
        EXPECT_EQ(tune(*model, 2, "[1 1 1 1]"), "dspshared:system:memoryAllocationFailed");
    }
    EXPECT_EQ(b.runTimeParamValues(0), phase);
    EXPECT_EQ(b.runTimeParamValues(1), freq);
    EXPECT_EQ(runOffset(*model, 1), "");
}

}  // namespace
