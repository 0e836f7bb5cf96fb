// The seeded random parity sweep of the fixed-point demodulator: output form
// and type, phase offsets, input formats (narrow and wide, fraction lengths
// beyond the word and negative, built-in integers), samples over the input's
// whole range with its extremes among them, every rounding mode, wrap
// and saturate, the sine/cosine length, accumulator and mapping-input formats
// by rule or from the dialog (negative fraction lengths too), single-rate
// frames and multirate samples in single-tasking and multitasking, a reset
// in mid-run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "oqpsk_parity.h"
#include "random_parity_sweep.h"

namespace {

oqpsktest::Config drawOqpsk(sweep::Draw& d)
{
    oqpsktest::Config c;
    c.form = d.between(1, 2);
    c.phase = d.pick({0.0, M_PI / 4, M_PI / 2, M_PI, 0.3, -2.0, 1.0});
    c.popup = c.form == 1 ? d.pick<std::string>({"1", "5", "6", "11"}) : d.pick<std::string>({"6", "8", "9"});
    const sweep::DrawnType in = d.inputType(true, {4, 8, 12, 16, 24, 32}, 3, 4, 3);
    c.inputType = in.dataType;
    c.multirate = d.between(0, 2) == 0;
    c.solverMode = c.multirate ? d.between(1, 2) : 0;
    c.rounding = d.between(1, 7);
    c.overflow = d.between(1, 2);
    c.sinCosMode = d.between(1, 2);
    c.sinCosWl = d.between(4, 32);
    c.accumMode = d.between(1, 3);
    c.accumWl = d.between(6, 64);
    c.accumFl = d.between(-4, 40);
    c.mappingMode = d.between(1, 2);
    c.mappingWl = d.between(4, 48);
    c.mappingFl = d.between(-4, 30);
    // the samples of every step: over the whole range, the extremes among them
    for (int k = 0; k < 32; ++k) c.samples.emplace_back(d.valueOf(in.format), d.valueOf(in.format));
    d.putExtremes(c.samples, in.format);
    c.name = std::string(c.form == 1 ? "bits" : "integers") + " popup " + c.popup + " phase " + std::to_string(c.phase) +
             ", input " + in.text() +
             (c.multirate ? ", multirate, solver mode " + std::to_string(c.solverMode) : "") +
             ", rounding " + std::to_string(c.rounding) + ", overflow " + std::to_string(c.overflow) + ", sine/cosine " +
             std::to_string(c.sinCosMode) + "/" + std::to_string(c.sinCosWl) + ", accumulator " +
             std::to_string(c.accumMode) + "/" + std::to_string(c.accumWl) + "/" + std::to_string(c.accumFl) +
             ", mapping input " + std::to_string(c.mappingMode) + "/" + std::to_string(c.mappingWl) + "/" +
             std::to_string(c.mappingFl);
    return c;
}

TEST(OqpskRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<oqpsktest::Config>(
        126, 6, drawOqpsk, [](const oqpsktest::Config& c) { return c.name; },
        [](const oqpsktest::Config& c) { return oqpsktest::parityOf(c, c.multirate ? 16 : 4); });
}

}  // namespace
