// The "Run-time parameters" table of docs/blocks/blkconstelrx.md, rule by
// rule, against the simulation's values: the page's models and the
// configurations of the other tests (hard and soft, double, single and
// fixed point, variance from the dialog or the port).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

using rtpcheck::ExpectedRtp;
using rtpcheck::SlotType;

// Row b (bit b from the most significant of k) of S0 or S1: the indices
// i = 0 ... M - 1 whose bit is `bit`, ascending; the rows one after another.
std::vector<double> qamRtpBitSets(int M, int k, int bit) {
    // Each row lists M/2 indices when M is 2^k. For M = 4, k = 2 and bit 0, the first row is 0, 1
    // (high bit clear) and the second 0, 2 (low bit clear), giving {0, 1, 0, 2}.
    std::vector<double> table;
    for (int b = 0; b < k; ++b)
        for (int i = 0; i < M; ++i)
            if (((i >> (k - 1 - b)) & 1) == bit) table.push_back(i);
    return table;
}

// Rebuilds the expected parameter list from the dialog values and the input type alone. Slots are
// appended in a fixed order, constellation, s0, s1, then the variance, and each early return ends
// the list where the configuration needs no further slot.
std::vector<ExpectedRtp> qamRtpPageRule(sim::Block& b) {
    const std::vector<double> re = rtpcheck::dialogValues(b, 0);
    const std::vector<double> im = rtpcheck::dialogValues(b, 1);
    const int M = static_cast<int>(re.size());
    const bool floating = rtpcheck::isFloatingInput(b, 0);
    std::vector<double> points;
    double largest = 0;
    for (int i = 0; i < M; ++i) {
        // Points are stored as interleaved real and imaginary parts. The part of largest magnitude
        // keeps its sign, since a signed word is not symmetric: in 16 bits -1 fits with 15
        // fraction bits, +1 only with 14. The strict comparison keeps the first of equal
        // magnitudes.
        points.insert(points.end(), {re[i], im[i]});
        for (double part : {re[i], im[i]})
            if (std::fabs(part) > std::fabs(largest)) largest = part;
    }
    SlotType pointType = rtpcheck::floatingSlotOf(b, 0, true);
    // Mode 1 of parameter 10 takes the input's word length, otherwise parameter 11 gives it. An
    // all-zero constellation is scaled as if its largest part were 1.
    if (!floating) {
        const int wl = rtpcheck::dialogScalar(b, 10) == 1 ? rtpcheck::inputWordLength(b, 0)
                                                          : static_cast<int>(rtpcheck::dialogScalar(b, 11));
        pointType = rtpcheck::signedFixptSlot(wl, rtpcheck::bestFractionLength(largest == 0 ? 1 : largest, wl), true);
    }
    std::vector<ExpectedRtp> rtps = {{"modDemap", pointType, points}};
    // Soft means bit output (parameter 2 is 1) together with a decision type other than 1; integer
    // output stays hard whatever parameter 3 holds.
    const bool soft = rtpcheck::dialogScalar(b, 2) == 1 && rtpcheck::dialogScalar(b, 3) != 1;
    if (!soft) return rtps;
    // Exact because the block refuses soft decisions unless M is a power of two.
    const int k = static_cast<int>(std::log2(M));
    rtps.push_back({"s0", rtpcheck::int32Slot(), qamRtpBitSets(M, k, 0)});
    rtps.push_back({"s1", rtpcheck::int32Slot(), qamRtpBitSets(M, k, 1)});
    // With the variance coming from the port there is no dialog value to store, so the list ends
    // with s1.
    if (rtpcheck::dialogScalar(b, 4) != 1) return rtps;
    const double variance = rtpcheck::dialogScalar(b, 5);
    // Floating point keeps the variance itself, fixed point its reciprocal.
    if (floating) {
        rtps.push_back({"noiseVariance", rtpcheck::floatingSlotOf(b, 0), {variance}});
        return rtps;
    }
    const double inverse = 1.0 / variance;
    // Mode 1 uses the input's word length and mode 2 parameter 31, both with the best fraction
    // length; mode 3 takes word and fraction length from parameters 31 and 32. A variance of 0.3
    // gives an inverse of about 3.33 to be scaled.
    const int mode = static_cast<int>(rtpcheck::dialogScalar(b, 30));
    const int wl = mode == 1 ? rtpcheck::inputWordLength(b, 0) : static_cast<int>(rtpcheck::dialogScalar(b, 31));
    const int fl = mode == 3 ? static_cast<int>(rtpcheck::dialogScalar(b, 32)) : rtpcheck::bestFractionLength(inverse, wl);
    rtps.push_back({"inverseNoiseVariance", rtpcheck::signedFixptSlot(wl, fl), {inverse}});
    return rtps;
}

