// The fixed-point approximate ratio through the block: equal to the
// floating-point ratio where every length is generous and the scaling is
// exact; within its quantisation bound where the distances round; signs,
// positions and a zero port variance; the tuned dialog variance; starts that
// stop part-way; the merged logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt_llr_harness.h"
#include "hostutil/FaultInjection.h"
#include "libyx/literal.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"
#include "soft_harness.h"
#include "velnumeric/FixptLog.h"

namespace {

using Cplx = std::complex<double>;

int sfix16En12() { return sysobj::host::registerFixptType(true, 16, 12); }

std::vector<Cplx> squareQam(int side) {
    std::vector<Cplx> c;
    for (int i = 0; i < side; ++i)
        for (int q = 0; q < side; ++q) c.emplace_back(2 * i - side + 1, 2 * q - side + 1);
    return c;
}

// n random sfix16_En12 symbols and their real values.
std::vector<StoredPoint> randomSymbols(int n, std::mt19937& rng, std::vector<Cplx>& values) {
    std::uniform_int_distribution<int> u(-32768, 32767);
    std::vector<StoredPoint> x;
    values.clear();
    for (int i = 0; i < n; ++i) {
        x.push_back({u(rng), u(rng)});
        values.emplace_back(std::ldexp(static_cast<double>(x.back().re), -12),
                            std::ldexp(static_cast<double>(x.back().im), -12));
    }
    return x;
}

// The floating-point block's approximate ratio on the same real values.
std::vector<double> floatingRatio(const std::vector<Cplx>& points, bool fromPort, double variance,
                                  const std::vector<Cplx>& values) {
    SoftDemod d(softParams(points, 3, fromPort, variance), 0, static_cast<int>(values.size()));
    EXPECT_EQ(d.setupError(), "");
    EXPECT_EQ(d.step(values, variance), "");
    return d.output();
}

// With the internal rules every length holds its values exactly (16-bit
// input with 12 fraction bits, integer points up to 7), and 1/σ² = 4 or 2
// is exact in the inverse's 16 bits and for the port's quotient: the
// fixed-point ratio is the floating-point one to the bit.
TEST(QamDemodFixptLlr, GenerousLengthsEqualTheFloatingPointRatio) {
    std::mt19937 rng(11);
    for (int side : {4, 8}) {
        const std::vector<Cplx> points = squareQam(side);
        for (bool fromPort : {false, true}) {
            for (double variance : {0.25, 0.5}) {
                std::vector<Cplx> values;
                const std::vector<StoredPoint> x = randomSymbols(40, rng, values);
                FixptLlrDemod d(softParams(points, 3, fromPort, variance), sfix16En12(), 40,
                                fromPort ? sfix16En12() : -1);
                ASSERT_EQ(d.setupError(), "") << side << fromPort;
                ASSERT_EQ(d.step(x, std::lround(variance * 4096)), "");
                EXPECT_EQ(d.output(), floatingRatio(points, fromPort, variance, values))
                    << side << " " << fromPort << " " << variance;
            }
        }
    }
}

// Accumulator 2 with 4 fraction bits: each part of a distance rounds by
// less than one step, so a distance, its set's minimum, and the difference
// of the two minima err by less than 2, 2 and 4 steps; the ratio then errs
// by less than 4 steps times 1/σ² (the quantised inverse or the port's
// variance), plus the inverse's own error times the distance difference,
// plus one output step. Every rounding popup.
TEST(QamDemodFixptLlr, RoundedDistancesStayWithinTheQuantisationBound) {
    std::mt19937 rng(3);
    const std::vector<Cplx> points = graySquare16();
    const double acc2Step = 1.0 / 16, outStep = 1.0 / 64;
    for (int rounding = 1; rounding <= 7; ++rounding) {
        for (bool fromPort : {false, true}) {
            const double variance = 0.3;
            const std::int64_t storedVariance = std::lround(variance * 4096);
            const double portVariance = std::ldexp(static_cast<double>(storedVariance), -12);
            QamDemodParams p = softParams(points, 3, fromPort, variance);
            p.set(8, std::to_string(rounding)).set(9, "2");
            p.set(21, "2").set(22, "20").set(23, "4");
            p.set(33, "2").set(34, "24").set(35, "6");
            std::vector<Cplx> values;
            const std::vector<StoredPoint> x = randomSymbols(60, rng, values);
            FixptLlrDemod d(p, sfix16En12(), 60, fromPort ? sfix16En12() : -1);
            ASSERT_EQ(d.setupError(), "");
            ASSERT_EQ(d.step(x, storedVariance), "");
            const std::vector<double> fixed = d.output();
            const double reference = fromPort ? portVariance : variance;
            const std::vector<double> floating = floatingRatio(points, fromPort, reference, values);
            // 1/0.3 in 16 bits with best precision (13 fraction bits): within
            // one step
            const double inverseError = fromPort ? 0.0 : 1.0 / 8192;
            const double inverse = fromPort ? 1 / portVariance : 1 / variance + inverseError;
            ASSERT_EQ(fixed.size(), floating.size());
            for (std::size_t i = 0; i < fixed.size(); ++i) {
                const double difference = floating[i] * reference;
                const double bound = 4 * acc2Step * inverse + std::fabs(difference) * inverseError + outStep;
                EXPECT_LE(std::fabs(fixed[i] - floating[i]), bound) << rounding << fromPort << " " << i;
            }
        }
    }
}

// QPSK at 1, i, -1, -i: symbol 1 sits on point 0 (bits 00), every distance
// to a 1-set is 2 and to the 0-set 0, so both ratios are +2/σ²; symbol -i
// on point 3 (bits 11) gives -2/σ² twice, formed as a signed difference of
// unsigned distances. Bit b of symbol s lands at 2s + b.
TEST(QamDemodFixptLlr, SignsAndPositions) {
    const std::vector<Cplx> qpsk = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (bool fromPort : {false, true}) {
        // int16 input; the int16 port holds no 0.5, so its variance is 1
        FixptLlrDemod d(softParams(qpsk, 3, fromPort, 0.5), 4, 2, fromPort ? 4 : -1);
        ASSERT_EQ(d.setupError(), "");
        ASSERT_EQ(d.step({{1, 0}, {0, -1}}, 1), "");
        EXPECT_EQ(d.output(), fromPort ? (std::vector<double>{2, 2, -2, -2}) : (std::vector<double>{4, 4, -4, -4}));
    }
}

// Only element 0 of the port is read; a variance that is not positive ends
// the step before any output is written, and the next good one runs.
TEST(QamDemodFixptLlr, ANonPositivePortVarianceLeavesTheOutputUntouched) {
    FixptLlrDemod d(softParams(graySquare16(), 3, true), sfix16En12(), 3, sfix16En12());
    ASSERT_EQ(d.setupError(), "");
    const std::vector<StoredPoint> first = {{4096, -8192}, {100, 7000}, {-12000, 3}};
    ASSERT_EQ(d.step(first, 4096), "");
    const std::vector<double> good = d.output();
    for (std::int64_t bad : {0, -1, -4096}) {
        EXPECT_EQ(d.step({{-4096, 8192}, {0, 0}, {5, 5}}, bad), "comm:system:noiseVarNotRealPosScl") << bad;
        EXPECT_EQ(d.output(), good);
        d.block().clearMessages();
    }
    ASSERT_EQ(d.step(first, 2048), "");
    const std::vector<double> halved = d.output();
    for (std::size_t i = 0; i < good.size(); ++i) EXPECT_EQ(halved[i], 2 * good[i]) << i;
}

sim::Model& addDemod(sim::Model& model, const QamDemodParams& p) {
    sim::SourceSpec src;
    src.complex = true;
    src.dataType = sfix16En12();
    src.frameSize = 3;
    src.frameBased = true;
    src.constant = true;
    src.re = {0.5, -2.75, 1.25};
    src.im = {1.5, 0.25, -3.0};
    model.addSource("src", src);
    model.addBlock("rx", "blkconstelrx", sim::literalParams(p.list()));
    model.addSink("out");
    model.connect("src", 0, "rx", 0);
    model.connect("rx", 0, "out", 0);
    model.initialize();
    return model;
}

QamDemodParams tunableParams(const std::string& variance) {
    QamDemodParams p = softParams(graySquare16(), 3, false);
    p.set(5, variance).set(30, "3").set(31, "16").set(32, "10");  // the inverse's type from the dialog
    return p;
}

// The host does not derive "inverseNoiseVariance" from the tuned variance:
// the block writes 1/σ² into it and its cache reads the parameter's data.
// From the next step the outputs are those of a run started with the new
// variance; a variance whose inverse does not exist is refused.
TEST(QamDemodFixptLlr, ATunedVarianceTakesEffectAtTheNextStep) {
    sim::Model fresh("fresh");
    addDemod(fresh, tunableParams("0.3"));
    fresh.step();
    const std::vector<double> expected = fresh.block("rx").outputValues(0);

    sim::Model model("tuned");
    addDemod(model, tunableParams("2"));
    model.step();
    const std::vector<double> before = model.block("rx").outputValues(0);
    ASSERT_NE(before, expected);
    EXPECT_THROW(model.tuneParameter("rx", 5, sim::ArrayPtr(yx::parseLiteral("1e-320"))), sim::ParameterRefused);
    model.step();
    EXPECT_EQ(model.block("rx").outputValues(0), before);
    model.tuneParameter("rx", 5, sim::ArrayPtr(yx::parseLiteral("0.3")));
    model.step();
    EXPECT_EQ(model.block("rx").outputValues(0), expected);
}

// A start that stops after some values were made: every value goes, and
// terminate frees the record (LeakSanitizer watches). Each of the 23 values
// (13 of the distances, 10 of the ratio) fails in turn; a floating output,
// which propagation never gives a fixed-point input, is refused with the
// distance cache already built.
TEST(QamDemodFixptLlr, StartsThatStopReleaseEverything) {
    using hostutil::faults::Service;
    for (bool fromPort : {false, true}) {
        for (std::uint64_t n = 1; n <= 24; ++n) {
            QamDemodBlock b(softParams(graySquare16(), 3, fromPort));
            ASSERT_EQ(b.registerAndCheck(), "");
            b.beginPropagation();
            ASSERT_EQ(b.proposeInputType(0, sfix16En12()), "");
            if (fromPort) {
                ASSERT_EQ(b.proposeInputType(1, sfix16En12()), "");
            }
            ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
            ASSERT_EQ(b.setWorkWidths(), "");
            b.allocate();
            hostutil::faults::FaultScope scope;
            hostutil::faults::failCall(Service::fixptValue, n);
            const std::string error = b.call("mdlStart");
            if (hostutil::faults::failuresInjected(Service::fixptValue) == 0) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(n, 24u);
                if (fromPort) *b.inputData<std::int16_t>(1) = 4096;
                EXPECT_EQ(b.outputs(), "");
            } else {
                EXPECT_EQ(error, "dspshared:system:memoryAllocationFailed") << n;
                EXPECT_EQ(b.outputs(), error);
            }
            b.call("mdlTerminate");
            EXPECT_EQ(b.record().userData, nullptr);
        }
    }
    QamDemodBlock b(softParams(graySquare16(), 3, false));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, sfix16En12()), "");
    ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
    b.record().outputs[0].dataType = 0;
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    EXPECT_EQ(b.call("mdlStart"), "dspshared:system:dataTypeUnsupported");
    b.call("mdlTerminate");
    EXPECT_EQ(b.record().userData, nullptr);
}

