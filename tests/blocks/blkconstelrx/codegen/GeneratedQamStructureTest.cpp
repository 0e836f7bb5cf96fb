// The generated source: strict C99 with gcc and clang and clang for a
// 32-bit target, and what its output function holds.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/host_services.h"
#include "emit/portable_c.h"
#include "qam_parity.h"

namespace {

using qamtest::Config;

Config config(std::string name, int inputType, int form, int decision, int source) {
    Config c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.points = qamtest::squareQam(4);
    c.form = form;
    c.decision = decision;
    c.varianceSource = source;
    c.popup = form == 1 ? "11" : "6";
    return c;
}

int sfix(int wl, int fl) { return sysobj::host::registerFixptType(true, wl, fl); }

// Floating point, and fixed point within 64 bits, on every target. With the
// internal rules the fixed-point distances of a 16-bit input take more than
// 64 bits, and the port's exact quotient is formed in 128 bits: both need
// the compiler's 128-bit integers and are checked on the two hosted targets.
TEST(GeneratedQamStructure, CompilesForSmallTargets) {
    Config hardSingle = config("single hard bits variable", 1, 1, 1, 1);
    hardSingle.variableSizes = {2, 6};
    Config narrow = config("sfix16_En12 hard, dialog lengths", sfix(16, 12), 2, 1, 1);
    narrow.settings = {{12, "2"}, {13, "14"}, {14, "6"}, {18, "2"}, {19, "22"}, {20, "8"}, {21, "2"}, {22, "20"},
                       {23, "6"}};
    Config narrowRatio = config("sfix16_En12 dialog ratio, dialog lengths", sfix(16, 12), 1, 3, 1);
    narrowRatio.settings = narrow.settings;
    narrowRatio.settings.insert({{24, "2"}, {25, "24"}, {26, "6"}, {33, "2"}, {34, "24"}, {35, "6"}});
    for (const Config& c : {hardSingle, config("double exact dialog", 0, 1, 2, 1), narrow, narrowRatio}) {
        EXPECT_EQ(emit::portabilityErrors(qamtest::sourceOf(c)), "") << c.name;
    }
    const std::string wide = qamtest::sourceOf(config("sfix16_En12 port ratio rules", sfix(16, 12), 1, 3, 2));
    EXPECT_EQ(emit::compileErrors(wide, emit::CTarget::GccC99Pedantic), "");
    EXPECT_EQ(emit::compileErrors(wide, emit::CTarget::ClangC99), "");
}

TEST(GeneratedQamStructure, FloatingRatiosCallTheSharedFunctionsAndFixedPointRunsInline) {
    const std::string exact = qamtest::sourceOf(config("exact", 0, 1, 2, 1));
    EXPECT_NE(exact.find("LLR_d("), std::string::npos);
    EXPECT_EQ(exact.find("Approx_LLR_"), std::string::npos);
    const std::string approx = qamtest::sourceOf(config("approximate", 1, 1, 3, 2));
    EXPECT_NE(approx.find("Approx_LLR_r("), std::string::npos);
    const std::string fixed = qamtest::sourceOf(config("fixed", sfix(16, 12), 1, 3, 1));
    EXPECT_EQ(fixed.find("LLR_"), std::string::npos);
    for (const char* name : {"minDist0", "minDist1", "distDiff", "nsi", "cplxAccum1", "prodOutRe", "cplxAccum2"}) {
        EXPECT_NE(fixed.find(name), std::string::npos) << name;
    }
    EXPECT_NE(fixed.find("sblkconstelrx"), std::string::npos);
}

}  // namespace
