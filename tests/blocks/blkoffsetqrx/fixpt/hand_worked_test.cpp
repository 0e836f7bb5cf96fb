// The hand-worked decisions of the fixed-point path in one table, for int16
// and a signed 16-bit type with 8 fraction bits: the sign cases, zero sums,
// the first symbol after initialisation, and an 8-bit accumulator that
// wraps or saturates; then every output container.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "fixpt_support.h"

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;

struct Row {
    std::string name;
    OqpskParams params;
    std::vector<C> samples;
    int frameSize;
    std::vector<double> expected;
};

OqpskParams offset(double phi) { return OqpskParams().set(1, exactLiteral(phi)); }
OqpskParams integers(double phi) { return offset(phi).set(0, "2"); }
// An 8-bit accumulator with no fraction bits (the mapping input follows it).
OqpskParams accumulator8(int overflowPopup) {
    return OqpskParams().set(9, "3").set(10, "8").set(11, "0").set(6, std::to_string(overflowPopup));
}

const std::vector<C> kZeroSums = {C(1, 0), C(-1, 0), C(0, 0), C(0, 0)};

std::vector<Row> rows() {
    return {
        // Symbol 0 from zeroed held samples: I = 0, Q = Im x[0] = 0.
        // Symbol 1: I = -1 - 2 = -3, Q = 1 + 1 = 2: integer 2, bits 1, 0.
        {"offset 0, I = -3, Q = 2: integer", integers(0), {C(-1, 0), C(-2, 1), C(0, 1), C(0, 0)}, 4, {0, 2}},
        {"offset 0, I = -3, Q = 2: bits", offset(0), {C(-1, 0), C(-2, 1), C(0, 1), C(0, 0)}, 4, {0, 0, 1, 0}},
        // pi/2: first bit Q < 0, second I > 0.
        {"pi/2, I and Q > 0", integers(kPi / 2), {C(1, 0), C(1, 1), C(0, 1), C(0, 0)}, 4, {0, 1}},
        {"pi/2, I and Q < 0", integers(kPi / 2), {C(-1, 0), C(-1, -1), C(0, -1), C(0, 0)}, 4, {0, 2}},
        // I = 1 - 1 = 0 and Q = 0: bit 0 in every sign test and derotated.
        {"zero sums, offset 0", offset(0), kZeroSums, 4, {0, 0, 0, 0}},
        {"zero sums, pi/2", offset(kPi / 2), kZeroSums, 4, {0, 0, 0, 0}},
        {"zero sums, pi", offset(kPi), kZeroSums, 4, {0, 0, 0, 0}},
        {"zero sums, 3 pi/2", offset(3 * kPi / 2), kZeroSums, 4, {0, 0, 0, 0}},
        {"zero sums, 0.1", offset(0.1), kZeroSums, 4, {0, 0, 0, 0}},
        // The first symbol: I = 0 + 0, Q = 0 + Im x[0] = -1.
        {"first symbol reads Im x[0]", {}, {C(5, -1), C(5, 3)}, 2, {0, 1}},
        // I = 100 + 100 = 200 in 8 bits: wrapped -56 (first bit 1),
        // saturated 127 (first bit 0).
        {"8-bit accumulator wraps", accumulator8(1), {C(100, 0), C(100, 0), C(0, 0), C(0, 0)}, 4, {0, 0, 1, 0}},
        {"8-bit accumulator saturates", accumulator8(2), {C(100, 0), C(100, 0), C(0, 0), C(0, 0)}, 4, {0, 0, 0, 0}},
        // I = -100 - 100 = -200: wrapped 56 (first bit 0), saturated -128.
        {"8-bit accumulator wraps below", accumulator8(1), {C(-100, 0), C(-100, 0), C(0, 0), C(0, 0)}, 4,
         {0, 0, 0, 0}},
        {"8-bit accumulator saturates below", accumulator8(2), {C(-100, 0), C(-100, 0), C(0, 0), C(0, 0)}, 4,
         {0, 0, 1, 0}},
    };
}

