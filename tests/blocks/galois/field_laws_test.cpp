// Field laws of the table-driven operations for one primitive polynomial per
// degree, against shift-and-add multiplication written here. Laws on one
// element are checked on every element up to m = 12; laws on pairs on every
// pair up to m = 8; on triples up to m = 5; random samples beyond.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "galois/GFTables.h"
#include "galois/PrimitivePolynomial.h"
#include "galois/gf_arith.h"

namespace {

// Checks multiplication, division and powers through log and antilog tables against the laws of a
// finite field, once for each degree from 2 to 16. The fixture builds the tables from the test
// parameter and wraps the arithmetic calls, so the tests deal in elements only. Products are also
// compared with a bitwise multiplication that reads no table, which keeps an error in the tables
// from confirming itself. How many elements a test tries shrinks as the number of operands grows.
struct Field {
    int32_t m;
    int32_t p;
};
const Field kFields[] = {{2, 7},     {3, 11},    {4, 19},    {5, 37},     {6, 67},    {7, 137},
                         {8, 285},   {9, 529},   {10, 1033}, {11, 2053},  {12, 4179}, {13, 8219},
                         {14, 17475}, {15, 32771}, {16, 69643}};

// Adds a shifted copy of a for each set bit of b and reduces after each shift, so a stays below
// 2^m. With m = 3 and p = 11, 3 times 5 takes 3 for bit 0, then a goes 6, 12 ^ 11 = 7, and bit 2
// gives 3 ^ 7 = 4. b must not be negative, or the shifting never reaches 0.
int32_t shiftAddMul(int32_t a, int32_t b, const Field& f) {
    int32_t r = 0;
    const int32_t top = 1 << f.m;
    while (b != 0) {
        if (b & 1) r ^= a;
        b >>= 1;
        a <<= 1;
        // Setting the top bit in p makes the reduction clear it in a, whether or not the
        // polynomial was given with its leading term.
        if (a & top) a ^= f.p | top;
    }
    return r;
}

class FieldLaws : public ::testing::TestWithParam<Field> {
protected:
    FieldLaws() : f(GetParam()), tables(f.m, f.p), n((1 << f.m) - 1) {}
    int32_t mul(int32_t a, int32_t b) const { return gf_mul(a, b, f.m, tables.antilog, tables.log); }
    int32_t div(int32_t a, int32_t b) const { return gf_div(a, b, f.m, tables.antilog, tables.log); }
    int32_t pow(int32_t a, int32_t y) const { return gf_pow(a, y, f.m, tables.antilog, tables.log); }
    // Elements to try: all of them up to `exhaustiveUpTo`, else random nonzero and zero ones.
    std::vector<int32_t> elements(int exhaustiveUpTo, int samples) const {
        std::vector<int32_t> v;
        if (f.m <= exhaustiveUpTo) {
            for (int32_t x = 0; x <= n; ++x) v.push_back(x);
            return v;
        }
        // Seeding with the degree makes every run draw the same samples.
        std::mt19937 rng(static_cast<unsigned>(f.m));
        v = {0, 1, 2, n};
        std::uniform_int_distribution<int32_t> pick(0, n);
        while (static_cast<int>(v.size()) < samples) v.push_back(pick(rng));
        return v;
    }

