// The detector's generated code, compiled with the system compiler
// (-Wall -Wextra -Werror) and run beside the simulation: outputs, current
// output sizes and run-time errors equal after every step, across CRC
// lengths, checksums per frame, fixed and variable sizes and both types.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rtp_rules.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

struct Config {
    int r;
    int C;
    bool variable;
    int type;
    std::int64_t poly = 0x04C11DB7;
    std::int64_t init = 0;
    bool column = false;  // a variable-size N-by-1 input
    std::vector<int> sizes = {};  // variable sizes per step (cycled); a size of 0 is none
};

std::string nameOf(const Config& c) {
    return "r=" + std::to_string(c.r) + " C=" + std::to_string(c.C) + (c.variable ? " var" : " fixed") +
           (c.column ? " column" : "") + " type " + std::to_string(c.type) + " P=" + std::to_string(c.poly) +
           " I=" + std::to_string(c.init);
}

std::unique_ptr<sim::Model> detectorModel(const Config& c, int steps) {
    const int L = c.r + 6;
    const int frame = c.C * L * 2;
    std::mt19937 rng(static_cast<unsigned>(c.r * 131 + c.C * 7 + c.type));
    auto model = std::make_unique<sim::Model>(nameOf(c));
    sim::SourceSpec s;
    s.re.resize(static_cast<size_t>(frame * steps));
    for (double& v : s.re) v = static_cast<double>(rng() & 1);
    s.dataType = c.type;
    s.frameSize = frame;
    if (c.variable) {
        std::vector<int> sizes = c.sizes;
        if (sizes.empty()) sizes = {frame, c.C * L, c.C * (L + 3)};
        if (c.column) {
            s.dims = {frame, 1};
            for (int n : sizes) s.variableDims.push_back({n, 1});
        } else {
            s.variableFrameSizes = sizes;
        }
    } else {
        s.frameBased = true;
    }
    model->addSource("src", s);
    model->addBlock("crc", "blkcheckbits",
                    sim::literalParams({std::to_string(c.poly), std::to_string(c.r), std::to_string(c.init),
                                        std::to_string(c.C)}));
    model->addSink("msg");
    model->addSink("flag");
    model->connect("src", 0, "crc", 0);
    model->connect("crc", 0, "msg", 0);
    model->connect("crc", 1, "flag", 0);
    return model;
}

