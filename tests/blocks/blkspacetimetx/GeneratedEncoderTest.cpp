// The generated encoder, compiled with the system compiler (-Werror) and run
// beside the simulation: outputs (signed zeros included) and current sizes
// equal after every step for the five codes, column and matrix inputs, fixed
// and variable size, double, single and fixed point.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "encoder_harness.h"
#include "random_parity_sweep.h"

namespace {

struct Code {
    int numTx;
    double rate;
};
const std::vector<Code> kCodes = {{2, 1.0}, {3, 0.75}, {3, 0.5}, {4, 0.75}, {4, 0.5}};

// Frames of symbols k + 1 - i (k + 1), cycled, with a negative zero and the
// most negative value of a signed 16-bit, 8 fraction bits format among them.
sim::SourceSpec symbols(std::vector<int> dims, int type, std::vector<std::vector<int>> variableDims = {}) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.frameBased = true;
    s.dims = dims;
    s.variableDims = std::move(variableDims);
    s.cyclic = true;
    int n = 1;
    for (int d : dims) n *= d;
    s.frameSize = n;
    for (int k = 0; k < 3 * n; ++k) {
        s.re.push_back(k % 7 == 3 ? -0.0 : 0.25 * (k + 1));
        s.im.push_back(k % 5 == 2 ? -128.0 : -0.5 * (k + 1));
    }
    return s;
}

