// The seeded random parity sweep of the fixed-point demodulator: M, output
// form and type, mapping, normalisation, input formats (narrow and wide,
// fraction lengths beyond the word and negative, the built-in integers),
// samples with the input's extremes among them, product and sum rules and
// lengths, every rounding mode, wrap and saturate, frame- and sample-based
// and variable-size input, several frames.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/host_services.h"
#include "pam_parity.h"
#include "random_parity_sweep.h"

namespace {

pamtest::Config drawPam(sweep::Draw& d)
{
    pamtest::Config c;
    c.M = d.pick({2, 4, 8, 16});
    c.form = d.between(1, 2);
    c.mapping = d.between(1, 2);
    c.normalisation = d.between(1, 3);
    c.norm = d.pick<std::string>({"2", "1", "0.5", "3.75", "0.0625"});
    // outputs that hold log2(M) bits (integers: and a sign bit)
    c.popup = c.form == 1 ? d.pick<std::string>({"2", "5", "6", "9", "10", "11"})
                          : d.pick<std::string>({"2", "5", "6", "7", "8", "9", "10"});
    const sweep::DrawnType in = d.inputType(true, {4, 8, 12, 16, 24, 32}, 4, 6, 4);
    c.inputType = in.dataType;
    c.productMode = d.between(1, 2);
    c.productWordLength = d.between(4, 48);
    c.roundingPopup = d.between(1, 7);
    c.overflowPopup = d.between(1, 2);
    c.sumMode = d.between(1, 3);
    c.sumWordLength = d.between(8, 48);
    c.oneDimensional = d.coin();
    if (d.between(0, 3) == 0) c.variableSizes = {pamtest::kFrame, d.between(0, pamtest::kFrame - 1), 1};
    c.name = "M " + std::to_string(c.M) + (c.form == 1 ? " bits" : " integers") + " popup " + c.popup + " mapping " +
             std::to_string(c.mapping) + " normalisation " + std::to_string(c.normalisation) + " = " + c.norm +
             ", input " + in.text() +
             ", product mode " +
             std::to_string(c.productMode) + " wl " + std::to_string(c.productWordLength) + ", rounding " +
             std::to_string(c.roundingPopup) + ", overflow " + std::to_string(c.overflowPopup) + ", sum mode " +
             std::to_string(c.sumMode) + " wl " + std::to_string(c.sumWordLength) +
             (c.oneDimensional ? ", sample-based" : ", frame-based") + (c.variableSizes.empty() ? "" : ", variable size");
    c.samples = pamtest::samplesFor(c);
    d.putExtremes(c.samples, in.format);
    return c;
}

TEST(PamRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<pamtest::Config>(
        126, 6, drawPam, [](const pamtest::Config& c) { return c.name; },
        [](const pamtest::Config& c) { return pamtest::parityOf(c); });
}

}  // namespace
