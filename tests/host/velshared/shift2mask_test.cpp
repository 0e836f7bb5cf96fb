// "shift2mask" against a stepped shift register.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libzab/zab.h"
#include "test_block.h"
#include "velshared/hostfunctions.h"

using velshared_test::Array;
using velshared_test::literal;

namespace {

// The PN register: cells r[0..L-1], r[0] newest; output the parity of the
// masked cells, then shift in the feedback sum of p[k+1] r[k].
std::vector<int> run(const std::vector<int>& p, const std::vector<int>& mask, std::vector<int> r, int n) {
    const std::size_t L = r.size();
    std::vector<int> out;
    for (int t = 0; t < n; ++t) {
        int o = 0, fb = 0;
        for (std::size_t k = 0; k < L; ++k) {
            o ^= mask[k] & r[k];
            fb ^= p[k + 1] & r[k];
        }
        out.push_back(o);
        for (std::size_t k = L - 1; k > 0; --k) r[k] = r[k - 1];
        r[0] = fb;
    }
    return out;
}

std::string column(const std::vector<int>& p) {
    std::string s = "[";
    for (int v : p) s += std::to_string(v) + ";";
    return s + "]";
}

// Calls the host function; returns the mask or an empty vector on failure.
std::vector<int> shift2mask(const std::string& poly, const std::string& shift, int* status = nullptr) {
    Array a = literal(poly), s = literal(shift);
    yxArray_tag* args[] = {a.get(), s.get()};
    yxArray_tag* result[1] = {nullptr};
    const int rc = zabCallCORVAN(1, result, 2, args, "shift2mask");
    if (status) *status = rc;
    std::vector<int> m;
    if (rc != 0 || !result[0]) return m;
    Array owned(result[0]);
    EXPECT_EQ(yxGetM(result[0]), 1u);
    for (std::size_t j = 0; j < yxGetNumberOfElements(result[0]); ++j) m.push_back(static_cast<int>(yxGetPr(result[0])[j]));
    return m;
}

}  // namespace

