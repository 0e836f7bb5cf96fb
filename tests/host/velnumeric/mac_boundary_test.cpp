// acc += p * q and acc -= p * q where the one-step 64-bit path meets the
// general one: operands, products and accumulators of 63, 64 and 65 bits,
// products on and off the product grid, values at the ends of each range,
// every rounding code, wrap and saturation; and operand views whose host
// containers hold bits beyond the word. Checked against the rational model:
// stored results and the event counts of both logs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;
using fixref::Int;

// Stored integers at and near the ends of a format's range.
std::vector<Int> edges(const FixptFormat& f)
{
    const Int lo = fixref::minOf(ref(f)), hi = fixref::maxOf(ref(f));
    std::vector<Int> v{lo, lo + 1, hi - 1, hi, hi / 2 + 1};
    if (f.isSigned) {
        v.push_back(-1);
        v.push_back(1);
    } else {
        v.push_back(2);
    }
    return v;
}

__int128 toI128(const Int& v, const FixptFormat& f)
{
    // As loadStored holds it: the value, or for unsigned 128-bit formats the bits.
    return numformat::fromBigInt(v, f);
}

struct Case {
    FixptFormat p, q, prod, acc;
};

Counts runCase(const Case& c, int rnd, int ovf, bool subtract, Counts& prodCounts)
{
    // The accumulator takes other modes than the left operand's product.
    const int accRnd = (rnd + 3) % 7, accOvf = 1 - ovf;
    View p({.own = c.p, .rounding = rnd, .overflow = ovf, .prod = c.prod, .label = "p"}, 1);
    View q({.own = c.q}, 1);
    View acc({.own = c.acc, .rounding = accRnd, .overflow = accOvf, .label = "acc"}, 1);
    Counts accCounts;
    const std::vector<Int> accStarts = edges(c.acc);
    std::size_t n = 0;
    for (const Int& x : edges(c.p)) {
        for (const Int& y : edges(c.q)) {
            const Int a0 = accStarts[n++ % accStarts.size()];
            p.set(0, toI128(x, c.p));
            q.set(0, toI128(y, c.q));
            acc.set(0, toI128(a0, c.acc));
            if (subtract) (*acc.value)[0] -= (*p.value)[0] * (*q.value)[0];
            else (*acc.value)[0] += (*p.value)[0] * (*q.value)[0];

            const fixref::Result pr = fixref::quantize(
                fixref::value(x, c.p.fracLength) * fixref::value(y, c.q.fracLength), ref(c.prod), rnd, ovf);
            const fixref::Rational pv = fixref::value(pr.stored, c.prod.fracLength);
            const fixref::Rational av = fixref::value(a0, c.acc.fracLength);
            const fixref::Result ar = fixref::quantize(fixref::Rational(subtract ? fixref::Rational(av - pv) : fixref::Rational(av + pv)), ref(c.acc), accRnd, accOvf);
            prodCounts.add(pr, ovf);
            accCounts.add(ar, accOvf);
            EXPECT_EQ(ar.stored, acc.get(0)) << "p " << c.p.wordLength << "/" << c.p.fracLength << " prod "
                                             << c.prod.wordLength << "/" << c.prod.fracLength << " acc "
                                             << c.acc.wordLength << "/" << c.acc.fracLength << " x " << x << " y "
                                             << y << " a0 " << a0 << " rnd " << rnd << " ovf " << ovf;
        }
    }
    return accCounts;
}

void expectCounts(const Counts& want, const FixptLogRecord* got, const char* label)
{
    ASSERT_NE(got, nullptr) << label;
    EXPECT_EQ(want.wraps, got->counters[0]) << label;
    EXPECT_EQ(want.saturations, got->counters[1]) << label;
    EXPECT_EQ(want.inexact, got->counters[2]) << label;
}

TEST(MacBoundary, WordLengthsAroundSixtyFourBits)
{
    std::vector<Case> cases;
    for (bool s : {true, false}) {
        for (int wl : {16, 32, 63, 64, 65}) {
            const FixptFormat p{s, wl, wl - 2}, q{s, wl, 3};
            const int frac = p.fracLength + q.fracLength;
            for (int prodWl : {63, 64, 65}) {
                // On the product's grid, and off it (rounded).
                for (int prodFrac : {frac, frac - 5}) {
                    const FixptFormat prod{s, prodWl, prodFrac};
                    // The accumulator on the product's grid, and off it.
                    for (int accWl : {63, 64, 65}) cases.push_back({p, q, prod, {s, accWl, prodFrac}});
                    cases.push_back({p, q, prod, {s, 64, prodFrac - 1}});
                }
            }
        }
    }
    for (const Case& c : cases) {
        // Every rounding code, each with one overflow mode (the accumulator
        // takes the other) and one direction.
        for (int rnd = 0; rnd <= 6; ++rnd) {
            const int ovf = rnd & 1;
            const bool subtract = ((rnd >> 1) & 1) != 0;
            LogCapture logs;
            Counts prodCounts;
            const Counts accCounts = runCase(c, rnd, ovf, subtract, prodCounts);
            ASSERT_FALSE(HasFailure());
            // The values published their logs when runCase's views went.
            expectCounts(accCounts, logs.find("acc"), "acc");
            expectCounts(prodCounts, logs.find("Product output"), "product");
            ASSERT_FALSE(HasFailure()) << c.p.wordLength << " " << c.prod.wordLength << " " << c.acc.wordLength
                                       << " rnd " << rnd << " ovf " << ovf;
        }
    }
}

// Operand containers with bits beyond the word (host storage need not
// extend): the bits above are ignored.
TEST(MacBoundary, ContainerBitsBeyondTheWordAreIgnored)
{
    for (bool s : {true, false}) {
        const FixptFormat f{s, 12, 6}, prod{s, 24, 12}, accFormat{s, 40, 12};
        View p({.own = f, .prod = prod}, 1);
        View q({.own = f}, 1);
        View acc({.own = accFormat, .label = "acc"}, 1);
        for (int x : allStored(f)) {
            if (x % 7 != 0) continue;
            for (int y : {-2048, -1, 0, 1, 5, 2047, 4095}) {
                if (!s && y < 0) continue;
                if (s && y > 2047) continue;
                const auto junk = [](int v, int high) {
                    return static_cast<std::uint16_t>((static_cast<unsigned>(v) & 0xFFFu) | (high << 12));
                };
                const std::uint16_t xs = junk(x, 0xA), ys = junk(y, 0x5);
                std::memcpy(p.bytes.data(), &xs, 2);
                std::memcpy(q.bytes.data(), &ys, 2);
                acc.set(0, 3);
                (*acc.value)[0] += (*p.value)[0] * (*q.value)[0];
                EXPECT_EQ(Int(3 + x * y), acc.get(0)) << s << " " << x << " " << y;
            }
        }
    }
}

}  // namespace
