// The fixed-point arithmetic against the exact-integer model: only the
// accumulator follows the dialog's rounding and overflow popups; the
// mapping input, the sine/cosine factors and the derotation keep rounding
// to nearest and saturating. Then the logs merged by label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fixpt_support.h"
#include "velnumeric/FixptLog.h"

namespace {

constexpr int kFrame = 8;
constexpr int kSteps = 16;
constexpr int kSinCosWl = 8;

// Rounding code of each rounding popup 1..7.
constexpr int kRoundingCode[8] = {0, 2, 6, 3, 1, 5, 4, 0};

struct Setting {
    std::string name;
    oqref::Format accum;
    oqref::Format mapping;
};

// The dialog: rounding and overflow popups, an accumulator and a mapping
// input set by the dialog, an 8-bit sine/cosine, offset phi.
OqpskParams dialog(const Setting& s, int rounding, int overflow, double phi) {
    return OqpskParams()
        .set(1, exactLiteral(phi))
        .set(5, std::to_string(rounding))
        .set(6, std::to_string(overflow))
        .set(7, "2")
        .set(8, std::to_string(kSinCosWl))
        .set(9, "3")
        .set(10, std::to_string(s.accum.wl))
        .set(11, std::to_string(s.accum.fl))
        .set(12, "2")
        .set(13, std::to_string(s.mapping.wl))
        .set(14, std::to_string(s.mapping.fl));
}

oqref::Config config(const Setting& s, int rounding, int overflow, double phi, int phaseCase) {
    const FixInput in = sfix16En8();
    oqref::Config c{};
    c.input = {in.wl, in.fl};
    c.accum = s.accum;
    c.rounding = kRoundingCode[rounding];
    c.saturate = overflow == 2;
    c.mapping = s.mapping;
    c.phaseCase = phaseCase;
    c.sinCosFl = kSinCosWl - 1;
    c.cosNeg = oqref::storedOf(std::cos(-phi), {kSinCosWl, kSinCosWl - 1});
    c.sinNeg = oqref::storedOf(std::sin(-phi), {kSinCosWl, kSinCosWl - 1});
    return c;
}

std::vector<Setting> settings() {
    return {
        // Rounds from 8 to 4 fraction bits and wraps or saturates beyond
        // +-32; the mapping input rounds to 2 bits and saturates beyond 16.
        {"narrow accumulator", {10, 4}, {7, 2}},
        // Holds every sum exactly: the popups can change nothing.
        {"exact accumulator", {32, 8}, {7, 2}},
    };
}

TEST(FixptRoundingOverflow, EveryPopupAgainstTheExactModel) {
    const FixInput in = sfix16En8();
    const StoredFrame f = randomStored(31u, kFrame * kSteps, in.wl);
    const auto x = samplesOf(f, in.fl);
    for (const Setting& s : settings()) {
        const bool exact = s.name == "exact accumulator";
        for (const auto& [phi, phaseCase] : {std::pair{0.0, 0}, std::pair{0.3, 4}, std::pair{-2.0, 4}}) {
            if (exact && phaseCase == 0) continue;  // nothing rounds before the sign tests
            std::vector<std::vector<double>> outputs;
            for (int rounding = 1; rounding <= 7; ++rounding) {
                for (int overflow = 1; overflow <= 2; ++overflow) {
                    SCOPED_TRACE(s.name + ", offset " + std::to_string(phi) + ", rounding " + std::to_string(rounding) +
                                 ", overflow " + std::to_string(overflow));
                    const OqpskRun run =
                        runOqpskModel(dialog(s, rounding, overflow, phi), x, kFrame, true, kSteps, in.id);
                    ASSERT_EQ(run.error, "");
                    oqref::Demodulator model(config(s, rounding, overflow, phi, phaseCase));
                    EXPECT_EQ(run.out, bitsOf(model.frame(f.re, f.im)));
                    outputs.push_back(run.out);
                }
            }
            const bool allEqual =
                std::all_of(outputs.begin(), outputs.end(), [&](const auto& o) { return o == outputs[0]; });
            // The exact accumulator leaves the popups nothing to change; the
            // narrow one shows they reach the accumulator.
            EXPECT_EQ(allEqual, exact) << s.name << ", offset " << phi;
        }
    }
}

// After a run, the first record of a label holds the combined statistics of
// every value of that label: the two mapping-input values, the two
// derotated values (each also holds its first product for a moment).
TEST(FixptLogs, ValuesSharingALabelAreMerged) {
    const FixInput in = sfix16En8();
    const StoredFrame f = randomStored(47u, kFrame * kSteps, in.wl);
    const Setting s{"no saturation", {32, 8}, {24, 8}};
    const double phi = 0.3;
    std::vector<std::pair<std::string, VELDSPFixpt::FixptLogRecord>> published;
    VELDSPFixpt::setFixptLogSink([&](SysObjAdaptorSFun*, const std::string& label,
                                     const VELDSPFixpt::FixptLogRecord& record) { published.emplace_back(label, record); });
    const OqpskRun run = runOqpskModel(dialog(s, 4, 2, phi), samplesOf(f, in.fl), kFrame, true, kSteps, in.id, 0, 1);
    VELDSPFixpt::setFixptLogSink(nullptr);
    ASSERT_EQ(run.error, "");

    oqref::Demodulator model(config(s, 4, 2, phi, 4));
    const std::vector<oqref::Symbol> symbols = model.frame(f.re, f.im);
    const double mapStep = std::ldexp(1.0, -s.mapping.fl);
    double lo = 1e300, hi = -1e300, loRe = 1e300, hiRe = -1e300, loI = 1e300, hiI = -1e300;
    for (const oqref::Symbol& y : symbols) {
        for (oqref::Int v : {y.i, y.q}) {
            lo = std::min(lo, static_cast<double>(v) * mapStep);
            hi = std::max(hi, static_cast<double>(v) * mapStep);
        }
        loI = std::min(loI, static_cast<double>(y.i) * mapStep);
        hiI = std::max(hiI, static_cast<double>(y.i) * mapStep);
        for (oqref::Int v : {y.iCos, y.re, y.iSin, y.im}) {
            loRe = std::min(loRe, static_cast<double>(v) * mapStep);
            hiRe = std::max(hiRe, static_cast<double>(v) * mapStep);
        }
    }
    ASSERT_TRUE(lo < loI || hi > hiI);  // Q widens the in-phase range: the merge shows

    std::map<std::string, std::vector<VELDSPFixpt::FixptLogRecord>> byLabel;
    for (const auto& [label, record] : published) byLabel[label].push_back(record);
    for (const char* label : {"Accumulator", "Mapping input", "Derotate partial product", "Derotate result"}) {
        ASSERT_FALSE(byLabel[label].empty()) << label;
        EXPECT_EQ(byLabel[label].front().rangeFlag, 1) << label;
    }
    EXPECT_EQ(byLabel["Mapping input"].size(), 2u);
    EXPECT_EQ(byLabel["Mapping input"].front().minimum, lo);
    EXPECT_EQ(byLabel["Mapping input"].front().maximum, hi);
    EXPECT_EQ(byLabel["Derotate result"].size(), 2u);
    EXPECT_EQ(byLabel["Derotate result"].front().minimum, loRe);
    EXPECT_EQ(byLabel["Derotate result"].front().maximum, hiRe);
}

}  // namespace
