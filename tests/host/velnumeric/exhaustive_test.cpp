// Every pair of 6-bit values, signed and unsigned, under every rounding and
// overflow code, against the rational model: assignment, +=, -=, *, complex
// products and accumulations, division (zero divisors included). The event
// counters of the published logs are checked against the model's events.
#include <gtest/gtest.h>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;
using fixref::Rational;

// Checks small fixed-point operands against exact rational arithmetic, so stored results and event
// counts both have an independent expectation. The arithmetic tests run once per combination of
// signedness, rounding code and overflow code: they write raw stored integers into one-element
// views, apply the operator, obtain the model's result and tally its events. The views sit in an
// inner block that closes before the captured log record is fetched and compared with the tally.
// Comparisons produce no stored result, so that test uses neither modes nor logs.
template <class Fn>
void forEachMode(Fn fn)
{
    // 2 * 7 * 2 = 28 combinations; overflow 0 wraps and 1 saturates. A failing ASSERT inside fn
    // returns from that lambda only, so the remaining combinations still run.
    for (bool isSigned : {true, false})
        for (int rnd = 0; rnd <= 6; ++rnd)
            for (int ovf = 0; ovf <= 1; ++ovf) fn(isSigned, rnd, ovf);
}

// Operand formats: A has FL 3, B has FL 5, so sums and products need rounding.
FixptFormat fmtA(bool s) { return {s, 6, 3}; }
FixptFormat fmtB(bool s) { return {s, 6, 5}; }

// Exact value of a stored integer, stored * 2^-frac: val(5, 3) is 5/8. Nothing is rounded until
// fixref::quantize is applied.
Rational val(int stored, int frac) { return fixref::value(stored, frac); }

// Counter order is wraps, saturations, inexact results. A missing record ends this helper at the
// ASSERT, before r is dereferenced, but does not end the calling test.
void expectCounts(const FixptLogRecord* r, const Counts& c)
{
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(c.wraps, r->counters[0]);
    EXPECT_EQ(c.saturations, r->counters[1]);
    EXPECT_EQ(c.inexact, r->counters[2]);
}

TEST(Exhaustive, Assignment)
{
    forEachMode([](bool s, int rnd, int ovf) {
        // Two fraction bits are dropped, and overflow arises only through rounding up: signed 31
        // is 3.875, or 7.75 on this grid, and rounding that to 8 passes the maximum of 7.
        const FixptFormat target{s, 4, 1};
        LogCapture logs;
        Counts counts;
        {
            View src({.own = fmtA(s)}, 1);
            View dst({.own = target, .rounding = rnd, .overflow = ovf, .label = "dst"}, 1);
            for (int a : allStored(fmtA(s))) {
                src.set(0, a);
                (*dst.value)[0] = (*src.value)[0];
                const fixref::Result want = fixref::quantize(val(a, 3), ref(target), rnd, ovf);
                ASSERT_EQ(want.stored, dst.get(0)) << a << " rnd " << rnd << " ovf " << ovf;
                counts.add(want, ovf);
            }
        }
        expectCounts(logs.find("dst"), counts);
    });
}

TEST(Exhaustive, AddAndSubtract)
{
    forEachMode([](bool s, int rnd, int ovf) {
        LogCapture logs;
        Counts counts;
        {
            View src({.own = fmtB(s)}, 1);
            View acc({.own = fmtA(s), .rounding = rnd, .overflow = ovf, .label = "acc"}, 1);
            // The table is indexed by the exact sum as an integer at FL 5. The widest sums are 4 *
            // 63 + 63 = 315 unsigned and 4 * -32 - 32 = -160 signed, so -400 to 400 covers both;
            // wider operands need wider bounds.
            const RefTable table(fmtA(s), rnd, ovf, 5, -400, 400);
            for (int a : allStored(fmtA(s))) {
                for (int b : allStored(fmtB(s))) {
                    src.set(0, b);
                    for (bool subtract : {false, true}) {
                        // The accumulator is overwritten by the operator, so it is set again for
                        // each pass; otherwise the subtraction would start from the sum.
                        acc.set(0, a);
                        if (subtract) (*acc.value)[0] -= (*src.value)[0];
                        else (*acc.value)[0] += (*src.value)[0];
                        // A has two fraction bits fewer than B, hence the factor 4: a = 3 and b =
                        // 5 give 3/8 + 5/32 = 17/32, entry 17.
                        const fixref::Result& want = table.at(subtract ? 4 * a - b : 4 * a + b);
                        ASSERT_EQ(want.stored, acc.get(0)) << a << (subtract ? " - " : " + ") << b;
                        counts.add(want, ovf);
                    }
                }
            }
        }
        expectCounts(logs.find("acc"), counts);
    });
}

