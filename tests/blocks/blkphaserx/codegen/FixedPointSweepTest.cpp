// The seeded random parity sweep of the fixed-point hard decisions: M of 2,
// 4 and 8, output form and type, mapping, phase offsets (on the axes and
// off them), input formats (narrow and wide, fraction lengths beyond the word
// and negative, built-in integers), samples on the axes and decision
// boundaries with the format's extremes among them, the sine/cosine word
// length, fixed and variable-size frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "psk_parity.h"
#include "random_parity_sweep.h"

namespace {

psktest::Config drawPsk(sweep::Draw& d)
{
    psktest::Config c;
    c.M = d.pick({2, 4, 8});
    c.form = d.between(1, 2);
    c.mapping = d.between(1, 3);
    c.phase = d.pick({0.0, M_PI / c.M, M_PI / 2, M_PI, 3 * M_PI / 2, 0.3, -1.1, 2.5});
    c.popup = c.form == 1 ? d.pick<std::string>({"5", "6", "7", "8", "9", "10", "11"})
                          : d.pick<std::string>({"5", "6", "7", "8", "9", "10"});
    const sweep::DrawnType in = d.inputType(true, {3, 6, 8, 12, 16, 24, 32}, 3, 4, 4);
    const int wl = in.format.wordLength, fl = in.format.fractionLength;
    c.inputType = in.dataType;
    // samples up to about the format's largest value
    c.scale = std::ldexp(d.pick({0.25, 0.6, 0.9}), wl - 1 - fl);
    c.sinCosMode = d.between(1, 2);
    if (d.between(0, 3) == 0) c.variableSizes = {psktest::kFrame, d.between(0, psktest::kFrame - 1), 1};
    c.name = std::to_string(c.M) + "-PSK " + (c.form == 1 ? "bits" : "integers") + " popup " + c.popup + " mapping " +
             std::to_string(c.mapping) + " phase " + std::to_string(c.phase) + ", input " +
             in.text() +
             ", scale " + std::to_string(c.scale) + ", sine/cosine mode " + std::to_string(c.sinCosMode) +
             (c.variableSizes.empty() ? "" : ", variable size");
    // the format's extremes among the drawn samples, in both parts
    c.samples = psktest::samplesFor(c);
    d.putExtremes(c.samples, in.format);
    return c;
}

TEST(PskRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<psktest::Config>(
        126, 6, drawPsk, [](const psktest::Config& c) { return c.name; },
        [](const psktest::Config& c) { return psktest::parityOf(c); });
}

}  // namespace