class HandWorked : public ::testing::TestWithParam<int> {};

TEST_P(HandWorked, Int16AndSignedFixedPoint) {
    const Row row = rows()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(row.name);
    for (const FixInput& in : {int16Input(), sfix16En8()}) {
        SCOPED_TRACE(in.name);
        const int steps = static_cast<int>(row.samples.size()) / row.frameSize;
        const OqpskRun run = runOqpskModel(row.params, row.samples, row.frameSize, true, steps, in.id);
        ASSERT_EQ(run.error, "");
        EXPECT_EQ(run.out, row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HandWorked, ::testing::Range(0, static_cast<int>(rows().size())));

// Every output type of the dialog: the integer containers and boolean
// (through the uint8 instance) on int16 input; double and single, which a
// fixed-point input cannot drive, on a double input with logging on.
TEST(HandWorkedOutputs, EveryContainerWritesTheSameDecisions) {
    const std::vector<C> x = {C(-1, 0), C(-2, 1), C(0, 1), C(0, 0)};
    for (int popup = 3; popup <= 11; ++popup) {
        SCOPED_TRACE(popup);
        const int inputType = popup <= 4 ? 0 : 4;
        const OqpskRun bits =
            runOqpskModel(offset(0).set(3, std::to_string(popup)), x, 4, true, 1, inputType, 0, 1);
        ASSERT_EQ(bits.error, "");
        EXPECT_EQ(bits.out, (std::vector<double>{0, 0, 1, 0}));
        if (popup <= 10) {
            const OqpskRun ints =
                runOqpskModel(integers(0).set(4, std::to_string(popup)), x, 4, true, 1, inputType, 0, 1);
            ASSERT_EQ(ints.error, "");
            EXPECT_EQ(ints.out, (std::vector<double>{0, 2}));
        }
    }
}

}  // namespace

namespace {

// Multirate through the callbacks, each hit its own task: two input hits
// give one decision, and an output hit between them writes the stored one
// again.
TEST(HandWorkedMultirate, TwoInputHitsGiveOneDecision) {
    for (const char* form : {"1", "2"}) {
        SCOPED_TRACE(form);
        OqpskDemodBlock b(OqpskParams().set(0, form).set(2, "2"));
        b.settings().solverMode = 1;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, 4), "");
        ASSERT_EQ(b.proposeInputDims(0, {1, 1}), "");
        b.record().rates.resize(2);
        b.record().rates[1].taskId = 1;
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        b.record().multitasking = true;
        b.record().inputs[0].sampleTimeIndex = 0;
        b.record().outputs[0].sampleTimeIndex = 1;
        ASSERT_EQ(b.call("mdlStart"), "");
        ASSERT_EQ(b.call("mdlInitializeConditions"), "");
        auto* x = b.inputData<std::int16_t>(0);
        const auto input = [&](std::int16_t re, std::int16_t im) {
            x[0] = re;
            x[1] = im;
            ASSERT_EQ(b.outputs(0), "");
        };
        const auto output = [&]() {
            EXPECT_EQ(b.outputs(1), "");
            const auto* y = b.outputData<std::uint8_t>(0);
            return form[0] == '1' ? std::vector<double>{double(y[0]), double(y[1])} : std::vector<double>{double(y[0])};
        };
        const bool bits = form[0] == '1';
        input(0, -5);  // closes the first symbol: I = 0, Q = -5
        EXPECT_EQ(output(), bits ? std::vector<double>({0, 1}) : std::vector<double>({1}));
        input(-4, 7);  // opens the next one
        EXPECT_EQ(output(), bits ? std::vector<double>({0, 1}) : std::vector<double>({1}));
        input(-4, 1);  // closes it: I = 0 - 4, Q = 7 + 1
        EXPECT_EQ(output(), bits ? std::vector<double>({1, 0}) : std::vector<double>({2}));
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

}  // namespace