TEST(Shift2Mask, SmallShiftsSelectOneCell) {
    const std::vector<int> m0 = shift2mask("[1;0;0;1;1]", "0");
    EXPECT_EQ(m0, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(shift2mask("[1;0;0;1;1]", "2"), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(shift2mask("[1 0 0 1 1]", "3"), (std::vector<int>{1, 0, 0, 0}));  // a row works too
}

TEST(Shift2Mask, AdvancesTheSequenceOfASteppedRegister) {
    struct Poly {
        std::vector<int> p;
        bool primitive;  // the register then repeats after 2^L - 1 steps
    } polys[] = {
        {{1, 0, 0, 1, 1}, true},                          // x^4 + x + 1
        {{1, 1, 0, 0, 0, 0, 1}, true},                    // x^6 + x^5 + 1
        {{1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1}, true},  // x^12 + x^6 + x^4 + x + 1
        {{1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, false}, // x^12 + x^10 + x^7 + 1
        {{1, 1, 1}, true},
        {{1, 1, 0, 1, 0}, false},                         // last tap 0: the oldest cell falls out
    };
    for (const Poly& poly : polys) {
        const std::vector<int>& p = poly.p;
        const std::size_t L = p.size() - 1;
        std::vector<int> state(L, 0);
        state[0] = 1;
        state[L - 1] = 1;
        std::vector<int> oldest(L, 0);
        oldest[L - 1] = 1;
        // Reference: the oldest cell of the register stepped s times.
        for (int s : {0, 1, 5, 17, 100, 1000, 4999}) {
            const std::vector<int> ref = run(p, oldest, state, s + 64);
            const std::vector<int> got = run(p, shift2mask(column(p), std::to_string(s)), state, 64);
            EXPECT_EQ(got, std::vector<int>(ref.begin() + s, ref.end())) << column(p) << " shift " << s;
        }
        // Large shifts: m(s) is m(s - 100) advanced by 100 more steps, and a
        // primitive register repeats with period 2^L - 1.
        for (long long s : {123456789LL, (1LL << 40) + 7}) {
            const std::vector<int> m = shift2mask(column(p), std::to_string(s));
            const std::vector<int> earlier = run(p, shift2mask(column(p), std::to_string(s - 100)), state, 164);
            EXPECT_EQ(run(p, m, state, 64), std::vector<int>(earlier.begin() + 100, earlier.end()))
                << column(p) << " shift " << s;
            if (poly.primitive) {
                EXPECT_EQ(m, shift2mask(column(p), std::to_string(s % ((1LL << L) - 1)))) << column(p) << " shift " << s;
            }
        }
    }
}

namespace {

// One step of a mask, written here from the register's transition T: the
// row vector m becomes m T, m'[j] = m[0] p[j+1] + m[j+1].
std::vector<int> advanced(const std::vector<int>& p, const std::vector<int>& m) {
    const std::size_t L = m.size();
    std::vector<int> next(L);
    for (std::size_t j = 0; j < L; ++j) next[j] = (m[0] & p[j + 1]) ^ (j + 1 < L ? m[j + 1] : 0);
    return next;
}

std::string exactInteger(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

}  // namespace

// A register of 1200 cells: the masks of shifts below L select one cell, a
// mask one shift on is the mask stepped once, and the mask of a + b is the
// mask of b stepped as the mask of a says: m(a + b) = sum over the cells k
// that m(a) selects of m(b + L - 1 - k). Every shift is a whole number a
// double holds exactly, also the sums (up to 2^997 and 2e300).
TEST(Shift2Mask, LongRegisterAndHugeShifts) {
    constexpr std::size_t L = 1200;
    std::vector<int> p(L + 1, 0);
    p[0] = p[5] = p[999] = p[1100] = p[L] = 1;
    const std::string poly = column(p);
    for (std::size_t s : {std::size_t{0}, std::size_t{1}, L - 1}) {
        std::vector<int> unit(L, 0);
        unit[L - 1 - s] = 1;
        EXPECT_EQ(shift2mask(poly, std::to_string(s)), unit) << s;
    }
    for (double s : {double(L - 1), double(L), 123456789.0, 0x1p53 - 2}) {
        EXPECT_EQ(shift2mask(poly, exactInteger(s + 1)), advanced(p, shift2mask(poly, exactInteger(s))))
            << exactInteger(s);
    }
    const double pairs[][2] = {{123456789.0, 987654321.0}, {0x1p63, 0x1p63}, {0x1p20, 0x1p70}, {1e300, 1e300}};
    for (const auto& ab : pairs) {
        const std::vector<int> ma = shift2mask(poly, exactInteger(ab[0]));
        std::vector<int> mb = shift2mask(poly, exactInteger(ab[1]));
        ASSERT_EQ(ma.size(), L);
        ASSERT_EQ(mb.size(), L);
        std::vector<int> sum(L, 0);
        for (std::size_t k = L; k-- > 0;) {  // mb is m(b + L - 1 - k) here
            if (ma[k]) {
                for (std::size_t j = 0; j < L; ++j) sum[j] ^= mb[j];
            }
            mb = advanced(p, mb);
        }
        EXPECT_EQ(shift2mask(poly, exactInteger(ab[0] + ab[1])), sum) << exactInteger(ab[0]) << " + "
                                                                       << exactInteger(ab[1]);
    }
}

// Registers up to the published limit are converted; one cell more is
// refused.
TEST(Shift2Mask, LengthLimit) {
    const std::size_t cells = VELSimCommon::kShift2MaskMaxCells;
    std::vector<int> p(cells + 1, 0);
    p[0] = p[1] = p[cells] = 1;
    EXPECT_EQ(shift2mask(column(p), "9007199254740991").size(), cells);
    p.push_back(1);
    int rc = 0;
    EXPECT_TRUE(shift2mask(column(p), "5", &rc).empty());
    EXPECT_NE(rc, 0);
}

TEST(Shift2Mask, RefusesBadArguments) {
    const char* bad[][2] = {
        {"[1;0;2;1]", "1"}, {"[1]", "0"},      {"[]", "0"},        {"[1;1;1]", "-1"},
        {"[1;1;1]", "1.5"}, {"[1;1;1]", "NaN"}, {"[1;1;1]", "Inf"}, {"[1;1;1]", "[1 2]"},
        {"[1 1;1 1]", "1"}, {"'abc'", "1"},    {"[1;1;1]", "'a'"}, {"[1;1+1i;1]", "0"},
    };
    for (const auto& b : bad) {
        int rc = 0;
        EXPECT_TRUE(shift2mask(b[0], b[1], &rc).empty()) << b[0] << " " << b[1];
        EXPECT_NE(rc, 0) << b[0] << " " << b[1];
    }
    VELSimCommon::registerHostFunctions();  // explicit registration is harmless
    EXPECT_EQ(shift2mask("[1;1;1]", "0").size(), 2u);
}
