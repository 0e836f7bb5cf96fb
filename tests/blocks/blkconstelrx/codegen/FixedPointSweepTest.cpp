// The seeded random parity sweep of the fixed-point demodulator: hard
// decisions and approximate ratios, constellations scaled to the input's
// format (points at its extremes now and then), input formats (narrow and
// wide, fraction lengths beyond the word and negative, built-in integers),
// samples with the format's extremes among them, each intermediate by its
// rule or from
// the dialog at random lengths, every rounding mode, wrap and saturate,
// variance from the dialog or the port, fixed and variable-size frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "qam_parity.h"
#include "random_parity_sweep.h"

namespace {

qamtest::Config drawQam(sweep::Draw& d)
{
    qamtest::Config c;
    c.decision = d.coin() ? 1 : 3;
    const int M = c.decision == 1 ? d.pick({2, 4, 5, 8, 16}) : d.pick({2, 4, 16});
    c.form = c.decision == 3 ? 1 : d.between(1, 2);
    const sweep::DrawnType in = d.inputType(true, {6, 8, 12, 16, 20, 32}, 3, 4, 4);
    const int wl = in.format.wordLength, fl = in.format.fractionLength;
    c.inputType = in.dataType;
    // points and samples within the input's range (the samples up to 1.5 times the points)
    const double range = std::ldexp(1.0, wl - 1 - fl);
    const double r = range * d.pick({0.1, 0.3, 0.6});
    c.points = qamtest::randomPoints(M, r, static_cast<unsigned>(d.between(1, 1000)));
    const std::vector<double> ends = sweep::extremesOf(in.format);
    const bool extremePoints = d.coin();
    if (extremePoints) {
        c.points[0] = {ends[0], ends[1]};
        c.points[1] = {ends[2], ends[3]};
    }
    c.scale = r * 1.5;
    if (c.decision == 1) {
        c.popup = c.form == 1 ? d.pick<std::string>({"6", "9", "11"}) : d.pick<std::string>({"5", "6", "8", "9", "10"});
    } else {
        c.varianceSource = d.between(1, 2);
        c.variance = d.pick({0.5, 0.125, 3.0});
        // port variances positive in the input's format (the generated
        // quotient does not test the variance, as the block's page says)
        const double lsb = std::ldexp(1.0, -fl);
        c.portVariances.clear();
        for (double f : {0.01, 0.05, 0.3}) c.portVariances.push_back(std::max(lsb, std::round(range * f / lsb) * lsb));
    }
    std::string modes;
    c.settings[8] = std::to_string(d.between(1, 7));
    c.settings[9] = std::to_string(d.between(1, 2));
    // mode 2 (from the dialog) at random lengths, or the internal rule
    // (the block takes positive fraction lengths of its dialog only)
    auto format = [&](int modeIndex, bool withFraction, int lo, int hi) {
        if (d.coin()) return;
        c.settings[modeIndex] = "2";
        c.settings[modeIndex + 1] = std::to_string(d.between(lo, hi));
        if (withFraction) c.settings[modeIndex + 2] = std::to_string(d.between(1, 40));
    };
    format(10, false, 4, 24);  // constellation
    format(12, true, 6, 48);   // accumulator 1
    format(15, true, 6, 48);   // product input
    format(18, true, 8, 64);   // product output
    format(21, true, 8, 64);   // accumulator 2
    if (c.decision == 3) {
        format(24, true, 8, 64);  // accumulator 3
        format(27, true, 8, 48);  // noise scaling input
        if (d.coin()) {
            c.settings[30] = std::to_string(d.between(2, 3));  // inverse noise variance
            c.settings[31] = std::to_string(d.between(8, 40));
            c.settings[32] = std::to_string(d.between(1, 30));
        }
        format(33, true, 8, 48);  // output
    }
    if (d.between(0, 3) == 0) c.variableSizes = {qamtest::kFrame, d.between(0, qamtest::kFrame - 1), 1};
    for (const auto& [index, value] : c.settings) modes += " p" + std::to_string(index) + "=" + value;
    c.name = "M " + std::to_string(M) + (c.decision == 1 ? " hard" : " approximate ratios, variance source " +
                                                                          std::to_string(c.varianceSource)) +
             (c.form == 1 ? " bits" : " integers") + " popup " + c.popup + ", input " +
             in.text() +
             ", point radius " + std::to_string(r) + (extremePoints ? " with points at the extremes" : "") + "," + modes +
             (c.variableSizes.empty() ? "" : ", variable size");
    // the format's extremes among the drawn samples, in both parts
    c.samples = qamtest::samplesFor(c);
    d.putExtremes(c.samples, in.format);
    return c;
}

TEST(QamRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<qamtest::Config>(
        126, 6, drawQam, [](const qamtest::Config& c) { return c.name; },
        [](const qamtest::Config& c) { return qamtest::parityOf(c); });
}

}  // namespace