TEST(Exhaustive, RealProducts)
{
    forEachMode([](bool s, int rnd, int ovf) {
        const FixptFormat prod{s, 6, 4};
        LogCapture logs;
        Counts counts;
        {
            View p({.own = fmtA(s), .rounding = rnd, .overflow = ovf, .prod = prod, .label = "p"}, 1);
            View q({.own = fmtB(s)}, 1);
            // Exact products have FL 3 + 5 = 8. The extremes are -32 * -32 = 1024 for signed
            // operands and 63 * 63 = 3969 for unsigned ones.
            const RefTable table(prod, rnd, ovf, 8, s ? -1024 : 0, s ? 1024 : 3969);
            for (int a : allStored(fmtA(s))) {
                p.set(0, a);
                for (int b : allStored(fmtB(s))) {
                    q.set(0, b);
                    const VELDSPFixpt::FixptValue t = (*p.value)[0] * (*q.value)[0];
                    // For a = 3 and b = 5 the entry is 15, meaning 15/256; on the FL 4 grid that
                    // is 0.9375 steps, so the rounding code decides between 0 and 1.
                    const fixref::Result& want = table.at(a * b);
                    ASSERT_EQ(want.stored, t.storedReal()) << a << " * " << b;
                    ASSERT_EQ(prod, t.format());
                    counts.add(want, ovf);
                }
            }
        }
        // Product events are logged under the product label, which p leaves at its default, and
        // not under p's own label.
        expectCounts(logs.find("Product output"), counts);
    });
}

TEST(Exhaustive, ComplexProducts)
{
    forEachMode([](bool s, int rnd, int ovf) {
        const FixptFormat prod{s, 6, 4}, accum{s, 6, 3};
        const std::vector<int> all = allStored(fmtA(s));
        // Signed values give -32 + 31 = -1, so -32 maps to 31; unsigned values give 63, so 0 maps
        // to 63.
        const int mirror = all.front() + all.back();  // x -> mirror - x stays in range
        LogCapture logs;
        Counts prodCounts, accCounts;
        {
            View p({.own = fmtA(s), .rounding = rnd, .overflow = ovf, .complex = true, .prod = prod, .accum = accum,
                    .label = "p"},
                   1);
            View q({.own = fmtB(s), .complex = true}, 1);
            const RefTable partials(prod, rnd, ovf, 8, s ? -1024 : 0, s ? 1024 : 3969);
            // Stored partial products lie in -32..31 or 0..63, so their sums and differences stay
            // within -64..126. The accumulator has one fraction bit fewer, so odd entries need
            // rounding.
            const RefTable sums(accum, rnd, ovf, 4, -128, 128);
            // p = x + yi, q = y + (mirror - x)i: every pair of real parts and
            // every pair of imaginary parts occurs.
            for (int x : all) {
                for (int y : all) {
                    const int qi = mirror - x;
                    p.set(0, x, 0), p.set(0, y, 1), q.set(0, y, 0), q.set(0, qi, 1);
                    const VELDSPFixpt::FixptValue t = (*p.value)[0] * (*q.value)[0];
                    // Each partial product is quantized and counted by itself before any addition.
                    // Rounding only the final sum would give other stored values and other event
                    // counts.
                    auto partial = [&](int u, int v) {
                        const fixref::Result& r = partials.at(u * v);
                        prodCounts.add(r, ovf);
                        return static_cast<int>(r.stored);
                    };
                    // In order: real by real, imaginary by imaginary, real by imaginary, imaginary
                    // by real. The last is y * y because q's real part is also y.
                    const int pp1 = partial(x, y), pp2 = partial(y, qi), pp3 = partial(x, qi), pp4 = partial(y, y);
                    const fixref::Result& re = sums.at(pp1 - pp2);  // the partial products have FL 4
                    const fixref::Result& im = sums.at(pp3 + pp4);
                    accCounts.add(re, ovf);
                    accCounts.add(im, ovf);
                    ASSERT_TRUE(t.isComplex());
                    ASSERT_EQ(re.stored, t.storedReal()) << x << "," << y;
                    ASSERT_EQ(im.stored, t.storedImag()) << x << "," << y;
                }
            }
        }
        expectCounts(logs.find("Product output"), prodCounts);
        expectCounts(logs.find("Accumulator"), accCounts);
    });
}

