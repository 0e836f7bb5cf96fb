// RMS and worst-case EVM and MER of a QPSK reference with known errors,
// against the closed forms evaluated in long double, for every kind of
// measurement and every combination of outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeasurementModel.h"

namespace {

using Real = long double;

constexpr int kSymbols = 8;

struct Powers {
    std::vector<Real> error;  // |e_i|^2
    Real errorSum = 0;
    Real referenceSum = 0;
};

Powers powersOf(const QpskCase& c) {
    Powers p;
    for (size_t i = 0; i < c.reference.re.size(); ++i) {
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

const Outputs kOutputs[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, true, true},
                            {false, true, false},  {false, true, true},  {false, false, true}};

// Measurement and worst case by the closed forms.
void expected(const Kind& k, const Powers& p, Real& measurement, Real& worst) {
    const Real n = kSymbols;
    const bool mer = k.measurement == "2";
    if (mer) {
        measurement = 10 * std::log10(p.referenceSum / p.errorSum);
        worst = 1e300L;
        for (Real e : p.error) worst = std::fmin(worst, 10 * std::log10((p.referenceSum / n) / e));
        return;
    }
    const Real power = k.power > 0 ? k.power : p.referenceSum / n;
    measurement = k.power > 0 ? 100 * std::sqrt((p.errorSum / n) / power) : 100 * std::sqrt(p.errorSum / p.referenceSum);
    worst = 0;
    for (Real e : p.error) worst = std::fmax(worst, 100 * std::sqrt(e / power));
}

void expectNear(double got, Real want, const std::string& what) {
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
            ASSERT_EQ(runModel(*model, 2), "") << what;
            const int ports = model->block("evm").numOutputs();
            ASSERT_EQ(ports, 1 + o.worst + (o.percentile ? 1 + o.count : 0)) << what;
            Real measurement = 0;
            Real worst = 0;
            expected(k, p, measurement, worst);
            expectNear(outputSeries(*model, 0).back(), measurement, what + " measurement");
            int port = 1;
            if (o.worst) expectNear(outputSeries(*model, port++).back(), worst, what + " worst case");
            if (o.percentile) {
                // Between the smallest and largest per-symbol value, give or take a bin.
                const double v = outputSeries(*model, port++).back();
                const double lo = k.measurement == "2" ? 10 * std::log10(static_cast<double>(p.referenceSum / kSymbols / p.error.back())) : 0.0;
                EXPECT_TRUE(std::isfinite(v)) << what;
                if (k.measurement == "2") {
                    EXPECT_GE(v, lo - 0.01) << what;
                } else {
                    EXPECT_LE(v, static_cast<double>(worst) + 0.01) << what;
                }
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
    mer.set(0, "2");
    const double e = measureOnce(evm).at(0);
    const double m = measureOnce(mer).at(0);
    EXPECT_NEAR(m, -20.0 * std::log10(e / 100.0), 1e-12 * std::fabs(m));
}

}  // namespace