    // Keep this member first: members are initialized in the order of declaration, and both the
    // tables and n are computed from it.
    Field f;
    GFTables tables;
    int32_t n;
};

TEST_P(FieldLaws, AntilogTableIsAPermutationEndingInOne) {
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    for (int32_t i = 0; i < n; ++i) {
        // Entry i holds alpha^(i + 1), so the last entry is alpha^n = 1. The log table is indexed
        // by element minus one, as zero has no logarithm, and the modulus gives log 1 = 0.
        const int32_t v = tables.antilog[i];
        ASSERT_GE(v, 1);
        ASSERT_LE(v, n);
        ASSERT_FALSE(seen[v]) << "repeated " << v;
        seen[v] = true;
        ASSERT_EQ(tables.log[v - 1], (i + 1) % n);
    }
    EXPECT_EQ(tables.antilog[n - 1], 1);
    EXPECT_TRUE(isPrimitivePolynomial(f.m, f.p));
}

TEST_P(FieldLaws, SingleElementLaws) {
    for (int32_t x : elements(12, 300)) {
        if (x != 0) {
            ASSERT_EQ(mul(x, div(1, x)), 1) << x;
            // The nonzero elements form a group of order n, so the n-th power of each is 1.
            ASSERT_EQ(pow(x, n), 1) << x;
            ASSERT_EQ(pow(x, -1), div(1, x)) << x;
        }
        ASSERT_EQ(pow(x, 0), 1) << x;
        ASSERT_EQ(mul(x, 0), 0);
        ASSERT_EQ(mul(x, 1), x);
    }
}

TEST_P(FieldLaws, PairLawsAgainstShiftAndAdd) {
    const auto xs = elements(8, 200);
    for (int32_t a : xs) {
        for (int32_t b : xs) {
            const int32_t ab = shiftAddMul(a, b, f);
            ASSERT_EQ(mul(a, b), ab) << a << " " << b;
            if (b != 0) {
                ASSERT_EQ(div(ab, b), a) << a << " " << b;
            }
            const int32_t s = a ^ b;
            // Squaring is additive here because the two cross terms a b are equal and cancel under
            // XOR.
            ASSERT_EQ(mul(s, s), mul(a, a) ^ mul(b, b)) << a << " " << b;
        }
    }
}

TEST_P(FieldLaws, Distributivity) {
    const auto xs = elements(5, 40);
    for (int32_t a : xs) {
        for (int32_t b : xs) {
            for (int32_t c : xs) ASSERT_EQ(mul(a, b ^ c), mul(a, b) ^ mul(a, c)) << a << " " << b << " " << c;
        }
    }
}

TEST_P(FieldLaws, PowersAreRepeatedProducts) {
    for (int32_t x : elements(6, 12)) {
        int32_t product = 1;
        int32_t inverse = x == 0 ? 0 : div(1, x);
        int32_t inversePower = 1;
        // The range runs past 2n so that exponents wrap around the group order twice. The cap of
        // 300 cuts this short from m = 8 on, where n = 255 is passed just once, and from m = 9 no
        // wrap is reached.
        for (int32_t y = 0; y <= 2 * n + 3 && y < 300; ++y) {
            ASSERT_EQ(pow(x, y), product) << x << "^" << y;
            if (x != 0) {
                ASSERT_EQ(pow(x, -y), inversePower) << x << "^-" << y;
            }
            product = shiftAddMul(product, x, f);
            inversePower = shiftAddMul(inversePower, inverse, f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnePolynomialPerDegree, FieldLaws, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return "m" + std::to_string(info.param.m); });

TEST(PrimitivePolynomial, RejectsWhatDoesNotGenerateTheField) {
    EXPECT_FALSE(isPrimitivePolynomial(4, 31));  // irreducible, alpha^5 = 1
    EXPECT_FALSE(isPrimitivePolynomial(4, 21));  // (x^2 + x + 1)^2
    EXPECT_FALSE(isPrimitivePolynomial(4, 18));  // divisible by x
    EXPECT_FALSE(isPrimitivePolynomial(8, 283)); // the AES polynomial: irreducible, alpha of order 51
    EXPECT_TRUE(isPrimitivePolynomial(8, 0x187));
    EXPECT_TRUE(isPrimitivePolynomial(3, 3));    // x^3 term left out
    // These two lie just outside the degrees 2 to 16.
    EXPECT_FALSE(isPrimitivePolynomial(1, 3));
    EXPECT_FALSE(isPrimitivePolynomial(17, 0x20009));
}

}  // namespace
