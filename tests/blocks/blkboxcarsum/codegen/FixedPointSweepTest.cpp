// The seeded random parity sweep of the fixed-point integrate-and-dump:
// period, offsets, dump or running sums, one-sample (multirate) and frame
// input of one or three channels, real and complex, input formats (narrow
// and wide, fraction lengths beyond the word and negative), accumulator and
// output formats by rule or from the dialog, every rounding mode, wrap and
// saturate, several frames with a reset in mid-run.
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
    s.complex = d.coin();
    const int wl = d.pick({4, 8, 12, 16, 24, 32});
    const int fl = d.between(-4, wl + 4);
    s.dataType = sysobj::host::registerFixptType(true, wl, fl);
    s.accumMode = d.pick({0, 2, 5});
    s.accumWordLength = d.between(2, 48);
    s.accumFracLength = d.between(-6, 40);
    s.outputMode = d.pick({0, 2, 4});
    s.outputWordLength = d.between(2, 40);
    s.outputFracLength = d.between(-6, 40);
    s.roundingPopup = d.between(1, 7);
    s.overflowPopup = d.between(1, 2);
    c.solverMode = oneSample ? d.between(1, 2) : 0;
    c.steps = oneSample ? 12 : 6;
    c.name = "N " + std::to_string(s.N) + " offset " + s.offset + (s.intermediate ? " running" : " dump") + ", " +
             std::to_string(s.rows) + " x " + std::to_string(s.channels) + (s.complex ? " complex" : " real") + " sfix" +
             std::to_string(wl) + " fraction " + std::to_string(fl) + ", accumulator mode " + std::to_string(s.accumMode) +
             " " + std::to_string(s.accumWordLength) + "/" + std::to_string(s.accumFracLength) + ", output mode " +
             std::to_string(s.outputMode) + " " + std::to_string(s.outputWordLength) + "/" +
             std::to_string(s.outputFracLength) + ", rounding " + std::to_string(s.roundingPopup) + ", overflow " +
             std::to_string(s.overflowPopup) + (oneSample ? ", solver mode " + std::to_string(c.solverMode) : "");
    return c;
}

// Samples of the format's whole range: the setup's random multiples of 1/64
// in [-8, 8) scaled to it.
emit::Difference boxcarParity(const BoxcarCase& c)
{
    sysobj::host::DataTypeInfo info;
    sysobj::host::findDataType(c.setup.dataType, info);
    const double scale = std::ldexp(1.0, info.wordLength - 4 - info.fracLength);
    std::vector<double> re = boxcar_test::randomSamples(c.setup, c.steps + 1, 41);
    std::vector<double> im = boxcar_test::randomSamples(c.setup, c.steps + 1, 42);
    for (double& x : re) x *= scale;
    for (double& x : im) x *= scale;
    auto model = boxcar_test::boxcarModel(c.setup, re, im);
    model->settings().solverMode = c.solverMode;
    emit::SimParity parity(*model, "box");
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
