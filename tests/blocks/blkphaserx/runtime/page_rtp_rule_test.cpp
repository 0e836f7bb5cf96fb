// The "Run-time parameters" table of docs/blocks/blkphaserx.md, rule by rule
// (which slots exist, their angles, tables and conversions), against the
// simulation's values: the page's models and the configurations of the
// other tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

using rtpcheck::ExpectedRtp;
using rtpcheck::SlotType;

// This is 2^-23, the gap between 1 and the next single-precision number. The rules below use it
// both as a tolerance and as an offset on angles.
constexpr double kPageEps = 1.1920928955078125e-7;
constexpr double kPageTwoPi = 6.283185307179586;
constexpr double kPagePi = 3.141592653589793;
constexpr double kPagePiOver4 = 0.7853981633974483;
constexpr double kPagePiOver8 = 0.39269908169872414;

// fmod keeps the sign of theta, so a negative angle stays negative after the reduction. The
// snapping matters to onAxis: std::cos of the double nearest pi/2 is about 6e-17, not 0.
double pageC(double theta) { return rtpcheck::snappedToAxes(std::cos(std::fmod(theta, kPageTwoPi))); }
double pageS(double theta) { return rtpcheck::snappedToAxes(std::sin(std::fmod(theta, kPageTwoPi))); }
// The comparison is exact, so it only suits values that have already been through pageC or pageS.
bool onAxis(double v) { return v == -1.0 || v == 0.0 || v == 1.0; }

// Whether phi is k pi/8 by the page's test.
bool pageIsKPiOver8(double phi, int k) {
    // A negative phi is wrapped into one turn through single precision, while a phi already in [0,
    // 2 pi) stays in double. phi = 3pi/8 gives y of about 3.0000003, whose fraction is within 10
    // eps and whose whole part is 3; phi = 0.3 gives y of about 0.76 and matches no k.
    double p = phi;
    if (p < 0) p = static_cast<double>(static_cast<float>(std::fmod(phi, kPageTwoPi))) + kPageTwoPi;
    // The fraction test below accepts only values just above a whole number. The added eps lifts a
    // multiple that was rounded slightly low, whose fraction would otherwise be close to 1.
    p = p + kPageEps;
    if (p >= kPageTwoPi) p = static_cast<double>(static_cast<float>(std::fmod(p, kPageTwoPi)));
    const double y = p / kPagePiOver8;
    return std::fabs(y - std::trunc(y)) <= 10 * kPageEps && static_cast<int>(std::trunc(y + 10 * kPageEps)) == k;
}

// b counts from the most significant of the k bits: label 6 with k = 3 gives 1, 1, 0 for b = 0, 1,
// 2.
int bitFromTop(int label, int k, int b) { return (label >> (k - 1 - b)) & 1; }

// Entry i is the label of point i. Gray coding turns indices 0 1 2 3 into 0 1 3 2. The user list
// is read only for mappings other than 1 and 2, and must then hold at least M values.
std::vector<int> pageLabels(sim::Block& blk, int M) {
    const int mapping = static_cast<int>(rtpcheck::dialogScalar(blk, 2));
    const std::vector<double> user = rtpcheck::dialogValues(blk, 3);
    std::vector<int> labels(static_cast<std::size_t>(M));
    for (int i = 0; i < M; ++i)
        labels[i] = mapping == 1 ? i : mapping == 2 ? (i ^ (i >> 1)) : static_cast<int>(std::trunc(user[i]));
    return labels;
}

// Row after row: row b holds the point indices whose label's bit b is `bit`.
std::vector<int> pageBitRows(const std::vector<int>& labels, int k, int bit) {
    // With labels that are a permutation of 0..M-1, each row has exactly M/2 entries, which
    // pageMinIdx relies on when it indexes the rows. Gray labels 0 1 3 2 with bit 0 give the rows
    // 0 1 and 0 3.
    std::vector<int> rows;
    for (int b = 0; b < k; ++b)
        for (int i = 0; i < static_cast<int>(labels.size()); ++i)
            if (bitFromTop(labels[i], k, b) == bit) rows.push_back(i);
    return rows;
}

std::vector<double> asDoubles(const std::vector<int>& v) { return {v.begin(), v.end()}; }