// Dialog literals: the defaults of the other tests with some replaced.
std::vector<std::string> qamRtpParams(std::vector<std::pair<int, std::string>> changes) {
    // The same literals as the defaults of QamDemodParams, so the two lists must change together.
    // Changes apply in order, and a repeated index keeps its last literal.
    std::vector<std::string> p = {"[1 0 -1 0]", "[0 1 0 -1]", "2", "1", "1", "1", "1", "1", "1", "1",
                                  "1", "16", "1", "32", "30", "1", "16", "15", "1", "32",
                                  "30", "1", "32", "30", "1", "32", "30", "1", "16", "15",
                                  "1", "16", "15", "1", "16", "15"};
    for (const auto& [index, literal] : changes) p[static_cast<std::size_t>(index)] = literal;
    return p;
}

TEST(QamRunTimeParams, EverySlotByThePageRule) {
    // The high two bits of the index choose the real part and the low two the imaginary part, 0 to
    // 3 mapping to -3, -1, 3, 1. Adjacent levels therefore differ in one bit.
    const std::string gray16re = "[-3 -3 -3 -3 -1 -1 -1 -1 3 3 3 3 1 1 1 1]";
    const std::string gray16im = "[-3 -1 3 1 -3 -1 3 1 -3 -1 3 1 -3 -1 3 1]";
    const std::string psk8re = "[1 0.7071 0 -0.7071 -1 -0.7071 0 0.7071]";
    const std::string psk8im = "[0 0.7071 1 0.7071 0 -0.7071 -1 -0.7071]";
    const std::string dbl = R"({"values": "[0.9+0.1i -0.2+0.8i]", "frameSize": 2, "frameBased": true})";
    const std::string sgl = R"({"values": "[0.9+0.1i -0.2+0.8i]", "frameSize": 2, "frameBased": true, "dataType": "single"})";
    // Values are multiples of 1/4096, so 12 fraction bits hold them exactly: 0.875 is 3584.
    const std::string fix16 = R"({"values": "[0.875+0.125i -0.25+0.75i]", "frameSize": 2, "frameBased": true,
                                  "dataType": {"signed": true, "wordLength": 16, "fractionLength": 12}})";
    const std::string int16 = R"({"values": "[1+2i -3+1i]", "frameSize": 2, "frameBased": true, "dataType": "int16"})";
    const std::string fixVariance = R"({"values": "0.5", "frameSize": 1,
                                        "dataType": {"signed": true, "wordLength": 16, "fractionLength": 8}})";
    // The page's own models come first and the configurations below are appended, so both go
    // through the same rule.
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkconstelrx.md", "blkconstelrx");
    // The second source feeds the variance port, so it is given just where parameter 4 is "2".
    const auto add = [&](const char* what, std::vector<std::pair<int, std::string>> changes,
                         const std::string& source, const std::string& second = "") {
        models.push_back(rtpcheck::blockModel(what, "blkconstelrx", qamRtpParams(std::move(changes)), source, second));
    };
    add("QPSK hard, double", {}, dbl);
    add("QPSK hard, single", {}, sgl);
    add("Gray 16 hard bits", {{0, gray16re}, {1, gray16im}, {2, "1"}}, dbl);
    add("Gray 16 exact, dialog", {{0, gray16re}, {1, gray16im}, {2, "1"}, {3, "2"}, {5, "0.3"}}, dbl);
    add("Gray 16 approximate, port", {{0, gray16re}, {1, gray16im}, {2, "1"}, {3, "3"}, {4, "2"}}, sgl,
        R"({"values": "0.5", "frameSize": 1, "dataType": "single"})");
    add("8 points exact, single", {{0, psk8re}, {1, psk8im}, {2, "1"}, {3, "2"}, {5, "0.25"}}, sgl);
    add("8 points approximate", {{0, psk8re}, {1, psk8im}, {2, "1"}, {3, "3"}, {5, "2"}}, dbl);
    add("fixed point hard, constellation 12 bits", {{0, psk8re}, {1, psk8im}, {10, "2"}, {11, "12"}}, fix16);
    add("int16 hard", {{0, gray16re}, {1, gray16im}}, int16);
    // These three share the input and walk through the inverse variance modes 1, 2 and 3; the port
    // case after them expects no inverse slot.
    add("fixed approximate, inverse by the input", {{2, "1"}, {3, "3"}, {5, "0.3"}}, fix16);
    add("fixed approximate, inverse 20 bits", {{2, "1"}, {3, "3"}, {5, "3"}, {30, "2"}, {31, "20"}}, fix16);
    add("fixed approximate, inverse 16, 10", {{2, "1"}, {3, "3"}, {5, "0.3"}, {30, "3"}, {31, "16"}, {32, "10"}},
        fix16);
    add("fixed approximate, port", {{2, "1"}, {3, "3"}, {4, "2"}}, fix16, fixVariance);
    rtpcheck::expectEveryModel(models, qamRtpPageRule);
}

}  // namespace
