// Fixed-point hard decisions through the block: against the brute-force
// nearest point of each quantised sample away from the boundaries, the
// axis-aligned tables, the writers, and the stop paths of the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt/fixpt_classes.h"
#include "hostutil/FaultInjection.h"
#include "psk_harness.h"
#include "reference_decisions.h"
#include "velnumeric/FixptLog.h"

namespace {

// A Case describes one block set-up; paramsOf turns it into parameters and prepare takes the block
// through propagation to a finished mdlStart. Tests then write stored integers to the input, run
// outputs and read elements back as doubles, so one comparison serves all the output types.
// Expected values come from the brute-force reference or from tables worked out by hand. Input
// buffers can be written only after prepare has allocated them, and mdlTerminate follows the last
// read.
constexpr double kPi = 3.141592653589793;

// A stored integer s stands for s * 2^-fracLength, and radius is in those real units. For 13
// fraction bits, 4096 stands for 0.5.
struct InputType {
    int id;
    int wordLength;
    int fracLength;
    double radius;  // largest sample magnitude
};

// The radius 3.5 is 28672 stored, below the 16-bit limit of 32767, so random samples up to it need
// no clipping.
InputType sfix16En13() { return {sysobj::host::registerFixptType(true, 16, 13), 16, 13, 3.5}; }
InputType int8Input() { return {2, 8, 0, 100}; }
InputType int16Input() { return {4, 16, 0, 20000}; }

// Stored integers of the input, real and imaginary interleaved.
template <class S>
void writeStored(PskBlock& b, const std::vector<std::int64_t>& stored) {
    S* x = b.inputData<S>(0);
    // The cast narrows without a check, so the caller must pass integers that fit S.
    for (std::size_t i = 0; i < stored.size(); ++i) x[i] = static_cast<S>(stored[i]);
}

void writeInput(PskBlock& b, const InputType& type, const std::vector<std::int64_t>& stored) {
    // The word length picks the element type and with it the stride of the buffer. Only 8-bit and
    // 16-bit containers are provided for, which covers the input types defined above.
    if (type.wordLength <= 8) writeStored<std::int8_t>(b, stored);
    else writeStored<std::int16_t>(b, stored);
}

// The output element i as a double, read from the container of the type.
double outputElement(PskBlock& b, int i) {
    sysobj::host::DataTypeInfo info;
    sysobj::host::findDataType(b.output(0).dataType, info);
    const void* data = b.output(0).buffer.data();
    const bool s = info.isSigned;
    // The container size decides the read, not the word length: a 12-bit unsigned output has size
    // 2 and is read as uint16.
    switch (info.size) {
        case 1: return s ? static_cast<const std::int8_t*>(data)[i] : static_cast<const std::uint8_t*>(data)[i];
        case 2: return s ? static_cast<const std::int16_t*>(data)[i] : static_cast<const std::uint16_t*>(data)[i];
        default: return s ? static_cast<const std::int32_t*>(data)[i] : static_cast<const std::uint32_t*>(data)[i];
    }
}

struct Case {
    int M;
    double phi;
    int mapping;     // 1 binary, 2 Gray, 3 user
    bool bits;
    int outputPopup; // 5 int8 .. 10 uint32, 11 boolean; 0: ufix12 proposed
    InputType input;
    int sinCosWordLength;  // 0: the input's (mode 1)
};

// The harness up to the first step, with n samples.
std::string prepare(PskBlock& b, const Case& c, int n) {
    // The first message that is not empty ends the sequence and is returned unchanged. Callers can
    // therefore expect either an empty string or one particular stop.
    if (std::string e = b.registerAndCheck(); !e.empty()) return e;
    b.beginPropagation();
    // This branch belongs with paramsOf, which selects output choice 1 for the same case; the
    // 12-bit type then comes from the proposal instead of the parameter.
    if (c.outputPopup == 0) {
        if (std::string e = b.proposeOutputType(0, sysobj::host::registerFixptType(false, 12, 0)); !e.empty()) return e;
    }
    if (std::string e = b.proposeInputType(0, c.input.id); !e.empty()) return e;
    if (std::string e = b.proposeInputDims(0, {n, 1}); !e.empty()) return e;
    b.proposeFrame(0, 1);
    b.proposeDimsMode(0, FIXED_DIMS_MODE);
    if (std::string e = b.setWorkWidths(); !e.empty()) return e;
    b.allocate();
    // The start comes last because the data types, the dimensions and the buffers have to be
    // settled before it.
    return b.call("mdlStart");
}

// Labels are passed for all mappings, though only mapping 3 is meant to use them. The form
// parameter is 1 for bits and 2 for integers, and exactLiteral carries phi so that the offset is
// not rounded on its way through text.
PskParams paramsOf(const Case& c, const std::vector<int>& labels) {
    PskParams p;
    p.set(0, std::to_string(c.M)).set(1, c.bits ? "1" : "2").set(2, std::to_string(c.mapping));
    p.set(3, vectorLiteral(labels)).set(4, exactLiteral(c.phi));
    p.set(5, c.outputPopup == 0 ? "1" : std::to_string(c.outputPopup));
    // With 0 the parameters 9 and 10 keep their defaults and the sine and cosine take the word
    // length of the input; otherwise mode 2 is chosen with the given length.
    if (c.sinCosWordLength != 0) p.set(9, "2").set(10, std::to_string(c.sinCosWordLength));
    return p;
}

// Distance of x from the nearest decision boundary line.
double boundaryDistance(double re, double im, int M, double phi) {
    double best = 1e300;
    const double r = std::hypot(re, im);
    const double a = std::atan2(im, re);
    for (int k = 0; k < M; ++k) {
        // Boundaries lie halfway between neighbouring points. For M = 4 and phi = pi/4 they fall
        // at pi/2, pi, 3 pi/2 and 2 pi, which are the axes.
        const double boundary = phi + 2 * kPi * (k + 0.5) / M;
        // This is the perpendicular distance to the full line, which counts only on the side where
        // the ray runs. For (1, 1) and the boundary at pi/2 it is 1; the ray at pi points away, so
        // there the distance is that to the origin, 1.414.
        const double d = std::fabs(std::sin(a - boundary)) * r;
        const double along = std::cos(a - boundary);
        best = std::min(best, along > 0 ? d : r);  // the ray starts at the origin
    }
    return best;
}

// The failing assertions return from this helper only, so the calling loop still goes on to its
// next case. The fixed seed makes the samples repeatable.
void expectNearestPoints(const Case& c, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int> labels(static_cast<std::size_t>(c.M));
    // The step 3 shares no factor with 2, 4 or 8, so no label repeats; M = 4 gives 1, 0, 3, 2. An
    // order divisible by 3 would break this.
    for (int k = 0; k < c.M; ++k) labels[k] = (3 * k + 1) % c.M;  // a permutation
    PskBlock b(paramsOf(c, labels));
    const double lsb = std::ldexp(1.0, -c.input.fracLength);
    // W is the word length of the sine and cosine, which sets how far their rounding can turn a
    // sample.
    const int W = c.sinCosWordLength != 0 ? c.sinCosWordLength : c.input.wordLength;
    std::uniform_real_distribution<double> u(-c.input.radius, c.input.radius);
    std::vector<std::int64_t> stored;
    std::vector<int> symbols;
    const double maxStored = std::ldexp(1.0, c.input.wordLength - 1) - 1;
    // Rejected draws are simply repeated, so the loop ends with exactly 64 usable samples. The
    // margin must stay small against the radius or few draws would pass.
    while (symbols.size() < 64) {
        const double sr = std::round(u(rng) / lsb), si = std::round(u(rng) / lsb);
        if (std::fabs(sr) > maxStored || std::fabs(si) > maxStored) continue;
        const double re = sr * lsb, im = si * lsb;
        // The margin has a fixed part for rounding in the input's steps and a part growing with
        // the magnitude for rounded sine and cosine. With 13 fraction bits, W = 16 and magnitude 2
        // it is 4/8192 + 2/16384, about 0.00061. It also drops samples close to the origin, where
        // the direction is poorly defined.
        if (boundaryDistance(re, im, c.M, c.phi) <= 4 * lsb + std::hypot(re, im) * std::ldexp(1.0, 2 - W)) continue;
        stored.push_back(static_cast<std::int64_t>(sr));
        stored.push_back(static_cast<std::int64_t>(si));
        symbols.push_back(nearestPoint({re, im}, c.M, c.phi));
    }
    ASSERT_EQ(prepare(b, c, 64), "");
    writeInput(b, c.input, stored);
    ASSERT_EQ(b.outputs(), "");
    const std::vector<double> want = expectedOutput(symbols, c.M, c.bits, c.mapping, labels);
    // The bound is the size of the expected list because the bit form writes log2(M) elements per
    // symbol and the integer form one.
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(outputElement(b, static_cast<int>(i)), want[i]) << i;
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

TEST(PskFixptDecisions, NearestPointAwayFromTheBoundaries) {
    const InputType s16 = sfix16En13();
    // Offsets such as pi/2 for M = 2, pi/4 for M = 4 and pi/8 for M = 8 put boundaries on the
    // axes, while 0.3, 0.7, 1.0 and 2.0 do not. The rows together reach all the output choices of
    // Case, and the last three set the sine and cosine length apart from the input's.
    const std::vector<Case> cases = {
        {2, 0.0, 1, false, 5, s16, 0},           {2, kPi / 2, 3, false, 6, s16, 0},
        {2, kPi, 2, true, 11, s16, 0},           {2, 3 * kPi / 2, 1, true, 7, s16, 0},
        {2, 0.3, 3, false, 10, s16, 0},          {4, kPi / 4, 2, true, 8, s16, 0},
        {4, 3 * kPi / 4, 1, false, 9, s16, 0},   {4, 5 * kPi / 4, 3, true, 11, s16, 0},
        {4, 7 * kPi / 4, 2, false, 0, s16, 0},   {4, 0.0, 3, false, 5, s16, 0},
        {4, 1.0, 1, true, 6, s16, 0},            {8, kPi / 8, 2, false, 7, s16, 0},
        {8, 3 * kPi / 8, 3, true, 8, s16, 0},    {8, 0.0, 1, true, 9, s16, 0},
        {8, 5 * kPi / 8, 2, true, 10, s16, 0},   {8, 2.0, 3, false, 0, s16, 0},
        {8, 2.0, 2, true, 11, int8Input(), 0},   {4, 1.0, 2, false, 8, int16Input(), 0},
        {8, 0.7, 1, false, 9, s16, 8},           {2, 0.3, 1, false, 5, s16, 24},
        {8, kPi / 8, 3, false, 5, int16Input(), 24},
    };
    // The seed follows the position in the table, so inserting a row changes the samples of the
    // rows after it.
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("M " + std::to_string(c.M) + " phi " + std::to_string(c.phi) + " mapping " +
                     std::to_string(c.mapping) + (c.bits ? " bits" : " integers") + " output " +
                     std::to_string(c.outputPopup) + " input " + std::to_string(c.input.id) + " W " +
                     std::to_string(c.sinCosWordLength));
        expectNearestPoints(c, seed++);
    }
}

// Axis samples and the origin.
TEST(PskFixptDecisions, AxisSamplesAndTheOrigin) {
    const InputType s16 = sfix16En13();
    const std::int64_t a = 4096;  // 0.5
    struct Row {
        int M;
        double phi;
        std::vector<std::int64_t> samples;  // re, im pairs
        std::vector<double> want;           // binary integers
    };
    // These samples mostly sit on boundaries and pin down the ties. For M = 4 the tie goes to the
    // counterclockwise neighbour: at phi = pi/4, (0.5, 0) lies between symbols 3 and 0 and gives
    // 0. For M = 2 at phi = 0, both (0, 0.5) and (0, -0.5) give 1. The origin gives 0 in all rows.
    // The sample (1, 0) for M = 8 is a single step of the input type.
    const std::vector<Row> rows = {
        {2, 0.0, {a, 0, -a, 0, 0, a, 0, -a, a, -a, 0, 0}, {0, 1, 1, 1, 0, 0}},
        {2, kPi / 2, {0, a, 0, -a, a, 0, -a, 0, 0, 0}, {0, 1, 1, 1, 0}},
        {2, kPi, {-a, 0, a, 0, 0, a, 0, -a, 0, 0}, {0, 1, 1, 1, 0}},
        {2, 3 * kPi / 2, {0, -a, 0, a, a, 0, -a, 0, 0, 0}, {0, 1, 1, 1, 0}},
        {4, kPi / 4, {a, 0, 0, a, -a, 0, 0, -a, 0, 0}, {0, 1, 2, 3, 0}},
        {4, 3 * kPi / 4, {a, 0, 0, a, -a, 0, 0, -a, 0, 0}, {3, 0, 1, 2, 0}},
        {4, 5 * kPi / 4, {a, 0, 0, a, -a, 0, 0, -a, 0, 0}, {2, 3, 0, 1, 0}},
        {4, 7 * kPi / 4, {a, 0, 0, a, -a, 0, 0, -a, 0, 0}, {1, 2, 3, 0, 0}},
        {8, kPi / 8, {0, 0, 1, 0}, {0, 0}},
        {8, 0.3, {0, 0}, {0}},
        {2, 0.3, {0, 0}, {0}},
        {4, 0.0, {0, 0}, {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("M " + std::to_string(r.M) + " phi " + std::to_string(r.phi));
        const Case c{r.M, r.phi, 1, false, 5, s16, 0};
        // The mapping is binary, so the zero labels do not affect the result; the list only has
        // the right length.
        PskBlock b(paramsOf(c, std::vector<int>(static_cast<std::size_t>(r.M), 0)));
        const int n = static_cast<int>(r.want.size());
        ASSERT_EQ(prepare(b, c, n), "");
        writeInput(b, s16, r.samples);
        ASSERT_EQ(b.outputs(), "");
        for (int i = 0; i < n; ++i) EXPECT_EQ(outputElement(b, i), r.want[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

// The writers: Gray bits, user values cut to the container, 8-PSK Gray.
TEST(PskFixptDecisions, Writers) {
    const InputType s16 = sfix16En13();
    const std::int64_t a = 4096;
    {  // BPSK user table 5 7 and 300 (as 44 in 8 bits)
        // Both 8-bit choices give the same number because 300 - 256 = 44 is below 128, so signed
        // and unsigned containers read alike.
        for (int popup : {5, 6}) {
            const Case c{2, 0.0, 3, false, popup, s16, 0};
            PskBlock b(paramsOf(c, {300, 7}));
            ASSERT_EQ(prepare(b, c, 2), "");
            writeInput(b, s16, {a, 0, -a, 0});
            ASSERT_EQ(b.outputs(), "");
            EXPECT_EQ(outputElement(b, 0), 44);
            EXPECT_EQ(outputElement(b, 1), 7);
            EXPECT_EQ(b.call("mdlTerminate"), "");
        }
    }
    {  // 8-PSK Gray integers for the eight points at pi/8
        const Case c{8, kPi / 8, 2, false, 9, s16, 0};
        PskBlock b(paramsOf(c, {0, 1, 2, 3, 4, 5, 6, 7}));
        ASSERT_EQ(prepare(b, c, 8), "");
        std::vector<std::int64_t> x;
        for (int k = 0; k < 8; ++k) {
            // Rounding to stored integers, here 3784 and 1567 for k = 0, moves a point by at most
            // half a step, far too little to leave its sector.
            x.push_back(std::llround(a * std::cos(kPi / 8 + k * kPi / 4)));
            x.push_back(std::llround(a * std::sin(kPi / 8 + k * kPi / 4)));
        }
        writeInput(b, s16, x);
        ASSERT_EQ(b.outputs(), "");
        // Entry k is k ^ (k >> 1); for k = 4 that is 4 ^ 2 = 6.
        const double gray[8] = {0, 1, 3, 2, 6, 7, 5, 4};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(outputElement(b, k), gray[k]) << k;
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

// QPSK Gray bits, 8-PSK binary and Gray bits, a user table on bits and
// integers.
TEST(PskFixptDecisions, BitWriters) {
    const InputType s16 = sfix16En13();
    const std::int64_t a = 4096;
    // Gives the stored integers of ideal points with magnitude 0.5, numbered counterclockwise from
    // phi, so a test can name the symbols it wants decided.
    auto points = [&](int M, double phi, std::vector<int> ks) {
        std::vector<std::int64_t> x;
        for (int k : ks) {
            x.push_back(std::llround(a * std::cos(phi + 2 * kPi * k / M)));
            x.push_back(std::llround(a * std::sin(phi + 2 * kPi * k / M)));
        }
        return x;
    };
    struct Row {
        Case c;
        std::vector<int> labels, symbols;
        std::vector<double> want;
    };
    // Bits come most significant first. Symbol 6 in binary is 1 1 0, which the reverse order would
    // turn into 0 1 1; symbol 4 in Gray is 4 ^ 2 = 6 and gives the same bits. In the user rows
    // symbol 0 carries label 3, written as 1 1 or as the integer 3.
    const std::vector<Row> rows = {
        {{4, kPi / 4, 2, true, 6, s16, 0}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 0, 0, 1, 1, 1, 1, 0}},
        {{8, 0.2, 1, true, 6, s16, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, {6}, {1, 1, 0}},
        {{8, 0.2, 2, true, 6, s16, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, {4}, {1, 1, 0}},
        {{4, 0.0, 3, true, 6, s16, 0}, {3, 2, 1, 0}, {0}, {1, 1}},
        {{4, 0.0, 3, false, 6, s16, 0}, {3, 2, 1, 0}, {0}, {3}},
    };
    for (const Row& r : rows) {
        PskBlock b(paramsOf(r.c, r.labels));
        ASSERT_EQ(prepare(b, r.c, static_cast<int>(r.symbols.size())), "");
        writeInput(b, s16, points(r.c.M, r.c.phi, r.symbols));
        ASSERT_EQ(b.outputs(), "");
        for (std::size_t i = 0; i < r.want.size(); ++i) EXPECT_EQ(outputElement(b, static_cast<int>(i)), r.want[i]) << i;
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

// With logging on, the derotated values' statistics are merged into the
// first value of "Derotated input" (the saturating sum counted); the
// product scratch keeps its own; an axis-aligned decision logs none.
TEST(PskFixptDecisions, DerotatedValuesMergeTheirLogs) {
    struct Published {
        std::string label;
        VELDSPFixpt::FixptLogRecord record;
    };
    std::vector<Published> published;
    VELDSPFixpt::setFixptLogSink([&](SysObjAdaptorSFun*, const std::string& label,
                                     const VELDSPFixpt::FixptLogRecord& record) {
        if (label == "Derotated input") published.push_back({label, record});
    });
    const InputType s8{sysobj::host::registerFixptType(true, 8, 6), 8, 6, 1.9};
    for (double phi : {0.3, 0.0}) {
        // The list outlives each block, so records of the previous offset are dropped before the
        // next block runs.
        published.clear();
        const Case c{2, phi, 1, false, 5, s8, 8};
        PskBlock b(paramsOf(c, {0, 1}));
        // Logging is switched on before prepare so that it is in force when mdlStart runs.
        b.settings().minMaxOverflowLogging = 1;
        ASSERT_EQ(prepare(b, c, 2), "");
        writeInput(b, s8, {127, 127, 20, -50});  // the first turns to re 2.48: saturates
        ASSERT_EQ(b.outputs(), "");
        EXPECT_EQ(b.call("mdlTerminate"), "");
        // At offset 0 the two points lie on the real axis and the decision needs no derotation, so
        // there is nothing to log under this label.
        if (phi == 0.0) {
            EXPECT_TRUE(published.empty());
            continue;
        }
        // The checks below address records by position, so the count is asserted first and they
        // depend on the publishing order.
        ASSERT_EQ(published.size(), 3u);  // productTemp, derotatedRe (merged), derotatedIm
        const auto& merged = published[1].record;
        const auto& im = published[2].record;
        EXPECT_EQ(merged.rangeFlag, 1);
        EXPECT_GE(merged.counters[1], 1u);
        // Merging means that the first record must cover the second: its count is no smaller, its
        // minimum no higher and its maximum no lower than those of the imaginary part.
        EXPECT_GE(merged.counters[2], im.counters[2]);
        EXPECT_LE(merged.minimum, im.minimum);
        EXPECT_GE(merged.maximum, im.maximum);
        // The logged maximum is the saturated value, 127/64 = 1.984, not the 2.48 that the sum
        // would reach without the limit.
        EXPECT_EQ(merged.maximum, 127.0 / 64);
    }
    VELDSPFixpt::setFixptLogSink(nullptr);
}

// A variable-size fixed-point input processes its current width.
TEST(PskFixptDecisions, VariableSizeInput) {
    const InputType s16 = sfix16En13();
    const Case c{4, kPi / 4, 1, false, 6, s16, 0};
    PskBlock b(paramsOf(c, {0, 1, 2, 3}));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, s16.id), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.proposeDimsMode(0, VARIABLE_DIMS_MODE), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    ASSERT_EQ(b.call("mdlStart"), "");
    // The four samples lie at pi/4, 3 pi/4, 5 pi/4 and 7 pi/4, so a full frame would give 0, 1, 2,
    // 3.
    writeInput(b, s16, {4096, 4096, -4096, 4096, -4096, -4096, 4096, -4096});
    std::uint8_t* out = b.outputData<std::uint8_t>(0);
    // The marker 9 cannot be a symbol of M = 4, so an element that still holds it was not written.
    std::fill(out, out + 4, 9);
    // The width shrinks from 4 to 2 after the start, so the frame length has to be taken from the
    // current dimensions and not from the propagated ones.
    b.record().inputs[0].currentDims = {2, 1};
    ASSERT_EQ(b.outputs(), "");
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 1, 9, 9}));
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// The six ordered operations of the derotation by hand: sfix8_En6 input, an
// 8-bit sine and cosine (En7) of 0.3 - 2^-23, rounding to nearest (ties
// up), saturation. x = (1.5, -0.5): re = 1.5 * 122/128 = 91.5/64 -> 92;
// tmp = -0.5 * 38/128 = -9.5/64 -> -9; re = 83; im = -0.5 * 122/128 ->
// -30.5 -> -30; tmp = 1.5 * 38/128 = 28.5/64 -> 29; im = -59. x = (127,
// 127)/64: re = 121.05 -> 121, tmp = 37.7 -> 38, re = 159 saturates to 127;
// im = 121 - 38 = 83.
// The derotated value the BPSK object holds. Its class lives in the plug-in,
// whose type information stays private, so the dynamic type is not checked.
__attribute__((no_sanitize("vptr"))) std::int64_t derotatedPart(void* userData, bool imaginary) {
    // The pointer goes back to the base class before it goes down to the derived one, since a void
    // pointer carries no type to adjust by. The cast is unchecked and holds only for the rotated M
    // = 2 block with 8-bit types that DerotationByHand sets up.
    auto* object = static_cast<BPSKDemodHardDecFixPtClass<std::int8_t>*>(static_cast<MPSKDemodBaseClass*>(userData));
    return (*(imaginary ? object->derotatedIm : object->derotatedRe))[0].getSignedValue();
}

TEST(PskFixptDecisions, DerotationByHand) {
    const InputType s8{sysobj::host::registerFixptType(true, 8, 6), 8, 6, 1.9};
    const Case c{2, 0.3, 1, false, 5, s8, 8};
    PskBlock b(paramsOf(c, {0, 1}));
    ASSERT_EQ(prepare(b, c, 1), "");
    const auto& rtps = b.record().rtps;
    // The cosine comes first. Scaled by 128, cos 0.3 is 122.28 and sin 0.3 is 37.83, which round
    // to 122 and 38.
    ASSERT_EQ(rtps.size(), 2u);
    EXPECT_EQ(*static_cast<const std::int8_t*>(rtps[0].buffer.data()), 122);  // cos, En7
    EXPECT_EQ(*static_cast<const std::int8_t*>(rtps[1].buffer.data()), 38);   // sin, En7
    struct Row {
        std::int64_t re, im, wantRe, wantIm;
    };
    // The frame holds one sample, so element 0 of the derotated values belongs to the row just
    // written. The second row reaches the upper limit in the real part only.
    for (const Row& r : {Row{96, -32, 83, -59}, Row{127, 127, 127, 83}}) {
        writeInput(b, s8, {r.re, r.im});
        ASSERT_EQ(b.outputs(), "");
        EXPECT_EQ(derotatedPart(b.record().userData, false), r.wantRe);
        EXPECT_EQ(derotatedPart(b.record().userData, true), r.wantIm);
    }
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// Each stop of the start leaves the user data null and leaks nothing
// (LeakSanitizer): an output wider than 32 bits, a double output, a value
// the library cannot make.
TEST(PskFixptDecisions, StopsOfTheStart) {
    const InputType s16 = sfix16En13();
    {
        const Case c{8, 0.3, 1, false, 0, s16, 0};
        PskBlock b(paramsOf(c, {0, 1, 2, 3, 4, 5, 6, 7}));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // The 40-bit type passes propagation and setWorkWidths, and the stop comes in mdlStart.
        // That is why this block makes the calls itself instead of using prepare.
        ASSERT_EQ(b.proposeOutputType(0, sysobj::host::registerFixptType(false, 40, 0)), "");
        ASSERT_EQ(b.proposeInputType(0, s16.id), "");
        ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        EXPECT_EQ(b.call("mdlStart"), "comm:system:outFixPtLenGT32NotSupport");
        EXPECT_EQ(b.record().userData, nullptr);
    }
    using hostutil::faults::Service;
    for (int M : {2, 4, 8}) {
        // Each round lets one more value be made before the failure, so partly built objects of
        // different sizes are cleaned up. Once n is beyond the last value made, nothing is
        // injected, the start succeeds and the loop ends.
        for (std::uint64_t n = 1; n <= 8; ++n) {
            const Case c{M, 0.3, 1, false, 7, s16, 0};
            PskBlock b(paramsOf(c, std::vector<int>(static_cast<std::size_t>(M), 0)));
            // The scope is local to one round, so the injected failure does not carry over to the
            // next block.
            hostutil::faults::FaultScope scope;
            hostutil::faults::failCall(Service::fixptValue, n);
            const std::string error = prepare(b, c, 2);
            if (hostutil::faults::failuresInjected(Service::fixptValue) == 0) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(b.call("mdlTerminate"), "");
                break;
            }
            EXPECT_EQ(error, "dspshared:system:memoryAllocationFailed") << M << " " << n;
            EXPECT_EQ(b.record().userData, nullptr);
        }
    }
    {  // M = 16 and a double output reach the start only when it is called directly
        const Case c{8, 0.3, 1, false, 7, s16, 0};
        PskBlock b(paramsOf(c, std::vector<int>(8, 0)));
        ASSERT_EQ(prepare(b, c, 2), "");
        EXPECT_EQ(b.call("mdlTerminate"), "");
        // Changing the parameter after propagation goes around the check that ran in
        // registerAndCheck, which leaves the start to refuse the order.
        b.setParam(0, "16");
        EXPECT_EQ(b.call("mdlStart"), "comm:system:sgnFixptInNotSupportMary");
        EXPECT_EQ(b.record().userData, nullptr);
        b.clearMessages();
        b.setParam(0, "8");
        // Type 0 is double. It is written straight into the record because propagation would not
        // let it through with a fixed-point input.
        b.record().outputs[0].dataType = 0;
        EXPECT_EQ(b.call("mdlStart"), "dspshared:system:dataTypeUnsupported");
        EXPECT_EQ(b.record().userData, nullptr);
    }
}

}  // namespace