// minIdx0 (own side 0) or minIdx1 (own side 1).
std::vector<double> pageMinIdx(const std::vector<int>& labels, int k, int ownBit, const std::vector<int>& otherRows) {
    const int M = static_cast<int>(labels.size());
    std::vector<double> table;
    // The circle is cut into 2M sectors of width pi/M. Two points are equally far from a direction
    // only at multiples of pi/M, so the ranking of the points found at a sector's centre holds
    // throughout that sector.
    for (int s = 0; s < 2 * M; ++s) {
        // Two neighbouring sectors share each point. For M = 4, sectors 7 and 0 belong to point 0,
        // and sectors 1 and 2 to point 1; the modulo closes the circle.
        const int own = ((s + 1) >> 1) % M;
        const double a = static_cast<double>(2 * s + 1) * kPagePi / static_cast<double>(2 * M);
        const double cre = std::cos(a), cim = std::sin(a);
        for (int b = 0; b < k; ++b) {
            // The nearest point of all already carries the wanted bit, so no search is needed.
            if (bitFromTop(labels[own], k, b) == ownBit) {
                table.push_back(own);
                continue;
            }
            double best = 0;
            int nearest = -1;
            for (int j = 0; j < M / 2; ++j) {
                // Row b starts at b * M/2, which holds only if the labels split evenly on every
                // bit. The points are taken at phase 0; the phase itself is supplied by the cosine
                // and sine slots.
                const int i = otherRows[b * (M / 2) + j];
                const double t = kPageTwoPi / M * i;
                const double qre = std::cos(t), qim = std::sin(t);
                const double d = (cre - qre) * (cre - qre) + (cim - qim) * (cim - qim);
                if (nearest < 0 || d < best) best = d, nearest = i;
            }
            table.push_back(nearest);
        }
    }
    return table;
}

