// The "Run-time parameters" table of docs/blocks/blklevelrx.md, rule by rule
// (the scale, the factor's and the sum's fixed-point types), against the
// simulation's values: the page's model and the configurations of the
// other tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

using rtpcheck::ExpectedRtp;

// Integer bits of x: 1 up to 2, else ceil(log2 x).
int pamPageIntegerBits(double x) { return x <= 2 ? 1 : static_cast<int>(std::ceil(std::log2(x))); }

// Works out the expected slots in order: the scale from the dialog, then the factor, product and
// sum types, each built on the one before. A floating input stops after the factor; a fixed-point
// input always adds the three sum constants.
std::vector<ExpectedRtp> pamPageRule(sim::Block& blk) {
    const auto p = [&](int i) { return rtpcheck::dialogScalar(blk, i); };
    const double M = p(0);
    double d = p(4);
    if (p(3) == 2) d = std::sqrt((p(5) * 12.0) / (M * M - 1.0));
    if (p(3) == 3) d = (std::sqrt(p(6)) * 2.0) / (M - 1.0);
    const double g = 2.0 / d;
    // The tolerance is 2^-23 on either side of 1, and inside it the factor and its product drop
    // out.
    const bool unit = g >= 1 - 1.1920928955078125e-7 && g <= 1 + 1.1920928955078125e-7;
    const bool floating = rtpcheck::isFloatingInput(blk, 0);
    std::vector<ExpectedRtp> rtps;
    const int wI = floating ? 0 : rtpcheck::inputWordLength(blk, 0);
    const int fI = floating ? 0 : rtpcheck::inputFractionLength(blk, 0);
    const int W = p(9) == 1 ? wI : static_cast<int>(p(10));
    if (!unit) {
        rtps.push_back({"modDemap",
                        floating ? rtpcheck::floatingSlotOf(blk, 0) : rtpcheck::signedFixptSlot(W, rtpcheck::bestFractionLength(g, W)),
                        {g}});
    }
    if (floating) return rtps;
    // At unit scale these stay as the input's own type, which then feeds the sum rule in place of
    // a product.
    int wP = wI, fP = fI;
    if (!unit && p(11) == 2) {
        wP = static_cast<int>(p(12));
        // The fraction length is chosen for the most negative input times the scale. A 16-bit
        // input with 12 fraction bits reaches -8, so at d = 4 the value to fit is -4.
        fP = rtpcheck::bestFractionLength(g * -std::ldexp(1.0, wI - 1 - fI), wP);
    } else if (!unit) {
        wP = W + wI, fP = rtpcheck::bestFractionLength(g, W) + fI;
        if (wP < 2) wP = 2;
        // The excess comes off the fraction first, while wP still holds the full length: 130 bits
        // become 128 and fP drops by 2.
        if (wP > 128) fP -= wP - 128, wP = 128;
    }
    // Keeps all fraction bits, takes the wider integer part of the two operands and adds one bit
    // for the carry. For M = 4 and a 16-bit input with 12 fraction bits at unit scale: 12 + max(4,
    // 3) + 1 = 17 bits.
    const auto internal = [&](int w, int f, int& wS, int& fS) {
        fS = std::max(f, 0);
        wS = fS + std::max(w - f, pamPageIntegerBits(M - 1) + 1) + 1;
    };
    int wS = 0, fS = 0;
    if (p(15) == 3) {
        // Leaves room for the largest sum, 2 * (M - 1), and a sign. With M = 4 and 12 bits, 6
        // needs 3 integer bits, so 8 remain for the fraction.
        wS = static_cast<int>(p(16)), fS = wS - pamPageIntegerBits(2 * (M - 1)) - 1;
    } else if (p(15) == 2 && !unit) {
        // Needs a real product; at unit scale mode 2 falls through to the internal rule, which the
        // last configuration below exercises.
        wS = wP, fS = fP;
    } else {
        internal(wP, fP, wS, fS);
    }
    const rtpcheck::SlotType sum = rtpcheck::signedFixptSlot(wS, fS);
    rtps.push_back({"mMinusOne", sum, {M - 1}});
    rtps.push_back({"max2xSumVal", sum, {2.0 * (M - 1) - 1.0}});
    // With a negative fraction length the step is at least 2, so 1 cannot be represented and 0 is
    // expected.
    rtps.push_back({"oneHalfSumVal", sum, {fS >= 0 ? 1.0 : 0.0}});
    return rtps;
}

TEST(PamPageRunTimeParams, EverySlotByThePageRule) {
    struct Config {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
    };
    // Each row lists only its differences from the defaults, as pairs of dialog index and literal.
    const std::vector<Config> configs = {
        {"unit scale", {}},
        {"d 1.5", {{4, "1.5"}}},
        {"d 4, product 8 bits, sum as product", {{4, "4"}, {11, "2"}, {12, "8"}, {15, "2"}}},
        {"8-PAM, sum 3 bits", {{0, "8"}, {15, "3"}, {16, "3"}}},
        {"d 1.5, product 8 bits, sum 12 bits", {{4, "1.5"}, {11, "2"}, {12, "8"}, {15, "3"}, {16, "12"}}},
        {"16-PAM, average power 3", {{0, "16"}, {3, "2"}, {5, "3"}}},
        {"8-PAM, peak power 2, factor 10 bits", {{0, "8"}, {3, "3"}, {6, "2"}, {9, "2"}, {10, "10"}}},
        {"2-PAM, d 0.5, sum as product", {{0, "2"}, {4, "0.5"}, {15, "2"}}},
        {"unit scale, sum mode 2", {{15, "2"}}},
    };
    const std::vector<std::string> defaults = {"4", "2", "1", "1", "2", "1", "1", "1", "1",
                                               "1", "16", "1", "32", "1", "1", "1", "32"};
    // Left open after the data type key; the loop below appends the type and the closing brace.
    const std::string frame = R"("values": "[0.5+0.1i -1.25]", "frameSize": 2, "frameBased": true, "dataType": )";
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blklevelrx.md", "blklevelrx");
    // Adds 9 configurations times 6 input types, 54 models, after those taken from the page. The
    // last type has a negative fraction length, which reaches the clamp to 0 in the internal sum
    // rule.
    for (const Config& c : configs) {
        std::vector<std::string> p = defaults;
        for (const auto& [index, literal] : c.changes) p[static_cast<std::size_t>(index)] = literal;
        for (const char* type : {R"("double")", R"("single")", R"("int16")", R"("int8")",
                                 R"({"signed": true, "wordLength": 16, "fractionLength": 12})",
                                 R"({"signed": true, "wordLength": 10, "fractionLength": -2})"}) {
            models.push_back(rtpcheck::blockModel(std::string(c.what) + ", " + type, "blklevelrx", p,
                                                  "{" + frame + type + "}"));
        }
    }
    rtpcheck::expectEveryModel(models, pamPageRule);
}

}  // namespace
