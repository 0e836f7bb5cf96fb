// The seeded random parity sweep of the error rate over integer and
// fixed-point data: every built-in integer and signed and unsigned fixed
// point up to 32 bits (fraction lengths beyond the word and negative), real
// and complex, frame widths (scalar Tx or Rx too), delays, whole frames or
// selected positions, Tx and Rx samples mostly equal, the format's extremes
// among both.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ErrorRateModel.h"
#include "random_parity_sweep.h"

namespace {

struct ErrorRateCase {
    ErrorRateSetup setup;
    std::string name;
};

ErrorRateCase drawErrorRate(sweep::Draw& d)
{
    ErrorRateCase c;
    ErrorRateSetup& s = c.setup;
    const sweep::DrawnType type = d.inputType(d.coin(), {2, 5, 8, 12, 16, 24, 31, 32}, 4, 4, 2);
    const sweep::Format& f = type.format;
    s.dataType = type.dataType;
    s.complex = d.coin();
    const int width = d.between(1, 6);
    s.txFrame = s.rxFrame = width;
    if (width > 1 && d.between(0, 3) == 0) (d.coin() ? s.txFrame : s.rxFrame) = 1;
    s.set(0, std::to_string(d.between(0, 3))).set(1, std::to_string(d.between(0, 2)));
    if (d.coin() && s.txFrame == s.rxFrame) {
        std::string positions = "[";
        for (int k = d.between(1, 3); k > 0; --k) positions += std::to_string(d.between(0, width)) + (k > 1 ? " " : "");
        s.set(2, "2").set(3, positions + "]");
    }
    const int samples = 6 * std::max(s.txFrame, s.rxFrame);
    for (auto* v : {&s.tx, &s.txIm}) {
        for (int k = 0; k < samples; ++k) v->push_back(d.valueOf(f, 3));
    }
    s.rx = s.tx;
    s.rxIm = s.txIm;
    for (auto* v : {&s.rx, &s.rxIm}) {
        for (double& x : *v) {
            if (d.between(0, 3) == 0) x = d.valueOf(f, 3);
        }
        d.putExtremes(*v, f);
    }
    if (!s.complex) {
        s.txIm.clear();
        s.rxIm.clear();
    }
    c.name = type.text() + (s.complex ? " complex" : " real") + ", Tx " + std::to_string(s.txFrame) + ", Rx " +
             std::to_string(s.rxFrame) + ", delays " + s.params[0] + " and " + s.params[1] + ", mode " + s.params[2] +
             " " + s.params[3];
    return c;
}

TEST(ErrorRateRandomParitySweep, IntegerAndFixedPointDataEqualTheSimulation)
{
    sweep::run<ErrorRateCase>(
        126, 4, drawErrorRate, [](const ErrorRateCase& c) { return c.name; },
        [](const ErrorRateCase& c) {
            auto model = errorRateModel(c.setup);
            return sweep::initializedParity(*model, "ber", 6);
        });
}

}  // namespace
