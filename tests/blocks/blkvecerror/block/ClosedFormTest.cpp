// RMS and worst-case EVM and MER of a QPSK reference with known errors,
// against the closed forms evaluated in long double, for every kind of
// measurement and every combination of outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MeasurementModel.h"

namespace {

using Real = long double;

// Compares the block's outputs with values worked out independently from the same symbols. The
// error and reference powers are summed once, then every kind of measurement is run with every
// listed set of optional outputs, and the closed forms supply the expected figures. The outputs
// are read by a running port number, since a disabled output leaves no gap. A last test ties the
// two measurements to each other instead of to a closed form.
constexpr int kSymbols = 8;

struct Powers {
    std::vector<Real> error;  // |e_i|^2
    Real errorSum = 0;
    Real referenceSum = 0;
};

Powers powersOf(const QpskCase& c) {
    Powers p;
    for (size_t i = 0; i < c.reference.re.size(); ++i) {
        // The cast comes before the subtraction, so the difference is taken in long double and not
        // rounded to double first.
        const Real dre = static_cast<Real>(c.received.re[i]) - c.reference.re[i];
        const Real dim = static_cast<Real>(c.received.im[i]) - c.reference.im[i];
        const Real rre = c.reference.re[i];
        const Real rim = c.reference.im[i];
        p.error.push_back(dre * dre + dim * dim);
        p.errorSum += dre * dre + dim * dim;
        p.referenceSum += rre * rre + rim * rim;
    }
    return p;
}

// The two strings are the literals for dialog parameters 0 and 1. A nonzero power must equal the
// literal the test sets for parameter 2 or 3, here 0.9 and 1.1.
struct Kind {
    const char* name;
    std::string measurement;
    std::string normalization;
    Real power;  // 0: by the reference signal
};

const Kind kKinds[] = {
    {"evmByReference", "1", "1", 0},
    {"evmByAveragePower", "1", "2", 0.9L},
    {"evmByPeakPower", "1", "3", 1.1L},
    {"mer", "2", "1", 0},
};

struct Outputs {
    bool worst, percentile, count;
};

// The last set asks for the symbol count without the percentile, which must add no output.
const Outputs kOutputs[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, true, true},
                            {false, true, false},  {false, true, true},  {false, false, true}};

struct Expected {
    Real measurement = 0;
    Real worst = 0;
    std::vector<double> perSymbol;  // ascending
};

// Measurement, per-symbol values and worst case by the closed forms.
Expected expected(const Kind& k, const Powers& p) {
    const Real n = kSymbols;
    Expected x;
    if (k.measurement == "2") {
        x.measurement = 10 * std::log10(p.referenceSum / p.errorSum);
        // The mean reference power over this symbol's own error power. With unit reference power,
        // symbol 0 has an error of 0.05 and gives 10 log10(1 / 0.0025), about 26.02 dB.
        for (Real e : p.error) x.perSymbol.push_back(static_cast<double>(10 * std::log10((p.referenceSum / n) / e)));
    } else {
        const Real power = k.power > 0 ? k.power : p.referenceSum / n;
        // By reference, the symbol count cancels out of the ratio. The eight errors of 0.05 to
        // 0.12 sum to 0.062 in power, against 8 for the reference, so the EVM is about 8.80 %.
        x.measurement = k.power > 0 ? 100 * std::sqrt((p.errorSum / n) / power)
                                    : 100 * std::sqrt(p.errorSum / p.referenceSum);
        for (Real e : p.error) x.perSymbol.push_back(static_cast<double>(100 * std::sqrt(e / power)));
    }
    std::sort(x.perSymbol.begin(), x.perSymbol.end());
    // Relies on the sort above: the worst MER is the smallest value, the worst EVM the largest.
    x.worst = k.measurement == "2" ? x.perSymbol.front() : x.perSymbol.back();
    return x;
}

void expectNear(double got, Real want, const std::string& what) {
    // The tolerance is relative, so an expected value of zero would demand an exact match.
    EXPECT_NEAR(got, static_cast<double>(want), 1e-12 * std::fabs(static_cast<double>(want))) << what;
}

TEST(MeasurementClosedForm, everyKindAndOutputCombination) {
    const QpskCase c = qpskWithErrors(kSymbols);
    const Powers p = powersOf(c);
    for (const Kind& k : kKinds) {
        for (const Outputs& o : kOutputs) {
            MeasurementSetup s;
            s.reference = c.reference;
            s.received = c.received;
            s.frame = kSymbols;
            s.set(0, k.measurement).set(1, k.normalization).set(2, "0.9").set(3, "1.1");
            s.set(4, o.worst ? "1" : "0").set(5, o.percentile ? "1" : "0").set(6, "50").set(7, o.count ? "1" : "0");
            const std::string what = std::string(k.name) + " worst " + std::to_string(o.worst) + " percentile " +
                                     std::to_string(o.percentile) + " count " + std::to_string(o.count);
            auto model = measurementModel(s);
            // The sources repeat the same frame in the second step, so the last measurement still
            // matches one frame while the symbol count doubles.
            ASSERT_EQ(runModel(*model, 2), "") << what;
            const int ports = model->block("evm").numOutputs();
            // The count matters only with the percentile: all three switches give 4 ports, the
            // count alone gives 1.
            ASSERT_EQ(ports, 1 + o.worst + (o.percentile ? 1 + o.count : 0)) << what;
            const Expected x = expected(k, p);
            expectNear(outputSeries(*model, 0).back(), x.measurement, what + " measurement");
            int port = 1;
            if (o.worst) {
                const double got = outputSeries(*model, port++).back();
                EXPECT_NEAR(got, x.worst, 1e-12 * std::fabs(x.worst)) << what << " worst case";
            }
            if (o.percentile) {
                // The median of eight distinct values (each counted twice):
                // between the fourth and the fifth, give or take a bin.
                const double median = outputSeries(*model, port++).back();
                // For EVM by reference these neighbours are 8 % and 9 %, so the median may lie
                // from 7.99 to 9.01.
                EXPECT_GE(median, x.perSymbol[3] - 0.01) << what;
                EXPECT_LE(median, x.perSymbol[4] + 0.01) << what;
            }
            if (o.percentile && o.count) {
                EXPECT_EQ(outputSeries(*model, port++), (std::vector<double>{8.0, 16.0})) << what;
            }
        }
    }
}

// With the reference normalisation, MER = -20 log10(EVM / 100).
TEST(MeasurementClosedForm, merIsTheEvmByReferenceInDecibels) {
    const QpskCase c = qpskWithErrors(kSymbols);
    MeasurementSetup evm;
    evm.reference = c.reference;
    evm.received = c.received;
    MeasurementSetup mer = evm;
    // Only the measurement changes, so both runs see the same symbols. The expected pair is about
    // 8.80 % and 21.11 dB.
    mer.set(0, "2");
    const double e = measureOnce(evm).at(0);
    const double m = measureOnce(mer).at(0);
    EXPECT_NEAR(m, -20.0 * std::log10(e / 100.0), 1e-12 * std::fabs(m));
}

}  // namespace
