// The stored sequences and the output against closed forms computed with a
// register of the test's own: for x^6 + x + 1, v(t) = u(17 t), w(t) = u(9 t),
// and each kind of index pair adds u, v and w as selected, all advanced by
// the shift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "KsSettings.h"

namespace {

const std::vector<int> kPoly = {1, 0, 0, 0, 0, 1, 1};
constexpr int N = 63, W = 7, Dv = 17, Dw = 9;

const std::vector<int>& u() {
    static const std::vector<int> seq = registerOutput(kPoly, {0, 0, 0, 0, 0, 1}, N);
    return seq;
}
int uAt(long t) { return u()[static_cast<std::size_t>(t % N)]; }
int vAt(long t) { return uAt(Dv * (t % N)); }
int wAt(long t) { return uAt(Dw * (t % W)); }

int expectedBit(int k, int m, long s, long t) {
    const int first = k == -2 ? uAt(t + s) : (k == -1 ? vAt(t + s) : uAt(t + s) ^ vAt(t + s + k));
    return m >= 0 ? first ^ wAt(t + s + m) : first;
}

TEST(KasamiClosedForm, StoredSequencesAreDecimations) {
    auto model = ksModel(KsSettings{});
    model->initialize();
    const std::vector<double> v = model->block("ks").dworkValues(2);
    const std::vector<double> w = model->block("ks").dworkValues(4);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(N));
    ASSERT_EQ(w.size(), static_cast<std::size_t>(W));
    for (int j = 0; j < N; ++j) EXPECT_EQ(v[static_cast<std::size_t>(j)], uAt(17L * j)) << "vSeq " << j;
    for (int j = 0; j < W; ++j) EXPECT_EQ(w[static_cast<std::size_t>(j)], uAt(9L * j)) << "wSeq " << j;
}

TEST(KasamiClosedForm, EveryKindOfPairAndShift) {
    const std::vector<std::pair<int, int>> pairs = {{-2, -1}, {-2, 3}, {-1, -1}, {-1, 5}, {4, -1},
                                                    {10, 2},  {70, 9}, {62, 6},  {0, 0}};
    for (const auto& [k, m] : pairs) {
        for (long s : {0L, 5L, 63L, 100L, 62L * 17L}) {
            SCOPED_TRACE("index [" + std::to_string(k) + " " + std::to_string(m) + "], shift " + std::to_string(s));
            const std::vector<int> out = ksSequence(KsSettings{}.index(k, m).shift(s), 2 * N);
            std::vector<int> expected;
            for (long t = 0; t < 2 * N; ++t) expected.push_back(expectedBit(k, m, s, t));
            EXPECT_EQ(out, expected);
        }
    }
}

// v mod p for a whole double v: v = f 2^e with f a 53-bit integer, so
// v mod p = (f mod p)(2^e mod p) mod p.
long wholeModulo(double v, long p) {
    int e = 0;
    const double f = std::ldexp(std::frexp(v, &e), 53);
    e -= 53;
    long r = static_cast<long>(std::fmod(f, static_cast<double>(p)));  // f < 2^53: exact
    for (; e > 0; --e) r = (2 * r) % p;
    return r;
}

// Index elements far beyond the periods (up to 1e308) select the same
// sequences as their remainders: v advanced by k mod N, w by m mod W.
TEST(KasamiClosedForm, HugeIndicesActAsTheirRemainders) {
    const double pairs[][2] = {{1e308, 0}, {1e308, 1e300}, {-2, 0x1p1000}, {0x1p64 + 0x1p12, -1}};
    for (const auto& km : pairs) {
        const long k = km[0] < 0 ? static_cast<long>(km[0]) : wholeModulo(km[0], N);
        const long m = km[1] < 0 ? static_cast<long>(km[1]) : wholeModulo(km[1], W);
        char literal[1000];
        std::snprintf(literal, sizeof literal, "[%.0f %.0f]", km[0], km[1]);
        SCOPED_TRACE(literal);
        const std::vector<int> out = ksSequence(KsSettings{}.set(2, literal).shift(100), 2 * N);
        std::vector<int> expected;
        for (long t = 0; t < 2 * N; ++t) {
            expected.push_back(expectedBit(static_cast<int>(k), static_cast<int>(m), 100, t));
        }
        EXPECT_EQ(out, expected);
    }
}

TEST(KasamiClosedForm, ShiftOfOnePeriodIsNoShift) {
    EXPECT_EQ(ksSequence(KsSettings{}.index(3, 2).shift(63), 2 * N), ksSequence(KsSettings{}.index(3, 2), 2 * N));
}

// A register of 20 cells, the longest accepted, builds quickly: (N - 1) Dv
// is about 2^31 register steps done as matrix powers.
TEST(KasamiClosedForm, LongestRegister) {
    // x^20 + x^3 + 1, primitive.
    std::vector<int> poly(21, 0);
    poly[0] = poly[17] = poly[20] = 1;
    std::vector<int> start(20, 0);
    start[19] = 1;
    std::string polyLiteral = "[", startLiteral = "[";
    for (int c : poly) polyLiteral += std::to_string(c) + " ";
    for (int c : start) startLiteral += std::to_string(c) + " ";
    const long shift = (1048575L - 1) * 2049L;
    const std::vector<int> out =
        ksSequence(KsSettings{}.set(0, polyLiteral + "]").set(1, startLiteral + "]").index(5, 7).shift(shift), 64);
    const std::vector<int> uSeq = registerOutput(poly, start, 1048575);
    auto uBig = [&](long long t) { return uSeq[static_cast<std::size_t>(t % 1048575)]; };
    for (long t = 0; t < 64; ++t) {
        const int bit = uBig(t + shift) ^ uBig(2049LL * ((t + shift + 5) % 1048575)) ^ uBig(1025LL * ((t + shift + 7) % 1023));
        ASSERT_EQ(out[static_cast<std::size_t>(t)], bit) << "sample " << t;
    }
}

}  // namespace