TEST(Exhaustive, ComplexAccumulation)
{
    forEachMode([](bool s, int rnd, int ovf) {
        const std::vector<int> all = allStored(fmtA(s));
        const int mirror = all.front() + all.back();
        LogCapture logs;
        Counts counts;
        {
            View acc({.own = fmtA(s), .rounding = rnd, .overflow = ovf, .complex = true, .label = "acc"}, 1);
            View src({.own = fmtB(s), .complex = true}, 1);
            const RefTable table(fmtA(s), rnd, ovf, 5, -400, 400);
            for (int x : all) {
                for (int y : all) {
                    // Parity picks one operation per pair, so neighbouring y values alternate
                    // between adding and subtracting: x = 3, y = 4 subtracts, x = 3, y = 5 adds.
                    const bool subtract = ((x ^ y) & 1) != 0;
                    acc.set(0, x, 0), acc.set(0, y, 1), src.set(0, y, 0), src.set(0, mirror - x, 1);
                    if (subtract) (*acc.value)[0] -= (*src.value)[0];
                    else (*acc.value)[0] += (*src.value)[0];
                    const int sign = subtract ? -1 : 1;
                    // Each part is summed on its own at FL 5 with the same sign, and each
                    // contributes its own events to the tally.
                    const fixref::Result& re = table.at(4 * x + sign * y);
                    const fixref::Result& im = table.at(4 * y + sign * (mirror - x));
                    ASSERT_EQ(re.stored, acc.get(0, 0));
                    ASSERT_EQ(im.stored, acc.get(0, 1));
                    counts.add(re, ovf);
                    counts.add(im, ovf);
                }
            }
        }
        expectCounts(logs.find("acc"), counts);
    });
}

TEST(Exhaustive, DivisionWithZeroDivisors)
{
    forEachMode([](bool s, int rnd, int ovf) {
        const FixptFormat target{s, 6, 2};
        LogCapture logs;
        Counts counts;
        {
            View num({.own = fmtA(s)}, 1);
            View den({.own = fmtB(s)}, 1);
            View quo({.own = target, .rounding = rnd, .overflow = ovf, .label = "quo"}, 1);
            for (int a : allStored(fmtA(s))) {
                num.set(0, a);
                for (int b : allStored(fmtB(s))) {
                    den.set(0, b);
                    (*quo.value)[0].divide((*num.value)[0], (*den.value)[0]);
                    // The model cannot divide by zero, so this case is settled by the numerator's
                    // sign: maximum, minimum, or 0 for 0 / 0. The overflow code plays no part, and
                    // each case counts as one saturation, 0 / 0 included.
                    if (b == 0) {
                        const fixref::Int want =
                            a > 0 ? fixref::maxOf(ref(target)) : (a < 0 ? fixref::minOf(ref(target)) : 0);
                        ASSERT_EQ(want, quo.get(0)) << a << " / 0";
                        ++counts.saturations;
                        continue;
                    }
                    // The quotient is 4 * a / b: a = 1, b = 3 gives 4/3, or 5.33 steps at FL 2,
                    // while a = 31, b = 1 gives 124, far above the signed maximum of 7.75.
                    const fixref::Result want = fixref::quantize(val(a, 3) / val(b, 5), ref(target), rnd, ovf);
                    ASSERT_EQ(want.stored, quo.get(0)) << a << " / " << b;
                    counts.add(want, ovf);
                }
            }
        }
        expectCounts(logs.find("quo"), counts);
    });
}

TEST(Exhaustive, Comparisons)
{
    for (bool s : {true, false}) {
        for (int fracB : {3, 5}) {  // the same grid as A, and another one
            const FixptFormat b{s, 6, fracB};
            View x({.own = fmtA(s)}, 1);
            View y({.own = b}, 1);
            for (int p : allStored(fmtA(s))) {
                x.set(0, p);
                for (int q : allStored(b)) {
                    y.set(0, q);
                    // Comparison goes by value, not by stored integer: 1 at FL 3 equals 4 at FL 5,
                    // both being 1/8.
                    const Rational u = val(p, 3), v = val(q, fracB);
                    const Fixpt& vx = (*x.value)[0];
                    const Fixpt& vy = (*y.value)[0];
                    ASSERT_EQ(u < v, vx < vy) << p << " " << q;
                    ASSERT_EQ(u >= v, vx >= vy);
                    ASSERT_EQ(u == v, vx == vy);
                    ASSERT_EQ(u > v, vx > vy);
                    ASSERT_EQ(u <= v, vx <= vy);
                }
            }
        }
    }
}

}  // namespace