std::vector<ExpectedRtp> pskPageRule(sim::Block& blk) {
    const int M = static_cast<int>(rtpcheck::dialogScalar(blk, 0));
    const double phi = rtpcheck::dialogScalar(blk, 4);
    // Bit output with decision type 1 still follows the hard-decision rules.
    const bool soft = rtpcheck::dialogScalar(blk, 1) == 1 && rtpcheck::dialogScalar(blk, 6) != 1;
    SlotType phaseType = rtpcheck::floatingSlotOf(blk, 0);
    if (!rtpcheck::isFloatingInput(blk, 0)) {
        // The cosines and sines take the word length from parameter 10 when parameter 9 is 2,
        // otherwise that of the input. All bits but the sign are fraction bits, so 12 bits give a
        // fraction length of 11.
        const int W = rtpcheck::dialogScalar(blk, 9) == 2 ? static_cast<int>(rtpcheck::dialogScalar(blk, 10))
                                                          : rtpcheck::inputWordLength(blk, 0);
        phaseType = rtpcheck::signedFixptSlot(W, W - 1);
    }
    std::vector<ExpectedRtp> rtps;
    const auto addCosSin = [&](const char* cosName, const char* sinName, double theta) {
        rtps.push_back({cosName, phaseType, {pageC(theta)}});
        rtps.push_back({sinName, phaseType, {pageS(theta)}});
    };
    if (!soft) {
        if (rtpcheck::dialogScalar(blk, 2) == 3) {
            const std::vector<double> user = rtpcheck::dialogValues(blk, 3);
            std::vector<double> labels(static_cast<std::size_t>(M), 0.0);
            // A list longer than M is cut and a shorter one leaves zeros at the end: the 16-label
            // list with M = 4 yields 3 1 0 2.
            for (int i = 0; i < M && i < static_cast<int>(user.size()); ++i) labels[i] = std::trunc(user[i]);
            rtps.push_back({"mapping", rtpcheck::int32Slot(), labels});
        }
        if (M == 8) {
            // The two candidate angles are phi - pi/8 and phi - 3pi/8 - eps. At phi = pi/8 only
            // the second is used, about -pi/4; at 3pi/8 only the first, pi/4; any other phase gets
            // both pairs.
            const double a = phi - kPagePiOver8;
            const double b = (a - kPagePiOver4) - kPageEps;
            addCosSin("cosInitPhase", "sinInitPhase", pageIsKPiOver8(phi, 1) ? b : a);
            if (!pageIsKPiOver8(phi, 1) && !pageIsKPiOver8(phi, 3)) addCosSin("cos3Pi8Phase", "sin3Pi8Phase", b);
        } else if (M == 4) {
            // Where |cos| equals |sin|, at odd multiples of pi/4, no pair exists. phi = 0 differs
            // by 1 and gets the pair for -pi/4 - eps.
            if (!(std::fabs(std::fabs(std::cos(phi)) - std::fabs(std::sin(phi))) <= kPageEps))
                addCosSin("cosInitPhase", "sinInitPhase", (phi - kPageEps) - kPagePiOver4);
        } else if (!(onAxis(pageC(phi)) && onAxis(pageS(phi)))) {
            // For the remaining M, a phase on an axis, such as pi/2, needs no pair. The test looks
            // at phi itself, while the stored angle is eps smaller.
            addCosSin("cosInitPhase", "sinInitPhase", phi - kPageEps);
        }
        return rtps;
    }
    const int k = static_cast<int>(std::log2(M));
    std::vector<double> points;
    for (int i = 0; i < M; ++i) {
        // Only phi is reduced: -40 becomes about -2.301 before the point's own angle is added.
        // Real and imaginary parts are stored alternately.
        const double t = kPageTwoPi / M * i + std::fmod(phi, kPageTwoPi);
        points.insert(points.end(), {std::cos(t), std::sin(t)});
    }
    rtps.push_back({"constellation", rtpcheck::floatingSlotOf(blk, 0, true), points});
    const std::vector<int> labels = pageLabels(blk, M);
    const std::vector<int> s0 = pageBitRows(labels, k, 0), s1 = pageBitRows(labels, k, 1);
    // Exact ratios need every point on both sides of a bit, hence the full lists; the
    // approximation needs only the nearest point per sector and bit.
    if (rtpcheck::dialogScalar(blk, 6) == 2) {
        rtps.push_back({"s0", rtpcheck::int32Slot(), asDoubles(s0)});
        rtps.push_back({"s1", rtpcheck::int32Slot(), asDoubles(s1)});
    } else {
        rtps.push_back({"minIdx0", rtpcheck::int32Slot(), pageMinIdx(labels, k, 0, s0)});
        rtps.push_back({"minIdx1", rtpcheck::int32Slot(), pageMinIdx(labels, k, 1, s1)});
        // Unlike in the hard modes, the angle has no eps offset and the pair is present for every
        // phase, even phi = 0.
        addCosSin("cosInitPhase", "sinInitPhase", phi);
    }
    // A variance that comes from the port has no slot.
    if (rtpcheck::dialogScalar(blk, 7) == 1)
        rtps.push_back({"noiseVariance", rtpcheck::floatingSlotOf(blk, 0), {rtpcheck::dialogScalar(blk, 8)}});
    return rtps;
}

// Each change is a dialog parameter index and its literal, laid over the defaults; an empty list
// tests the defaults as they are.
struct PskRtpCase {
    const char* what;
    std::vector<std::pair<int, std::string>> changes;
};