std::string runParity(const Config& c, int steps = 3) {
    SCOPED_TRACE(nameOf(c));
    auto model = detectorModel(c, steps);
    emit::SimParity parity(*model, "crc");
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

// Every CRC length of the list x C in {1, 3} x fixed and variable size, for
// one input type.
void parityAcrossLengths(int type) {
    for (int r : {0, 1, 3, 7, 8, 12, 16, 31, 32}) {
        for (int C : {1, 3}) {
            for (bool variable : {false, true}) {
                Config c{r, C, variable, type};
                c.poly = r == 0 ? 0 : (std::int64_t{0x04C11DB7} & ((std::int64_t{1} << r) - 1)) | 1;
                c.init = r % 2 == 0 ? 0 : 5;
                runParity(c);
            }
        }
    }
}

TEST(GeneratedDetector, DoubleInputEqualsTheSimulation) { parityAcrossLengths(0); }
TEST(GeneratedDetector, BooleanInputEqualsTheSimulation) { parityAcrossLengths(8); }

TEST(GeneratedDetector, NegativeAndThirtyTwoBitPolynomialsAndStates) {
    const Config configs[] = {
        {32, 1, false, 0, 0xEDB88320, -1},
        {32, 3, true, 8, 2147483648, 0x46AF6449},
        {16, 1, false, 8, -61407, -5},  // low 16 bits 0x1021
        {8, 3, true, 0, -249, -1},      // low 8 bits 0x07
    };
    for (const Config& c : configs) {
        const std::string source = runParity(c);
        if (c.poly < 0 || c.poly >= 2147483648) {
            const std::string pattern = std::to_string(static_cast<std::uint32_t>(c.poly));
            EXPECT_NE(source.find(pattern), std::string::npos) << nameOf(c) << " pattern " << pattern;
        }
    }
}

TEST(GeneratedDetector, OutputSizeCodeOnlyForVariableSize) {
    const std::string fixed = runParity({8, 3, false, 0});
    EXPECT_EQ(fixed.find("inLen"), std::string::npos);
    EXPECT_EQ(fixed.find("y0_dims[0] ="), std::string::npos);
    const std::string vector = runParity({8, 3, true, 0});
    EXPECT_NE(vector.find("inLen"), std::string::npos);
    EXPECT_NE(vector.find("y0_dims[0] ="), std::string::npos);
    EXPECT_EQ(vector.find("y0_dims[1] ="), std::string::npos);
    // Only a two-dimensional input sets output 0's second dimension.
    const std::string column = runParity({8, 3, true, 0, 7, 0, true});
    EXPECT_NE(column.find("y0_dims[1] ="), std::string::npos);
}

TEST(GeneratedDetector, AFailedSizeChangeIsTheSameRunTimeError) {
    // 3 segments of 14: sizes 42, then 40 (not a multiple of 3), then 24 (8 per segment, not longer than 8).
    for (const std::vector<int>& sizes : {std::vector<int>{42, 40}, std::vector<int>{42, 24}}) {
        Config c{8, 3, true, 0, 7, 0, false, sizes};
        runParity(c);
    }
}

// Strict C99 with gcc and clang, and a 32-bit freestanding target.
TEST(GeneratedDetector, CompilesForEveryTarget) {
    EXPECT_EQ(emit::portabilityErrors(runParity({32, 3, true, 0, 0xEDB88320, -1})), "");
    EXPECT_EQ(emit::portabilityErrors(runParity({3, 1, false, 8, 3, 5})), "");
}


// docs/blocks/blkcheckbits.md ("Run-time parameters"): with P the low 32
// bits of parameter 0, r parameter 1 and n = min(r, 8), entry v < 2^n of
// "CRCTable" is the remainder of v(x) x^r divided by x^r + (P mod 2^r)(x),
// bit i of a number the coefficient of x^i; the other entries are 0. Worked
// here by long division.
std::vector<double> crcTableByDivision(std::uint32_t P, int r) {
    std::vector<double> table(256, 0.0);
    if (r == 0) return table;
    const std::uint64_t g = (std::uint64_t{1} << r) | (P & ((std::uint64_t{1} << r) - 1));
    const int n = r < 8 ? r : 8;
    for (std::uint64_t v = 0; v < (std::uint64_t{1} << n); ++v) {
        std::uint64_t rem = v << r;
        for (int bit = n + r - 1; bit >= r; --bit)
            if ((rem >> bit) & 1) rem ^= g << (bit - r);
        table[v] = static_cast<double>(rem);
    }
    return table;
}

void expectCrcTable(sim::Block& crc) {
    const double p = rtptest::dialogValues(crc, 0).at(0);
    const auto P = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(p)));
    const int r = static_cast<int>(rtptest::dialogValues(crc, 1).at(0));
    rtptest::expectRunTimeParam(crc, 0, "CRCTable", crcTableByDivision(P, r));
}

TEST(DetectorRunTimeParams, CrcTableFollowsThePageRule) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkcheckbits")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectCrcTable(page.loaded.model->block(name));
    }
    std::vector<Config> configs = {
        {32, 1, false, 0, 0xEDB88320, -1},
        {32, 3, true, 8, 2147483648, 0x46AF6449},
        {16, 1, false, 8, -61407, -5},
        {8, 3, true, 0, -249, -1},
    };
    for (int r : {0, 1, 3, 7, 8, 12, 16, 31, 32}) {
        Config c{r, 1, false, 0};
        c.poly = r == 0 ? 0 : (std::int64_t{0x04C11DB7} & ((std::int64_t{1} << r) - 1)) | 1;
        configs.push_back(c);
    }
    configs.push_back(Config{3, 1, false, 0, 0x7D});  // bits above r
    for (const Config& c : configs) {
        SCOPED_TRACE(nameOf(c));
        auto model = detectorModel(c, 1);
        model->initializeThrough(sim::Stage::start);
        expectCrcTable(model->block("crc"));
    }
}

}  // namespace