// After a run the values of one label report one merged record: the
// "Accumulator 3" record of the difference (which goes negative) also
// reaches the largest minimum distance, which only the two minima saw.
TEST(QamDemodFixptLlr, TheThreeAccumulator3ValuesReportOneMergedRecord) {
    std::map<std::string, std::vector<VELDSPFixpt::FixptLogRecord>> published;
    VELDSPFixpt::setFixptLogSink([&](SysObjAdaptorSFun*, const std::string& label,
                                     const VELDSPFixpt::FixptLogRecord& record) {
        published[label].push_back(record);
    });
    {
        std::mt19937 rng(2);
        std::vector<Cplx> values;
        const std::vector<StoredPoint> x = randomSymbols(20, rng, values);
        FixptLlrDemod d(softParams(graySquare16(), 3, false), sfix16En12(), 20, -1, -1, 1);  // min/max logging
        ASSERT_EQ(d.setupError(), "");
        ASSERT_EQ(d.step(x), "");
    }
    VELDSPFixpt::setFixptLogSink(nullptr);
    EXPECT_EQ(published["Accumulator 2 (\"0\" Mapping"].size(), 2u);
    EXPECT_EQ(published["Accumulator 2 (\"1\" Mapping"].size(), 2u);
    const std::vector<VELDSPFixpt::FixptLogRecord>& acc3 = published["Accumulator 3"];
    ASSERT_EQ(acc3.size(), 3u);
    double lo = 1e300, hi = -1e300;
    for (const auto& r : acc3) {
        lo = std::min(lo, r.minimum);
        hi = std::max(hi, r.maximum);
    }
    int spanning = 0;
    for (const auto& r : acc3) spanning += r.minimum == lo && r.maximum == hi ? 1 : 0;
    EXPECT_EQ(spanning, 1);
    EXPECT_LT(lo, 0);  // the signed difference
    // the largest value came from a minimum, not from the difference alone
    EXPECT_TRUE(acc3[1].maximum == hi || acc3[2].maximum == hi);
}

}  // namespace
