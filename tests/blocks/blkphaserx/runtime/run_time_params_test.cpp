// The run-time parameters of the hard-decision modes: names, indices, types
// and values, without gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "psk_harness.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEps = 1.1920928955078125e-7;

struct Rtp {
    std::string name;
    std::vector<double> values;
};

// The expected values are compared exactly, so results within kEps of an axis have to become
// exactly 0, 1 or -1; the cosine of pi/2 would otherwise be about 6e-17.
double snapped(double v) {
    if (std::fabs(v) <= kEps) return 0.0;
    if (std::fabs(1 - v) <= kEps) return 1.0;
    if (std::fabs(-1 - v) <= kEps) return -1.0;
    return v;
}

std::vector<Rtp> cosSin(const char* cosName, const char* sinName, double angle) {
    const double reduced = std::fmod(angle, 2 * kPi);
    return {{cosName, {snapped(std::cos(reduced))}}, {sinName, {snapped(std::sin(reduced))}}};
}

// a is taken by value, so the caller's list is not changed.
std::vector<Rtp> concat(std::vector<Rtp> a, const std::vector<Rtp>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    PskParams params;
    std::vector<Rtp> expected;
};

void expectRtps(sim::Block& psk, const std::vector<Rtp>& expected, int phaseType) {
    const auto& rtps = psk.record()->rtps;
    // This has to be an ASSERT, because the loop indexes the block's list with positions of the
    // expected one.
    ASSERT_EQ(rtps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_TRUE(rtps[i].registered);
        EXPECT_EQ(rtps[i].name, expected[i].name);
        const bool isMapping = expected[i].name == "mapping";
        // The mapping keeps type 6 whatever the input is, while the cosines and sines follow the
        // input type.
        EXPECT_EQ(rtps[i].dataType, isMapping ? 6 : phaseType);
        std::vector<double> want = expected[i].values;
        if (phaseType == 1 && !isMapping) {
            // In single the stored value is the rounded cosine or sine, so the expected one is
            // rounded too before the exact comparison. Taking want[0] alone is enough, since slots
            // other than the mapping hold one value here.
            want = {static_cast<float>(want[0])};
        }
        EXPECT_EQ(psk.runTimeParamValues(static_cast<int>(i)), want);
    }
}

TEST(PskRunTimeParams, LayoutByMode) {
    const std::vector<double> userLabels = {3, 1, 0, 2, 7, 6, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};
    const PskParams user = PskParams().set(2, "3").set(3, "[3 1 0 2 7 6 4 5 8 9 10 11 12 13 14 15]");
    // The mapping slot holds just the first M of the 16 labels, for example 3 1 0 2 for M = 4.
    const auto mappingOf = [&](int M) {
        return Rtp{"mapping", std::vector<double>(userLabels.begin(), userLabels.begin() + M)};
    };
    // b8 is phi - pi/8 and d8 is phi - 3pi/8 - eps, about -1.1781. With M = 8 both pairs appear
    // unless phi is pi/8, which keeps only the second angle, or 3pi/8, which keeps only the first.
    const double b8 = -kPi / 8;  // phi = 0
    const double d8 = b8 - kPi / 4 - kEps;
    const std::vector<Case> cases = {
        {"M 2, phi 0, binary", PskParams().set(0, "2").set(2, "1").set(4, "0"), {}},
        {"M 4, phi pi/4, Gray", PskParams().set(0, "4").set(4, exactLiteral(kPi / 4)), {}},
        {"M 4, phi 0, binary", PskParams().set(0, "4").set(2, "1").set(4, "0"),
         cosSin("cosInitPhase", "sinInitPhase", -kPi / 4 - kEps)},
        {"M 8, phi pi/8", PskParams(), cosSin("cosInitPhase", "sinInitPhase", kPi / 8 - 3 * kPi / 8 - kEps)},
        {"M 8, phi 3pi/8", PskParams().set(4, exactLiteral(3 * kPi / 8)),
         cosSin("cosInitPhase", "sinInitPhase", 3 * kPi / 8 - kPi / 8)},
        {"M 8, phi 0", PskParams().set(4, "0"),
         concat(cosSin("cosInitPhase", "sinInitPhase", b8), cosSin("cos3Pi8Phase", "sin3Pi8Phase", d8))},
        {"M 16, phi pi/2, user", PskParams(user).set(0, "16").set(4, exactLiteral(kPi / 2)), {mappingOf(16)}},
        {"M 16, phi 0.3, binary", PskParams().set(0, "16").set(2, "1").set(4, "0.3"),
         cosSin("cosInitPhase", "sinInitPhase", 0.3 - kEps)},
        {"M 4, phi pi/4, user", PskParams(user).set(0, "4").set(4, exactLiteral(kPi / 4)), {mappingOf(4)}},
        {"M 4, phi 0, user", PskParams(user).set(0, "4").set(4, "0"),
         concat({mappingOf(4)}, cosSin("cosInitPhase", "sinInitPhase", -kPi / 4 - kEps))},
        {"M 8, phi pi/8, user", PskParams(user),
         concat({mappingOf(8)}, cosSin("cosInitPhase", "sinInitPhase", -kPi / 4 - kEps))},
        {"M 8, phi 0, user", PskParams(user).set(4, "0"),
         concat({mappingOf(8)}, concat(cosSin("cosInitPhase", "sinInitPhase", b8),
                                       cosSin("cos3Pi8Phase", "sin3Pi8Phase", d8)))},
    };
    // Each of the 12 cases runs in double and single, with logging off and on, against the same
    // expected list, so logging may not add, drop or reorder a slot.
    for (const Case& c : cases) {
        for (int type : {0, 1}) {
            for (int logging : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << c.what << ", type " << type << ", logging " << logging);
                PskSource source;
                source.dataType = type;
                auto model = buildPskModel(c.params, source);
                // The setting is made before initialization, so it is in force when the block sets
                // up its slots.
                model->settings().minMaxOverflowLogging = logging;
                ASSERT_EQ(initializeError(*model), "");
                expectRtps(model->block("psk"), c.expected, type);
            }
        }
    }
}

// With logging on, a floating input decides exactly as with logging off.
TEST(PskRunTimeParams, LoggingChangesNoDecision) {
    PskSource source;
    source.frameSize = 64;
    // 64 steps of pi/32 make one full turn. For phi = 0 the boundaries of M = 8 are the odd
    // multiples of pi/8, and for pi/8 the multiples of pi/4, so both sets fall on this grid; phi =
    // 0.3 puts them between the steps.
    for (int i = 0; i < 64; ++i) {
        const double a = i * 0.0981747704246810 + 1e-9;  // steps of pi/32 just past the boundaries
        source.re.push_back(std::cos(a));
        source.im.push_back(std::sin(a));
    }
    for (const char* phi : {"0", "0.3", "0.39269908169872414"}) {
        for (int type : {0, 1}) {
            // The index is the logging flag: 0 for off, 1 for on.
            std::vector<double> outputs[2];
            for (int logging : {0, 1}) {
                source.dataType = type;
                // A fresh model for each pass keeps the two runs independent.
                auto model = buildPskModel(PskParams().set(0, "8").set(4, phi).set(5, "3"), source);
                model->settings().minMaxOverflowLogging = logging;
                ASSERT_EQ(initializeError(*model), "");
                model->step();
                outputs[logging] = model->block("psk").outputValues(0);
            }
            EXPECT_EQ(outputs[0], outputs[1]) << phi << " " << type;
        }
    }
}

}  // namespace
