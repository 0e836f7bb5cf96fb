// Fixed-point hard decisions through the block: against the floating-point
// block where no step rounds or overflows and the floating-point distances
// do not tie; against an exact integer model with short lengths under floor
// and nearest rounding, wrap and saturation; the bit writers, the output
// containers, the stop path of an unsupported output and the merged logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt_reference.h"
#include "hostutil/FaultInjection.h"
#include "qam_demod_harness.h"
#include "velnumeric/FixptLog.h"

namespace {

using Cplx = std::complex<double>;

struct FixInput {
    int id;
    int wl;
    int fl;
};

FixInput int16Input() { return {4, 16, 0}; }
FixInput sfix16En12() { return {sysobj::host::registerFixptType(true, 16, 12), 16, 12}; }
FixInput sfix8En4() { return {sysobj::host::registerFixptType(true, 8, 4), 8, 4}; }

template <class S>
void put(void* data, std::size_t i, std::int64_t v) {
    const S s = static_cast<S>(v);
    std::memcpy(static_cast<char*>(data) + i * sizeof(S), &s, sizeof(S));
}

struct FixFrame {
    std::string error;
    std::vector<double> out;
};

// One frame of stored integers (re, im interleaved) under a min/max/overflow
// logging mode; terminated afterwards.
FixFrame runFixpt(const QamDemodParams& params, const FixInput& in, const std::vector<qamref::Point>& x,
                  int loggingMode = 0) {
    FixFrame f;
    QamDemodBlock b(params);
    b.settings().minMaxOverflowLogging = loggingMode;
    const auto failed = [&](const std::string& e) {
        f.error = e;
        return !e.empty();
    };
    if (failed(b.registerAndCheck())) return f;
    b.beginPropagation();
    if (failed(b.proposeInputType(0, in.id)) || failed(b.proposeInputDims(0, {static_cast<int>(x.size()), 1})) ||
        failed(b.setWorkWidths())) {
        return f;
    }
    b.allocate();
    if (failed(b.call("mdlStart"))) {
        EXPECT_EQ(b.call("mdlTerminate"), "");
        return f;
    }
    void* data = b.inputData<void>(0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (in.wl == 8) {
            put<std::int8_t>(data, 2 * i, x[i].re);
            put<std::int8_t>(data, 2 * i + 1, x[i].im);
        } else {
            put<std::int16_t>(data, 2 * i, x[i].re);
            put<std::int16_t>(data, 2 * i + 1, x[i].im);
        }
    }
    if (!failed(b.outputs())) f.out = portValues(b.output(0));
    EXPECT_EQ(b.call("mdlTerminate"), "");
    return f;
}

std::vector<Cplx> squareQam(int side) {
    std::vector<Cplx> c;
    for (int i = 0; i < side; ++i)
        for (int q = 0; q < side; ++q) c.emplace_back(2 * i - side + 1, 2 * q - side + 1);
    return c;
}

// Whether the two smallest floating-point distances of x are equal.
bool floatTie(Cplx x, const std::vector<Cplx>& c) {
    std::vector<double> d;
    for (const Cplx& p : c) d.push_back(std::norm(x - p));
    std::sort(d.begin(), d.end());
    return d.size() > 1 && d[0] == d[1];
}

// Dialog settings that hold every intermediate exactly: constellation 16
// bits (best precision), Accumulator 1 32 bits with 13 fraction bits,
// product output 62/26, Accumulator 2 63/26 unsigned.
QamDemodParams generous(const std::vector<Cplx>& c) {
    QamDemodParams p;
    p.points(c).set(7, "10");  // uint32 index
    p.set(10, "2").set(11, "16");
    p.set(12, "2").set(13, "32").set(14, "13");
    p.set(18, "2").set(19, "62").set(20, "26");
    p.set(21, "2").set(22, "63").set(23, "26");
    return p;
}

TEST(QamDemodFixpt, GenerousLengthsDecideAsTheFloatingPointBlock) {
    std::mt19937 rng(7);
    for (int side : {4, 8}) {
        const std::vector<Cplx> c = squareQam(side);
        for (const FixInput& in : {int16Input(), sfix16En12()}) {
            const double step = std::ldexp(1.0, -in.fl);
            const int span = in.fl == 0 ? side + 2 : 32767;  // the whole 16-bit range
            std::uniform_int_distribution<int> u(-span, span);
            std::vector<qamref::Point> x;
            std::vector<Cplx> values;
            for (int i = 0; i < 300; ++i) {
                x.push_back({u(rng), u(rng)});
                values.emplace_back(x.back().re * step, x.back().im * step);
            }
            const FixFrame fixed = runFixpt(generous(c), in, x);
            ASSERT_EQ(fixed.error, "") << side;
            QamDemodParams floatParams = generous(c);
            const DirectFrame floating = runDirect(floatParams, values);
            ASSERT_EQ(floating.error, "");
            int compared = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (floatTie(values[i], c)) continue;
                ++compared;
                EXPECT_EQ(fixed.out[i], floating.out[i]) << side << " " << in.fl << " " << values[i];
            }
            EXPECT_GT(compared, 100);
        }
    }
}

