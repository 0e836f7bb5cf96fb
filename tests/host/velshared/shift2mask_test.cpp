// "shift2mask" against a stepped shift register.
#include <gtest/gtest.h>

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