TEST(PskPageRunTimeParams, EverySlotByThePageRule) {
    // The first 4 and the first 8 labels are themselves permutations of 0..3 and 0..7, so one
    // literal serves M = 4, 8 and 16.
    const std::string user = "[3 1 0 2 7 6 4 5 8 9 10 11 12 13 14 15]";
    const std::string piOver4 = "0.7853981633974483", piOver2 = "1.5707963267948966";
    const std::string threePiOver8 = "1.1780972450961724";
    const std::string user32 =
        "[12 15 14 1 6 25 29 5 2 7 26 20 24 3 13 18 4 11 8 10 16 31 27 23 9 21 28 17 19 22 30 0]";
    const std::vector<PskRtpCase> cases = {
        {"M 2, phi 0, binary", {{0, "2"}, {2, "1"}, {4, "0"}}},
        {"M 2, phi 0.3", {{0, "2"}, {2, "1"}, {4, "0.3"}}},
        {"M 4, phi pi/4, Gray", {{0, "4"}, {4, piOver4}}},
        {"M 4, phi 0, binary", {{0, "4"}, {2, "1"}, {4, "0"}}},
        {"M 4, phi 0.3", {{0, "4"}, {4, "0.3"}}},
        {"M 4, phi -2.1", {{0, "4"}, {4, "-2.1"}}},
        {"M 8, phi pi/8", {}},
        {"M 8, phi 3pi/8", {{4, threePiOver8}}},
        {"M 8, phi 0", {{4, "0"}}},
        {"M 8, phi -7.5", {{4, "-7.5"}}},
        {"M 16, phi pi/2, user", {{0, "16"}, {2, "3"}, {3, user}, {4, piOver2}}},
        {"M 16, phi 0.3, binary", {{0, "16"}, {2, "1"}, {4, "0.3"}}},
        {"M 4, phi pi/4, user", {{0, "4"}, {2, "3"}, {3, user}, {4, piOver4}}},
        {"M 4, phi 0, user", {{0, "4"}, {2, "3"}, {3, user}, {4, "0"}}},
        {"M 8, phi pi/8, user", {{2, "3"}, {3, user}}},
        {"M 8, phi 0, user", {{2, "3"}, {3, user}, {4, "0"}}},
        {"M 4 bits, exact, Gray", {{0, "4"}, {1, "1"}, {4, "0.3"}, {6, "2"}, {8, "0.5"}}},
        {"M 8 bits, approximate, user", {{1, "1"}, {2, "3"}, {3, user}, {4, "0.3"}, {6, "3"}, {8, "0.25"}}},
        {"M 16 bits, approximate, binary", {{0, "16"}, {1, "1"}, {2, "1"}, {4, "-1"}, {6, "3"}, {8, "2"}}},
        {"M 8 bits, approximate, Gray, phi 0", {{1, "1"}, {4, "0"}, {6, "3"}}},
        {"M 64 bits, approximate, Gray, phi 2.5", {{0, "64"}, {1, "1"}, {4, "2.5"}, {6, "3"}}},
        {"M 128 bits, approximate, binary, phi -40", {{0, "128"}, {1, "1"}, {2, "1"}, {4, "-40"}, {6, "3"}, {7, "2"}}},
        {"M 32 bits, approximate, user, phi 0.7",
         {{0, "32"}, {1, "1"}, {2, "3"}, {3, user32}, {4, "0.7"}, {6, "3"}}},
        {"M 2 bits, exact, port", {{0, "2"}, {1, "1"}, {2, "1"}, {4, "0"}, {6, "2"}, {7, "2"}}},
    };
    const std::vector<std::string> defaults = {"8", "2", "2", "[0 1 2 3 4 5 6 7]", "0.39269908169872414", "1", "1",
                                               "1", "1", "1", "16"};
    const std::string frame = R"("values": "[1+0.5i -0.25+1i]", "frameSize": 2, "frameBased": true)";
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkphaserx.md", "blkphaserx");
    for (const PskRtpCase& c : cases) {
        std::vector<std::string> p = defaults;
        for (const auto& [index, literal] : c.changes) p[static_cast<std::size_t>(index)] = literal;
        // This is the soft condition of pskPageRule plus a port variance; only then does the block
        // get a second input signal.
        const bool port = p[1] == "1" && p[6] != "1" && p[7] == "2";
        for (const char* type : {"double", "single"}) {
            const std::string second = port ? std::string(R"({"values": "0.5", "dataType": ")") + type + "\"}" : "";
            models.push_back(rtpcheck::blockModel(std::string(c.what) + ", " + type, "blkphaserx", p,
                                                  "{" + frame + R"(, "dataType": ")" + type + "\"}", second));
        }
    }
    // Each of these four combinations has at least one cosine and sine pair, so the fixed-point
    // slot type is exercised every time.
    for (const char* phi : {"0", "0.3"}) {
        for (const char* M : {"4", "8"}) {
            std::vector<std::string> p = defaults;
            p[0] = M, p[4] = phi;
            models.push_back(rtpcheck::blockModel(std::string("int16, M ") + M + ", phi " + phi, "blkphaserx", p,
                                                  "{" + frame + R"(, "dataType": "int16"})"));
            // The same parameters are reused after the int16 model is stored, now with 12-bit
            // cosines and sines beside a 16-bit input.
            p[9] = "2", p[10] = "12";
            models.push_back(rtpcheck::blockModel(
                std::string("fixed point, sine/cosine 12 bits, M ") + M + ", phi " + phi, "blkphaserx", p,
                "{" + frame + R"(, "dataType": {"signed": true, "wordLength": 16, "fractionLength": 14}})"));
        }
    }
    rtpcheck::expectEveryModel(models, pskPageRule);
}

}  // namespace