// An 8-point constellation of largest magnitude 3 in 8 bits (5 fraction
// bits), whose diagonal points sit off Accumulator 1's grid.
std::vector<Cplx> shortPoints() {
    const double d = 33.0 / 32;
    return {{3, 0}, {0, 3}, {-3, 0}, {0, -3}, {d, d}, {-d, d}, {-d, -d}, {d, -d}};
}

qamref::Lengths shortLengths() {
    qamref::Lengths L;
    L.input = {8, 4};
    L.constellation = {8, 5};
    L.acc1 = {8, 4};
    L.prodIn = {8, 4};
    L.prodOut = {8, 2};
    L.acc2 = {9, 2, false};
    return L;
}

// Rounding popup 3 is floor, 4 nearest; overflow popup 1 wraps, 2 saturates.
QamDemodParams shortParams(int roundingPopup, int overflowPopup) {
    QamDemodParams p;
    p.points(shortPoints()).set(7, "6");
    p.set(8, std::to_string(roundingPopup)).set(9, std::to_string(overflowPopup));
    p.set(10, "2").set(11, "8");
    p.set(12, "2").set(13, "8").set(14, "4");
    p.set(18, "2").set(19, "8").set(20, "2");
    p.set(21, "2").set(22, "9").set(23, "2");
    return p;
}

TEST(QamDemodFixpt, ShortLengthsFollowExactIntegerArithmetic) {
    const qamref::Lengths L = shortLengths();
    std::vector<qamref::Point> c;
    for (const Cplx& z : shortPoints()) c.push_back({std::lround(z.real() * 32), std::lround(z.imag() * 32)});
    std::vector<qamref::Point> x;
    for (int re = -128; re < 128; re += 5)
        for (int im = -128; im < 128; im += 7) x.push_back({re, im});
    std::map<bool, std::vector<int>> byOverflow;
    for (int rounding : {3, 4}) {
        for (int overflow : {1, 2}) {
            const qamref::Modes m{rounding == 3 ? qamref::Round::floor : qamref::Round::nearest, overflow == 2};
            const FixFrame f = runFixpt(shortParams(rounding, overflow), sfix8En4(), x);
            ASSERT_EQ(f.error, "");
            std::vector<int> decided;
            for (std::size_t i = 0; i < x.size(); ++i) {
                const int expected = qamref::nearest(L, m, x[i], c);
                decided.push_back(expected);
                ASSERT_EQ(f.out[i], expected) << rounding << overflow << " " << x[i].re << "," << x[i].im;
            }
            if (rounding == 3) byOverflow[overflow == 2] = decided;
        }
    }
    // Saturation changes decided points against wrapping.
    EXPECT_NE(byOverflow[false], byOverflow[true]);
}

TEST(QamDemodFixpt, HandWorkedSaturationChangesTheDecision) {
    // Symbol (-8, 0). Wrapping: towards (0, 3) the real difference -8
    // squares to 64, which wraps to 0 in the 8-bit product output (range
    // -32 .. 31.75), so (0, 3) looks 9 away and wins. Saturating: that
    // square stays 31.75, (0, 3) is 40.75 away and (-3, 0), 25 away, wins
    // ((3, 0): -11 saturates to -8 in Accumulator 1, 31.75).
    const std::vector<qamref::Point> x = {{-128, 0}};
    const FixFrame wrap = runFixpt(shortParams(3, 1), sfix8En4(), x);
    const FixFrame sat = runFixpt(shortParams(3, 2), sfix8En4(), x);
    ASSERT_EQ(wrap.error, "");
    ASSERT_EQ(sat.error, "");
    EXPECT_EQ(wrap.out[0], 1);
    EXPECT_EQ(sat.out[0], 2);
}

// Symbols exactly on points, int16 input.
std::vector<qamref::Point> onPoints(const std::vector<Cplx>& c, const std::vector<int>& indices) {
    std::vector<qamref::Point> x;
    for (int i : indices) x.push_back({std::lround(c[i].real()), std::lround(c[i].imag())});
    return x;
}

TEST(QamDemodFixpt, BitWritersMostSignificantFirst) {
    struct Case {
        std::vector<Cplx> points;
        int index;
        std::string popup;
        std::vector<double> bits;
    };
    const std::vector<Cplx> five = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const std::vector<Case> cases = {
        {five, 4, "6", {1, 0, 0}},
        {squareQam(4), 6, "11", {0, 1, 1, 0}},  // boolean through the uint8 cache
        {squareQam(4), 6, "10", {0, 1, 1, 0}},
        {{{0, 0}}, 0, "6", {0}},
    };
    for (const Case& k : cases) {
        QamDemodParams p;
        p.points(k.points).set(2, "1").set(6, k.popup);
        const FixFrame f = runFixpt(p, int16Input(), onPoints(k.points, {k.index, k.index}));
        ASSERT_EQ(f.error, "") << k.popup;
        std::vector<double> both = k.bits;
        both.insert(both.end(), k.bits.begin(), k.bits.end());
        EXPECT_EQ(f.out, both) << k.points.size();
    }
}

