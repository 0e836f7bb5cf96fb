// fnregformconv: the worked examples, the m-sequence property of the masks
// against a register stepped here, round trips, and the refused arguments.
#include <algorithm>
#include <map>
#include <set>

#include "fn_test_support.h"

namespace {
using namespace fntest;

std::string literalOf(const std::vector<int>& bits) {
    std::string s = "[";
    for (int b : bits) s += std::to_string(b) + " ";
    return s + "]";
}

std::vector<int> maskOf(const std::string& poly, const std::string& shift) {
    std::vector<int> m;
    for (double v : values(call1("fnregformconv", {poly, shift}).get())) m.push_back(static_cast<int>(v));
    return m;
}

double shiftOf(const std::string& poly, const std::vector<int>& mask) {
    auto r = call1("fnregformconv", {poly, literalOf(mask)});
    EXPECT_EQ(yxGetNumberOfElements(r.get()), 1u);
    return yxGetScalar(r.get());
}

TEST(Fnregformconv, WorkedExamples) {
    const std::string p = "[1 0 0 1 1]";
    struct Case {
        const char* shift;
        std::vector<int> mask;
    };
    const Case cases[] = {
        {"0", {0, 0, 0, 1}}, {"1", {0, 0, 1, 0}}, {"3", {1, 0, 0, 0}}, {"4", {0, 0, 1, 1}},
        {"7", {1, 0, 1, 1}}, {"14", {1, 0, 0, 1}}, {"15", {0, 0, 0, 1}}, {"-0", {0, 0, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(maskOf(p, c.shift), c.mask) << "shift " << c.shift;
    auto row = call1("fnregformconv", {p, "7"});
    EXPECT_EQ(yxGetM(row.get()), 1u);
    EXPECT_EQ(yxGetN(row.get()), 4u);
    EXPECT_EQ(shiftOf(p, {0, 0, 1, 1}), 4.0);
    EXPECT_EQ(shiftOf(p, {1, 0, 1, 1}), 7.0);
    EXPECT_EQ(shiftOf(p, {0, 1, 0, 0}), 2.0);
    EXPECT_EQ(maskOf("[1 0 1 1]", "3"), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(maskOf("[1 0 1 1]", "9"), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(maskOf("[1; 0; 0; 1; 1]", "7"), (std::vector<int>{1, 0, 1, 1}));
}

// The m-sequence generator: cells r[0..m-1], r[0] the newest; the output is
// the parity of the masked cells, then r shifts one place and r[0] takes the
// feedback, the parity of p[k+1]·r[k].
std::vector<int> sequence(const std::vector<int>& poly, const std::vector<int>& mask, std::size_t length) {
    const std::size_t m = poly.size() - 1;
    std::vector<int> r(m, 0);
    r[m - 1] = 1;
    std::vector<int> out;
    for (std::size_t t = 0; t < length; ++t) {
        int bit = 0, feedback = 0;
        for (std::size_t k = 0; k < m; ++k) {
            bit ^= mask[k] & r[k];
            feedback ^= poly[k + 1] & r[k];
        }
        out.push_back(bit);
        r.insert(r.begin(), feedback);
        r.pop_back();
    }
    return out;
}

TEST(Fnregformconv, MasksOfPrimitivePolynomialsShiftTheMSequence) {
    const std::vector<std::vector<int>> primitive = {
        {1, 0, 1, 1},                 // degree 3
        {1, 0, 0, 1, 1},              // degree 4
        {1, 0, 0, 1, 0, 1},           // degree 5
        {1, 0, 0, 0, 0, 1, 1},        // degree 6
        {1, 0, 0, 0, 1, 0, 0, 1},     // degree 7
    };
    for (const auto& poly : primitive) {
        const std::string p = literalOf(poly);
        SCOPED_TRACE(p);
        const std::size_t period = (std::size_t{1} << (poly.size() - 1)) - 1;
        const auto base = sequence(poly, maskOf(p, "0"), 3 * period);
        std::set<std::vector<int>> seen;
        for (std::size_t s = 0; s < period; ++s) {
            const auto mask = maskOf(p, std::to_string(s));
            EXPECT_NE(mask, std::vector<int>(mask.size(), 0)) << "shift " << s;
            EXPECT_TRUE(seen.insert(mask).second) << "mask of shift " << s << " repeats";
            const auto shifted = sequence(poly, mask, 2 * period);
            EXPECT_TRUE(std::equal(shifted.begin(), shifted.end(), base.begin() + static_cast<long>(s)))
                << "shift " << s;
            EXPECT_EQ(shiftOf(p, mask), double(s));
        }
    }
}

TEST(Fnregformconv, LargeShiftsWrapAroundThePeriod) {
    // The degree-4 register repeats every 15 shifts: 2^40 = 1, 2^53 - 2 = 0
    // and 2^52 + 6 = 7 (mod 15).
    EXPECT_EQ(maskOf("[1 0 0 1 1]", "1099511627776"), maskOf("[1 0 0 1 1]", "1"));
    EXPECT_EQ(maskOf("[1 0 0 1 1]", "9007199254740990"), maskOf("[1 0 0 1 1]", "0"));
    EXPECT_EQ(maskOf("[1 0 0 1 1]", "4503599627370502"), maskOf("[1 0 0 1 1]", "7"));
}

// Whatever the polynomial (also those whose register loses its state, with
// the lowest coefficient 0), a mask found for a shift leads back to a shift
// with the same mask, and that shift is the first one that has it.
TEST(Fnregformconv, RoundTripsForAnyPolynomial) {
    const std::vector<std::vector<int>> polys = {
        {1, 1, 0, 1, 0}, {1, 0, 1, 1, 0, 0}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 1}, {1, 0, 1},
    };
    for (const auto& poly : polys) {
        const std::string p = literalOf(poly);
        const int searchEnd = 1 << (poly.size() - 1);
        std::map<std::vector<int>, int> firstShift;
        for (int s = 0; s <= searchEnd - 2; ++s) {
            const auto mask = maskOf(p, std::to_string(s));
            firstShift.emplace(mask, s);
            const int ones = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
            if (ones == 1) continue;  // answered from the position of the one
            EXPECT_EQ(shiftOf(p, mask), double(firstShift[mask])) << p << " shift " << s;
        }
    }
}

TEST(Fnregformconv, LongestRegister) {
    // 32 coefficients: x^31 + x^3 + 1, a register of 31 cells.
    std::vector<int> poly(32, 0);
    poly[0] = poly[28] = poly[31] = 1;
    const std::string p = literalOf(poly);
    for (const char* s : {"0", "30", "31", "100", "5000", "2147483646", "1234567890"}) {
        const auto mask = maskOf(p, s);
        ASSERT_EQ(mask.size(), 31u);
        EXPECT_EQ(shiftOf(p, mask), std::stod(s)) << s;
    }
}

// Registers whose lowest coefficient is 0 lose part of their state at each
// step. For every such polynomial of 4 cells, some of 5 cells, and every
// mask, the answer is the first shift that produces the mask, or
// MaskNotReachable when none of the searched shifts does.
TEST(Fnregformconv, SingularRegistersAnswerEveryMask) {
    for (int cells = 4; cells <= 5; ++cells) {
        const int searchEnd = 1 << cells;
        for (int middle = 0; middle < (1 << (cells - 1)); middle += cells == 4 ? 1 : 5) {
            std::vector<int> poly(static_cast<std::size_t>(cells) + 1, 0);
            poly[0] = 1;
            for (int i = 0; i < cells - 1; ++i) poly[static_cast<std::size_t>(i) + 1] = (middle >> i) & 1;
            const std::string p = literalOf(poly);
            std::map<std::vector<int>, int> firstShift;
            for (int s = cells; s <= searchEnd - 2; ++s) firstShift.emplace(maskOf(p, std::to_string(s)), s);
            for (int m = 0; m < searchEnd; ++m) {
                std::vector<int> mask(static_cast<std::size_t>(cells));
                for (int i = 0; i < cells; ++i) mask[static_cast<std::size_t>(i)] = (m >> i) & 1;
                if (std::count(mask.begin(), mask.end(), 1) == 1) continue;  // answered from the position of the one
                const auto found = firstShift.find(mask);
                if (found == firstShift.end()) {
                    EXPECT_EQ(errorId("fnregformconv", 1, {p, literalOf(mask)}), "comm:fnregformconv:MaskNotReachable")
                        << p << " " << literalOf(mask);
                } else {
                    EXPECT_EQ(shiftOf(p, mask), double(found->second)) << p << " " << literalOf(mask);
                }
            }
        }
    }
}

// The longest singular register answers at the cost of the invertible one
// (it used to walk about 2^31 steps before giving up).
TEST(Fnregformconv, LongestSingularRegister) {
    // x^31 + x^4 + x, a register of 31 cells that loses one cell per step.
    std::vector<int> poly(32, 0);
    poly[0] = poly[27] = poly[30] = 1;
    const std::string p = literalOf(poly);
    for (const char* s : {"31", "100", "5000", "1234567890"}) {
        const auto mask = maskOf(p, s);
        const double found = shiftOf(p, mask);
        EXPECT_LE(found, std::stod(s)) << s;
        EXPECT_EQ(maskOf(p, std::to_string(static_cast<long long>(found))), mask) << s;
    }
    std::vector<int> lost(31, 0);
    lost[30] = lost[29] = 1;
    EXPECT_EQ(errorId("fnregformconv", 1, {p, literalOf(lost)}), "comm:fnregformconv:MaskNotReachable");
}

TEST(Fnregformconv, Errors) {
    struct Case {
        std::vector<std::string> args;
        std::string id;
    };
    const std::string e = "comm:fnregformconv:";
    std::string longPoly = "[1 ";
    for (int i = 0; i < 32; ++i) longPoly += "0 ";
    longPoly += "]";
    const Case cases[] = {
        {{}, e + "InvalidNumOfInpArgs"},
        {{"[1 0 0 1 1]"}, e + "InvalidNumOfInpArgs"},
        {{"[1 0 0 1 1]", "1", "2"}, e + "InvalidNumOfInpArgs"},
        {{"[]", "1"}, e + "InvalidInputArgs"},
        {{"[1 0 0 1 1]", "[]"}, e + "InvalidInputArgs"},
        {{"[1 0 0 1 1]", "1i"}, e + "InvalidInputArgs"},
        {{"int32([1 0 0 1 1])", "1"}, e + "InvalidInputArgs"},
        {{"[1 0 0 1 1]", "'a'"}, e + "InvalidInputArgs"},
        {{"sparse([1 0 0 1 1])", "1"}, e + "InvalidInputArgs"},
        {{"logical([1 0 0 1 1])", "1"}, e + "InvalidInputArgs"},
        {{"1", "1"}, e + "InvalidPolynomialLength"},
        {{longPoly, "1"}, e + "InvalidPolynomialLength"},
        {{longPoly, "-1"}, e + "InvalidPolynomialLength"},
        {{"[1 0 2 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1 0 -1 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1 0 NaN 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1 0 Inf 1 1]", "1"}, e + "InvalidPolynomial"},
        // Coefficients are exactly 0 or 1 (no truncation), the first 1.
        {{"[1 0 0.5 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1 0 1.5 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1.5 0 0 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[0 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[0 1 1]", "[1 0]"}, e + "InvalidPolynomial"},
        // The leading coefficient is the first in storage order, whatever the shape.
        {{"[0; 1; 1]", "1"}, e + "InvalidPolynomial"},
        {{"[0 1; 1 1]", "1"}, e + "InvalidPolynomial"},
        {{"[1 0 0]", "1"}, ""},
        {{"[1 0 0 1 1]", "-1"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "-0.5"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "NaN"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "Inf"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "-Inf"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "9007199254740992"}, e + "InvalidShift"},
        // A shift is a whole number of steps.
        {{"[1 0 0 1 1]", "0.5"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "2.7"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "4.5"}, e + "InvalidShift"},
        {{"[1 0 0 1 1]", "1000000000000000.5"}, e + "InvalidShift"},
        // A mask is exactly L - 1 values, each 0 or 1.
        {{"[1 0 0 1 1]", "[1 0]"}, e + "InvalidMaskLength"},
        {{"[1 0 0 1 1]", "[1 0 1]"}, e + "InvalidMaskLength"},
        {{"[1 0 0 1 1]", "[1 1 1 1 1]"}, e + "InvalidMaskLength"},
        {{"[1 0 0 1 1]", "[1 0 1 1 0 1]"}, e + "InvalidMaskLength"},
        {{"[1 0 0 1 1]", "[1 2; 3 4]"}, e + "MaskNotReachable"},
        {{"[1 0 0 1 1]", "[0 0 1 2]"}, e + "MaskNotReachable"},
        {{"[1 0 0 1 1]", "[0 0 1 0.5]"}, e + "MaskNotReachable"},
        // No shift produces these masks (the zero mask used to answer 0,
        // which is also the answer for the mask [0 0 0 1]).
        {{"[1 0 0 1 1]", "[0 0 0 0]"}, e + "MaskNotReachable"},
        {{"[1 0 0 1 1]", "[1 2 0 1]"}, e + "MaskNotReachable"},
        {{"[1 0 0 1 1]", "[1 NaN 0 1]"}, e + "MaskNotReachable"},
        {{"[1 0 0 0 1]", "[1 1 0 0]"}, e + "MaskNotReachable"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(errorId("fnregformconv", 1, c.args), c.id) << shown;
    }
    // One result at most, as every function refuses an extra one; none asked
    // still fills the first slot.
    EXPECT_EQ(errorMessage("fnregformconv", 2, {"[1 0 0 1 1]", "7"}),
              e + "InvalidNumOfOutArgs: fnregformconv requires at most one output argument.");
    EXPECT_EQ(errorId("fnregformconv", 0, {"[1 0 0 1 1]", "7"}), "");
    // The refused coefficient is named with its place and value (a leading 0
    // as the page quotes it).
    EXPECT_EQ(errorMessage("fnregformconv", 1, {"[0 1 1]", "1"}),
              e + "InvalidPolynomial: Polynomial coefficients must be 0 or 1, highest power first, the first 1: "
                  "the 1st coefficient is 0.");
    EXPECT_EQ(errorMessage("fnregformconv", 1, {"[1 0 0.5 1 1]", "7"}),
              e + "InvalidPolynomial: Polynomial coefficients must be 0 or 1, highest power first, the first 1: "
                  "the 3rd coefficient is 0.5.");
}
}  // namespace