std::string runParity(const std::string& name, const EncoderParams& p, const sim::SourceSpec& src, int steps = 3) {
    SCOPED_TRACE(name);
    auto model = encoderModel(p, src);
    emit::SimParity parity(*model, "enc");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

std::string codeName(const Code& c) { return std::to_string(c.numTx) + " tx rate " + std::to_string(c.rate); }

TEST(OstbcEncoderGeneratedCode, EveryCodeShapeAndSize) {
    for (const Code& c : kCodes) {
        const EncoderParams p = codeParams(c.numTx, c.rate);
        runParity(codeName(c) + ", column", p, symbols({6, 1}, 0));
        runParity(codeName(c) + ", matrix", p, symbols({2, 6}, 0));
        runParity(codeName(c) + ", variable column", p, symbols({12, 1}, 0, {{12, 1}, {6, 1}, {0, 1}}), 4);
        runParity(codeName(c) + ", variable matrix", p, symbols({3, 12}, 0, {{3, 12}, {2, 6}, {0, 6}, {1, 0}, {3, 6}}), 6);
    }
}

TEST(OstbcEncoderGeneratedCode, SingleAndFixedPoint) {
    const int sfix16En8 = sysobj::host::registerFixptType(true, 16, 8);
    for (const Code& c : kCodes) {
        runParity(codeName(c) + ", single", codeParams(c.numTx, c.rate), symbols({2, 6}, 1));
        for (const char* overflow : {"1", "2"}) {
            for (const char* rounding : {"1", "3"}) {
                EncoderParams p = codeParams(c.numTx, c.rate);
                p.overflow = overflow;
                p.rounding = rounding;
                runParity(codeName(c) + ", sfix16_En8, overflow " + overflow + ", rounding " + rounding, p,
                          symbols({6, 1}, sfix16En8));
            }
        }
    }
}

// int32 symbols at the ends of the format, two antennas: the codeword
// [s1 s2; -conj(s2) conj(s1)] negates the most negative parts. Worked by
// hand for s1 = (2^31 - 1) - 2^31 i, s2 = -2^31 - 2^31 i: the conjugate is
// stored in the input's type, then negated into it; saturation gives
// -conj(s2) = (2^31 - 1) - (2^31 - 1) i and conj(s1) = (2^31 - 1) + (2^31 - 1) i,
// wrapping gives -2^31 - 2^31 i and (2^31 - 1) - 2^31 i.
TEST(OstbcEncoderGeneratedCode, Int32NegationsAtTheLimitsOfTheFormat) {
    constexpr double kMax = 2147483647.0;
    constexpr double kMin = -2147483648.0;
    struct Case {
        const char* overflow;
        std::vector<double> re, im;  // the codeword, column-major
    };
    const Case cases[] = {
        {"2", {kMax, kMax, kMin, kMax}, {kMin, -kMax, kMin, kMax}},
        {"1", {kMax, kMin, kMin, kMax}, {kMin, kMin, kMin, kMin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("overflow ") + c.overflow);
        EncoderParams p = codeParams(2, 1.0);
        p.overflow = c.overflow;
        auto model = encoderModel(p, complexSource({2, 1}, {kMax, kMin}, {kMin, kMin}, 6));
        emit::SimParity parity(*model, "enc");
        EXPECT_FALSE(parity.checkInitialization().found);
        const emit::Difference d = parity.run(1);
        EXPECT_FALSE(d.found) << d.describe();
        const sim::SinkData& out = model->block("snk").sinkData();
        EXPECT_EQ(out.re, c.re);
        EXPECT_EQ(out.im, c.im);
    }
}

// A current frame the simulation refuses fails a size check of the
// generated code in the same step: a length or a column count that is not a
// multiple of K, a matrix frame of one row.
TEST(OstbcEncoderGeneratedCode, SizeCheckFailsInTheSimulationsStep) {
    struct Case {
        std::string name;
        std::vector<int> max;
        std::vector<int> refused;
    };
    const Case cases[] = {
        {"column length", {6, 1}, {4, 1}},
        {"column count", {2, 6}, {2, 4}},
        {"one row", {2, 6}, {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = encoderModel(codeParams(3, 0.75), symbols(c.max, 0, {c.max, c.refused}));
        emit::SimParity parity(*model, "enc");
        EXPECT_FALSE(parity.checkInitialization().found);
        const emit::Difference d = parity.run(3);
        EXPECT_FALSE(d.found) << d.describe();
        EXPECT_EQ(model->stepCount(), 1);
        EXPECT_GT(parity.compiled().status().errorCount, 0);
    }
}

TEST(OstbcEncoderGeneratedCode, ShapeOfTheCode) {
    const std::string fixed = runParity("fixed", codeParams(4, 0.75), symbols({6, 1}, 0), 1);
    EXPECT_NE(fixed.find("void enc_outputDims(enc_ctx* ctx)\n{\n    (void)ctx;\n}"), std::string::npos)
        << "a fixed-size input has an empty output-size function\n" << fixed;
    // Sixteen entries, the one negated symbol without conjugation.
    EXPECT_NE(fixed.find("mOutDim01Len"), std::string::npos);
    const std::string variable = runParity("variable", codeParams(2, 1.0), symbols({12, 1}, 0, {{12, 1}}), 1);
    EXPECT_NE(variable.find("cg_check"), std::string::npos);
}

}  // namespace

namespace {

// The seeded random parity sweep of the fixed-point encoder: every code,
// column and matrix frames, fixed and variable size, input formats (built-in
// integers, narrow and wide, fraction lengths beyond the word and negative)
// with their extremes (most negative, most positive, most negative + 1,
// zero) among the symbols, every rounding mode, wrap and saturate. A setting
// the block refuses counts as refused; a saturating one's unit passes the
// static check of value arithmetic through unsigned wrapping casts.
struct EncoderCase {
    EncoderParams params;
    sim::SourceSpec source;
    std::string name;
};

EncoderCase drawEncoder(sweep::Draw& d) {
    EncoderCase c;
    const Code code = kCodes[static_cast<size_t>(d.between(0, static_cast<int>(kCodes.size()) - 1))];
    const int builtin = d.between(0, 4);  // int8, int16, int32, or a fixed-point format
    int wl = 0, fl = 0, type = 0;
    if (builtin < 3) {
        type = std::array<int, 3>{sysobj::host::kInt8, sysobj::host::kInt16, sysobj::host::kInt32}[static_cast<size_t>(builtin)];
        wl = 8 << builtin;
    } else {
        wl = d.pick({2, 4, 8, 16, 24, 32, 64, 128});
        fl = d.between(-3, wl + 3);
        type = sysobj::host::registerFixptType(true, wl, fl);
    }
    c.params = codeParams(code.numTx, code.rate);
    c.params.rounding = std::to_string(d.between(1, 7));
    c.params.overflow = std::to_string(d.between(1, 2));
    // symbols of one code block
    const int K = code.numTx == 2 ? 2 : (code.rate == 0.75 ? 3 : 4);
    const bool matrix = d.coin();
    const int blocks = d.between(1, 3);
    std::vector<int> dims = matrix ? std::vector<int>{2, K * blocks} : std::vector<int>{K * blocks, 1};
    std::vector<std::vector<int>> variable;
    if (d.coin()) variable = {dims, matrix ? std::vector<int>{1, K} : std::vector<int>{K, 1}, matrix ? std::vector<int>{2, 0}
                                                                                                  : std::vector<int>{0, 1}};
    c.source = symbols(dims, type, variable);
    // the format's extremes among random symbols of its range
    for (auto* v : {&c.source.re, &c.source.im})
        for (double& x : *v) x = d.valueOf({true, wl, fl}, 3);
    c.name = codeName(code) + (matrix ? ", matrix " : ", column ") + std::to_string(dims[0]) + " x " +
             std::to_string(dims[1]) + (variable.empty() ? "" : " variable") + ", input " + std::to_string(wl) + "/" +
             std::to_string(fl) + ", rounding " + c.params.rounding + ", overflow " + c.params.overflow;
    return c;
}

TEST(OstbcEncoderRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation) {
    sweep::run<EncoderCase>(
        126, 6, drawEncoder, [](const EncoderCase& c) { return c.name; },
        [&](const EncoderCase& c) {
            auto model = encoderModel(c.params, c.source);
            return sweep::initializedParity(*model, "enc", 4, c.params.overflow == "2");
        });
}

}  // namespace