TEST(QamDemodFixpt, EveryIntegerContainerAndTiesKeepTheLowerIndex) {
    // Points 0 and 1 coincide: the lower index wins; a single point gives 0.
    const std::vector<Cplx> c = {{1, 1}, {1, 1}, {-1, -1}, {5, 5}};
    for (const char* popup : {"5", "6", "7", "8", "9", "10"}) {
        QamDemodParams p;
        p.points(c).set(7, popup);
        const FixFrame f = runFixpt(p, int16Input(), {{1, 1}, {-2, -1}, {6, 4}, {0, 0}});
        ASSERT_EQ(f.error, "") << popup;
        EXPECT_EQ(f.out, (std::vector<double>{0, 2, 3, 0})) << popup;
    }
}

// A floating output never meets a fixed-point input through propagation;
// set on the record, it stops the start with dataTypeUnsupported after the
// values were made, and none of them outlives the start (LeakSanitizer
// watches); terminate then frees the record.
TEST(QamDemodFixpt, FloatingOutputStopsTheStartAndLeaksNothing) {
    for (int outputType : {0, 1}) {
        QamDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, int16Input().id), "");
        ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
        b.record().outputs[0].dataType = outputType;
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        EXPECT_EQ(b.call("mdlStart"), "dspshared:system:dataTypeUnsupported");
        b.call("mdlTerminate");
        EXPECT_EQ(b.record().userData, nullptr);
    }
}

// Each fixed-point value that cannot be made stops the start with a memory
// error and releases the ones made before it.
TEST(QamDemodFixpt, AValueThatCannotBeMadeStopsTheStart) {
    using hostutil::faults::Service;
    for (std::uint64_t n = 1; n <= 14; ++n) {
        QamDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, int16Input().id), "");
        ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        hostutil::faults::FaultScope scope;
        hostutil::faults::failCall(Service::fixptValue, n);
        const std::string error = b.call("mdlStart");
        if (hostutil::faults::failuresInjected(Service::fixptValue) == 0) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(n, 14u);  // thirteen values
            EXPECT_EQ(b.outputs(), "");
        } else {
            EXPECT_EQ(error, "dspshared:system:memoryAllocationFailed") << n;
            EXPECT_EQ(b.outputs(), error);  // no step without a cache
        }
        b.call("mdlTerminate");
        EXPECT_EQ(b.record().userData, nullptr);
    }
}

// The cache merges the logs of its two "Product output" values under one
// label: one published record spans the squares of both parts, which no
// single value saw alone (the real parts here reach further than the
// imaginary ones).
TEST(QamDemodFixpt, ProductOutputLogsAreMergedUnderOneLabel) {
    const qamref::Lengths L = shortLengths();
    const qamref::Modes m{qamref::Round::floor, true};
    std::vector<qamref::Point> c;
    for (const Cplx& z : shortPoints()) c.push_back({std::lround(z.real() * 32), std::lround(z.imag() * 32)});
    const std::vector<qamref::Point> x = {{32, 2}, {-32, 1}, {72, -3}};
    double lo = 1e300, hi = -1e300, loRe = 1e300, hiRe = -1e300, loIm = 1e300, hiIm = -1e300;
    for (const qamref::Point& s : x) {
        for (const qamref::Point& p : c) {
            const qamref::Distance d = qamref::squaredDistance(L, m, s, p);
            const double re = d.prodOutRe / 4.0, im = d.prodOutIm / 4.0;
            lo = std::min({lo, re, im});
            hi = std::max({hi, re, im});
            loRe = std::min(loRe, re);
            hiRe = std::max(hiRe, re);
            loIm = std::min(loIm, im);
            hiIm = std::max(hiIm, im);
        }
    }
    ASSERT_TRUE((lo != loRe || hi != hiRe) && (lo != loIm || hi != hiIm));
    std::vector<std::pair<std::string, VELDSPFixpt::FixptLogRecord>> published;
    VELDSPFixpt::setFixptLogSink([&](SysObjAdaptorSFun*, const std::string& label,
                                     const VELDSPFixpt::FixptLogRecord& record) {
        published.emplace_back(label, record);
    });
    const FixFrame f = runFixpt(shortParams(3, 2), sfix8En4(), x, 1);  // min/max and overflow
    VELDSPFixpt::setFixptLogSink(nullptr);
    ASSERT_EQ(f.error, "");
    int spanning = 0;
    for (const auto& [label, record] : published) {
        if (label == "Product output" && record.minimum == lo && record.maximum == hi) ++spanning;
    }
    EXPECT_EQ(spanning, 1);
}

}  // namespace
