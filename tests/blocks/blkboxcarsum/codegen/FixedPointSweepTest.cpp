// The seeded random parity sweep of the fixed-point integrate-and-dump:
// period, offsets, dump or running sums, one-sample (multirate) and frame
// input of one or three channels, real and complex, input formats (signed
// and unsigned, narrow and wide, fraction lengths beyond the word and
// negative, the built-in integers), samples over the input's whole range
// with its extremes among them, accumulator and output formats by rule, as
// the input or from the dialog (64-bit accumulators one time in four),
// every rounding mode, wrap and saturate, several frames with a reset in
// mid-run; every unit compiles for the 32-bit targets.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callbackbridge/host_services.h"
#include "random_parity_sweep.h"

namespace {

using boxcar_test::BoxcarSetup;

struct BoxcarCase {
    BoxcarSetup setup;
    int solverMode = 0;
    int steps = 6;
    std::vector<double> re, im;  // the samples of every step
    std::string name;
};

BoxcarCase drawBoxcar(sweep::Draw& d)
{
    BoxcarCase c;
    BoxcarSetup& s = c.setup;
    s.N = d.between(2, 5);
    s.intermediate = d.coin();
    const bool oneSample = d.between(0, 2) == 0;
    s.rows = oneSample ? 1 : s.N * d.between(1, 2);
    s.channels = oneSample ? 1 : d.pick({1, 3});
    s.offset = s.channels == 3 && d.coin() ? "[" + std::to_string(d.between(0, 7)) + " 0 " + std::to_string(d.between(0, 7)) + "]"
                                           : std::to_string(d.between(0, 7));
    // a built-in integer one time in three; unsigned input is real
    const sweep::DrawnType in = d.inputType(d.between(0, 3) != 0, {4, 8, 12, 16, 24, 32}, 4, 4, 3);
    s.complex = in.format.isSigned && d.coin();
    s.dataType = in.dataType;
    // one time in four a 64-bit accumulator of the dialog's (the input has
    // at most 32 bits)
    const bool accum64 = d.between(0, 3) == 0;
    s.accumMode = accum64 ? 0 : d.pick({0, 2, 5});
    s.accumWordLength = accum64 ? 64 : d.between(2, 48);
    s.accumFracLength = d.between(-6, 40);
    s.outputMode = d.pick({0, 2, 4});
    s.outputWordLength = d.between(2, 40);
    s.outputFracLength = d.between(-6, 40);
    s.roundingPopup = d.between(1, 7);
    s.overflowPopup = d.between(1, 2);
    c.solverMode = oneSample ? d.between(1, 2) : 0;
    c.steps = oneSample ? 12 : 6;
    const size_t count = static_cast<size_t>((c.steps + 1) * s.rows * s.channels);
    for (auto* v : {&c.re, &c.im}) {
        for (size_t k = 0; k < count; ++k) v->push_back(d.valueOf(in.format));
        d.putExtremes(*v, in.format);
    }
    c.name = "N " + std::to_string(s.N) + " offset " + s.offset + (s.intermediate ? " running" : " dump") + ", " +
             std::to_string(s.rows) + " x " + std::to_string(s.channels) + (s.complex ? " complex " : " real ") +
             in.text() +
             ", accumulator mode " + std::to_string(s.accumMode) +
             " " + std::to_string(s.accumWordLength) + "/" + std::to_string(s.accumFracLength) + ", output mode " +
             std::to_string(s.outputMode) + " " + std::to_string(s.outputWordLength) + "/" +
             std::to_string(s.outputFracLength) + ", rounding " + std::to_string(s.roundingPopup) + ", overflow " +
             std::to_string(s.overflowPopup) + (oneSample ? ", solver mode " + std::to_string(c.solverMode) : "");
    return c;
}

emit::Difference boxcarParity(const BoxcarCase& c)
{
    auto model = boxcar_test::boxcarModel(c.setup, c.re, c.im);
    model->settings().solverMode = c.solverMode;
    emit::SimParity parity(*model, "box");
    if (c.setup.overflowPopup == 2) sweep::expectNoWrappedValueArithmetic(parity.source());
    // every format has at most 64 bits: the unit needs no 128-bit type and
    // compiles for the 32-bit targets
    EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
    emit::Difference d = parity.checkInitialization();
    if (!d.found) d = parity.run(c.steps / 2);
    if (!d.found) d = parity.reset();
    if (!d.found) d = parity.run(c.steps - c.steps / 2);
    return d;
}

TEST(BoxcarRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<BoxcarCase>(126, 6, drawBoxcar, [](const BoxcarCase& c) { return c.name; }, boxcarParity);
}

}  // namespace
