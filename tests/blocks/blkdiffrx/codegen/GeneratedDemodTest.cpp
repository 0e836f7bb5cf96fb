// The demodulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs and work vectors equal after every step across M,
// output forms, mappings, input and output types and rotations, through
// noisy samples, exact ties, a NaN and a reset; element 0 of "phDiff",
// which only the generated loop writes, left out of the comparison.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

constexpr int kFrame = 8;
constexpr int kSteps = 5;

struct Config {
    std::string name;
    int M;
    bool bits;
    bool gray;
    int inputType;       // 0 double, 1 single
    std::string popup;   // dialog parameter 5
    std::string rotation = "0";
    int sinkType = -1;   // a type fixed downstream (popup 1 inherits it)
};

// Noisy unit phasors mixed with axis points (exact multiples of pi/2: ties
// for M = 2), a NaN in the last frame.
std::vector<std::complex<double>> samplesFor(const Config& c, bool withNaN) {
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::uniform_real_distribution<double> angle(-M_PI, M_PI);
    std::normal_distribution<double> noise(0.0, 0.05);
    const std::complex<double> axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<std::complex<double>> s;
    for (int i = 0; i < kFrame * kSteps; ++i) {
        if (rng() % 3 == 0) {
            s.push_back(axes[rng() % 4]);
        } else {
            const double a = angle(rng);
            s.emplace_back(std::cos(a) + noise(rng), std::sin(a) + noise(rng));
        }
    }
    if (withNaN) s[static_cast<size_t>(kFrame * (kSteps - 1) + 3)] = {std::numeric_limits<double>::quiet_NaN(), 0.5};
    return s;
}

std::unique_ptr<sim::Model> demodModel(const Config& c, const std::vector<std::complex<double>>& samples) {
    auto model = std::make_unique<sim::Model>("dpskrx");
    // a type fixed downstream reaches the output before the input's type
    if (c.sinkType != -1) model->setProposalOrder(sim::ProposalOrder::outputsFirst);
    sim::SourceSpec source;
    for (const auto& x : samples) {
        source.re.push_back(x.real());
        source.im.push_back(x.imag());
    }
    source.complex = true;
    source.dataType = c.inputType;
    source.frameSize = kFrame;
    source.frameBased = true;
    model->addSource("src", source);
    const std::vector<std::string> params = {std::to_string(c.M), c.bits ? "1" : "2", c.gray ? "2" : "1", "0",
                                             c.rotation, c.popup};
    model->addBlock("rx", "blkdiffrx", sim::literalParams(params));
    sim::SinkSpec sink;
    sink.dataType = c.sinkType;
    model->addSink("out", sink);
    model->connect("src", 0, "rx", 0);
    model->connect("rx", 0, "out", 0);
    return model;
}

emit::ComparisonRules phDiffRule() { return emit::ComparisonRules().exclude("phDiff", 0, 1); }

void expectParity(const Config& c, bool withNaN) {
    SCOPED_TRACE(c.name);
    auto model = demodModel(c, samplesFor(c, withNaN));
    emit::SimParity parity(*model, "rx");
    parity.setRules(phDiffRule());
    emit::Difference d = parity.checkInitialization();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(2);
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.reset();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(kSteps - 2);
    EXPECT_FALSE(d.found) << d.describe();
}

TEST(GeneratedDemod, EqualsTheSimulationAcrossSettingsAndTypes) {
    const int ufix3 = sysobj::host::registerFixptType(false, 3, 0);
    const int ufix1 = sysobj::host::registerFixptType(false, 1, 0);
    const std::vector<Config> configs = {
        {"M=2 bits binary double", 2, true, false, 0, "3"},
        {"M=2 bits Gray boolean", 2, true, true, 0, "11", "0.7853981633974483"},
        {"M=4 integers binary uint8", 4, false, false, 0, "6"},
        {"M=4 integers Gray int32 single", 4, false, true, 1, "9", "-0.7853981633974483"},
        {"M=8 bits Gray single", 8, true, true, 1, "4", "7.0"},
        {"M=8 bits binary int32", 8, true, false, 0, "9", "0.7853981633974483"},
        {"M=8 integers Gray ufix3", 8, false, true, 0, "1", "0", ufix3},
        {"M=8 bits Gray ufix1 single", 8, true, true, 1, "1", "-0.7853981633974483", ufix1},
        {"M=64 integers binary double", 64, false, false, 0, "3", "7.0"},
        {"M=64 bits Gray uint8", 64, true, true, 0, "6"},
        {"M=6 integers binary single", 6, false, false, 1, "4", "0.7853981633974483"},
    };
    for (const Config& c : configs) expectParity(c, false);
    expectParity(configs[2], true);
    expectParity(configs[4], true);
}

// Generated source of one configuration.
std::string sourceOf(const Config& c) {
    auto model = demodModel(c, samplesFor(c, false));
    emit::SimParity parity(*model, "rx");
    return parity.source();
}

TEST(GeneratedDemod, OutputGroupsHoldOnlyWhatTheirFormNeeds) {
    const std::string binaryIndex = sourceOf({"M=4 integers binary", 4, false, false, 0, "3"});
    EXPECT_EQ(binaryIndex.find("yIdx"), std::string::npos);
    EXPECT_EQ(binaryIndex.find("minIdx_"), std::string::npos);  // no second "minIdx"
    const std::string grayBits = sourceOf({"M=8 bits Gray", 8, true, true, 0, "3"});
    EXPECT_NE(grayBits.find("yIdx"), std::string::npos);
    for (const std::string& s : {binaryIndex, grayBits})
        EXPECT_NE(s.find("/* toolbox/comm/src/sfun/sblkdiffrx:"), std::string::npos);
}

// The initialization clears all M + 1 elements of "phDiff" and seeds the
// reference from the rotation.
TEST(GeneratedDemod, InitializationClearsEveryDistanceAndSeedsTheReference) {
    const Config c{"M=4 rotation", 4, false, false, 0, "3", "0.5"};
    auto model = demodModel(c, samplesFor(c, false));
    emit::SimParity parity(*model, "rx");
    emit::BlockStorage& s = parity.generatedStorage();
    for (emit::Buffer& b : s.dworks) std::memset(b.data, 0x7f, b.bytes);
    parity.compiled().initialize();
    for (const emit::Buffer& b : s.dworks) {
        const auto* v = static_cast<const double*>(b.data);
        if (b.name == "phDiff") {
            ASSERT_EQ(b.bytes, 5 * sizeof(double));
            for (int j = 0; j < 5; ++j) EXPECT_EQ(v[j], 0.0) << j;
        } else {
            ASSERT_EQ(b.name, "prevSymbol");
            EXPECT_EQ(v[0], std::cos(0.5));
            EXPECT_EQ(v[1], std::sin(0.5));
        }
    }
}

}  // namespace
