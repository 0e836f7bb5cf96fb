// Random operands at 32, 64, 100 and 128 bits against the rational model:
// the multiprecision paths and the boundaries of the 128-bit kernel.
#include <gtest/gtest.h>

#include <random>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;
using fixref::Rational;

// Checks fixed-point arithmetic by working out each result twice: once through the element handles
// of a View, and once as an exact Rational that fixref::quantize rounds into the destination
// format. The fixture supplies the generator, random formats and random stored bytes; the
// parameterized tests draw formats and modes, fill the operands, read their exact values, run the
// operation and compare stored integers. Exact values have to be read before the operation,
// because it overwrites its destination. The cases depend on the order of draws from gen, so an
// added draw changes those that follow. The last test stands outside the fixture and compares two
// operand widths with each other.
class WideRandom : public ::testing::TestWithParam<int> {
protected:
    // The word length is also the seed, so a failing case number can be reproduced: 32 seeds with
    // 253408, and the other widths get different sequences.
    std::mt19937_64 gen{static_cast<std::uint64_t>(GetParam()) * 7919u};

    // For wl 32 the fraction length runs from -12 to 44, so the binary point can fall outside the
    // word on both sides. The braced list is evaluated left to right, so the sign is drawn before
    // the fraction length.
    FixptFormat randomFormat(int wl)
    {
        std::uniform_int_distribution<int> frac(-12, wl + 12);
        return {(gen() & 1) != 0, wl, frac(gen)};
    }
    // Gives 0 to n - 1; n must be positive, since it is the divisor.
    int code(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
    // Random host bytes for every part of element 0; the view reads the
    // stored integer from the low word-length bits.
    void randomize(View& v)
    {
        for (unsigned char& b : v.bytes) b = static_cast<unsigned char>(gen());
    }
    Rational valueOf(const View& v, int part = 0) { return fixref::value(v.get(0, part), v.value->format().fracLength); }
};

constexpr int kCases = 150;

TEST_P(WideRandom, AssignAddSubtract)
{
    const int wl = GetParam();
    for (int i = 0; i < kCases; ++i) {
        const int rnd = code(7), ovf = code(2);
        View src({.own = randomFormat(wl)}, 1);
        // Only the destination is given rounding and overflow codes, and the expected value is
        // quantized with those same codes.
        View dst({.own = randomFormat(wl), .rounding = rnd, .overflow = ovf}, 1);
        randomize(src);
        randomize(dst);
        const Rational a = valueOf(dst), b = valueOf(src);
        // 150 cases give 50 each of assignment, addition and subtraction.
        const int op = i % 3;
        if (op == 0) (*dst.value)[0] = (*src.value)[0];
        if (op == 1) (*dst.value)[0] += (*src.value)[0];
        if (op == 2) (*dst.value)[0] -= (*src.value)[0];
        // The sum stays exact until the single quantize below, so an implementation that rounded
        // an operand before adding would differ. The explicit Rational gives both arms of the
        // conditional one type.
        const Rational exact = op == 0 ? b : (op == 1 ? Rational(a + b) : Rational(a - b));
        const fixref::Result want = fixref::quantize(exact, ref(dst.value->format()), rnd, ovf);
        ASSERT_EQ(want.stored, dst.get(0)) << "case " << i << " op " << op;
    }
}

TEST_P(WideRandom, RealAndComplexProducts)
{
    const int wl = GetParam();
    for (int i = 0; i < kCases; ++i) {
        const int rnd = code(7), ovf = code(2);
        const bool complex = i % 2 == 1;
        // Products and sums take the signedness of the left operand's handle.
        const FixptFormat own = randomFormat(wl);
        FixptFormat prod = randomFormat(wl), accum = randomFormat(wl);
        prod.isSigned = accum.isSigned = own.isSigned;
        View p({.own = own, .rounding = rnd, .overflow = ovf, .complex = complex, .prod = prod,
                .accum = accum},
               1);
        View q({.own = randomFormat(wl), .complex = complex}, 1);
        View r({.own = complex ? accum : prod, .complex = complex}, 1);  // takes the product unchanged
        randomize(p);
        randomize(q);
        (*r.value)[0] = (*p.value)[0] * (*q.value)[0];
        if (!complex) {
            const fixref::Result want = fixref::quantize(valueOf(p) * valueOf(q), ref(prod), rnd, ovf);
            ASSERT_EQ(want.stored, r.get(0)) << "case " << i;
            continue;
        }
        // The four partial products are quantized to prod before they are combined. With fraction
        // length 0 in prod, two partials of 0.5 become integers first, so their sum may be 0 or 2
        // instead of 1.
        auto partial = [&](const Rational& u, const Rational& v) {
            return fixref::value(fixref::quantize(u * v, ref(prod), rnd, ovf).stored, prod.fracLength);
        };
        const Rational pr = valueOf(p, 0), pi = valueOf(p, 1), qr = valueOf(q, 0), qi = valueOf(q, 1);
        // The sums are then quantized a second time, to accum: (1+2i)(3+4i) gives 3 - 8 = -5 here
        // and 4 + 6 = 10 below.
        const fixref::Result re = fixref::quantize(partial(pr, qr) - partial(pi, qi), ref(accum), rnd, ovf);
        const fixref::Result im = fixref::quantize(partial(pr, qi) + partial(pi, qr), ref(accum), rnd, ovf);
        ASSERT_EQ(re.stored, r.get(0, 0)) << "case " << i;
        ASSERT_EQ(im.stored, r.get(0, 1)) << "case " << i;
    }
}

TEST_P(WideRandom, CompoundProductDivisionAndComparison)
{
    const int wl = GetParam();
    for (int i = 0; i < kCases; ++i) {
        const int rnd = code(7), ovf = code(2);
        View a({.own = randomFormat(wl)}, 1);
        View b({.own = randomFormat(wl)}, 1);
        View r({.own = randomFormat(wl), .rounding = rnd, .overflow = ovf}, 1);
        randomize(a);
        randomize(b);
        randomize(r);
        // Cases 0, 16 and so on up to 144 get a zero divisor, which random bytes would hardly
        // produce. It must be set before y is read.
        if (i % 16 == 0) b.set(0, 0);
        const Rational x = valueOf(a), y = valueOf(b), z = valueOf(r);
        EXPECT_EQ(x < y, (*a.value)[0] < (*b.value)[0]);
        EXPECT_EQ(x >= y, (*a.value)[0] >= (*b.value)[0]);
        EXPECT_EQ(x == z, (*a.value)[0] == (*r.value)[0]);
        (*r.value)[0] *= (*a.value)[0];
        // z was read before the multiplication, so it still holds the old left operand although r
        // has been overwritten.
        ASSERT_EQ(fixref::quantize(z * x, ref(r.value->format()), rnd, ovf).stored, r.get(0)) << "case " << i;
        (*r.value)[0].divide((*a.value)[0], (*b.value)[0]);
        if (y == 0) {
            const FixptFormat& f = r.value->format();
            // Division by zero goes to the end of the range on the side of the dividend's sign,
            // and 0 / 0 gives 0, whatever the rounding and overflow codes are.
            ASSERT_EQ(x > 0 ? fixref::maxOf(ref(f)) : (x < 0 ? fixref::minOf(ref(f)) : 0), r.get(0));
        } else {
            ASSERT_EQ(fixref::quantize(x / y, ref(r.value->format()), rnd, ovf).stored, r.get(0)) << "case " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WordLengths, WideRandom, ::testing::Values(32, 64, 100, 128));

TEST(KernelBoundary, SameResultsEitherSideOfTheFastPath)
{
    // A 63-bit value takes the 128-bit kernel, a 64-bit one the multiprecision
    // path; the same exact values must give the same stored results.
    std::mt19937_64 gen(3);
    for (int i = 0; i < 300; ++i) {
        const int rnd = static_cast<int>(gen() % 7), ovf = static_cast<int>(gen() % 2);
        const FixptFormat target{true, 20, 10};
        // Both formats leave 23 bits above the binary point (63 - 40 and 64 - 41), so only the
        // width differs.
        View a63({.own = {true, 63, 40}}, 1), a64({.own = {true, 64, 41}}, 1);
        View b63({.own = {true, 63, 30}}, 1);
        // The shift leaves -2^61 to 2^61 - 1; doubled for a64, that still lies within 64 signed
        // bits.
        const __int128 raw = static_cast<std::int64_t>(gen()) >> 2;  // fits both formats
        a63.set(0, raw);
        a64.set(0, raw * 2);  // the same value at FL 41
        b63.set(0, static_cast<std::int64_t>(gen()) >> 3);
        View r1({.own = target, .rounding = rnd, .overflow = ovf, .prod = {true, 40, 30}}, 1);
        View r2({.own = target, .rounding = rnd, .overflow = ovf, .prod = {true, 40, 30}}, 1);
        (*r1.value)[0] = (*a63.value)[0];
        (*r2.value)[0] = (*a64.value)[0];
        ASSERT_EQ(r1.get(0), r2.get(0));
        (*r1.value)[0] += (*b63.value)[0];
        (*r2.value)[0] += (*b63.value)[0];
        ASSERT_EQ(r1.get(0), r2.get(0));
        const Rational exact = fixref::value(raw, 40) * fixref::value(b63.get(0), 30);
        const VELDSPFixpt::FixptValue t = (*a63.value)[0] * (*b63.value)[0];  // prod of a63: full precision, 126 bits
        (*r1.value)[0] = t;
        // The product of 40 and 30 fraction bits has 70, so the inner quantize loses nothing.
        // Multiplying its stored integer by 2^-70 turns it back into a value for the outer
        // quantize, the only one that rounds.
        ASSERT_EQ(fixref::quantize(fixref::quantize(exact, {true, 126, 70}, rnd, ovf).stored * fixref::value(1, 70),
                                   ref(target), rnd, ovf)
                      .stored,
                  r1.get(0));
    }
}

}  // namespace
