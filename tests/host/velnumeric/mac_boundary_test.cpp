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

namespace {

// 16-bit operands into an own-storage accumulator of 33 to 63 bits (the
// narrow one-step path), near the ends of the accumulator's range, with and
// without min/max logging: the same stored results, events and extremes as
// the product made into a FixptValue first, and the rational model's
// results and events.
struct OwnRun {
    std::vector<std::int64_t> out;
    FixptLogRecord acc, prod;
};

OwnRun runOwn(bool fused, const FixptFormat& accFormat, int prodWl, int accOvf, bool subtract)
{
    const FixptFormat a{true, 16, 15}, b{true, 16, 3}, prod{true, prodWl, 18};
    OwnRun r;
    LogCapture logs;
    {
        View p({.own = a, .prod = prod, .label = "p"}, 1);
        View q({.own = b}, 1);
        View start({.own = accFormat}, 1);
        std::unique_ptr<Fixpt> acc(FixptFactory::createFixpt(
            makeHandle({.own = accFormat, .rounding = 1, .overflow = accOvf, .label = "acc"}), 1, 0));
        const std::vector<Int> starts = edges(accFormat);
        std::size_t n = 0;
        for (int x : {-32768, -32767, -1, 0, 1, 32767}) {
            for (int y : {-32768, -1, 1, 32766, 32767}) {
                p.set(0, x);
                q.set(0, y);
                start.set(0, toI128(starts[n++ % starts.size()], accFormat));
                (*acc)[0] = (*start.value)[0];
                if (fused) {
                    if (subtract) (*acc)[0] -= (*p.value)[0] * (*q.value)[0];
                    else (*acc)[0] += (*p.value)[0] * (*q.value)[0];
                } else {
                    const VELDSPFixpt::FixptValue t = (*p.value)[0] * (*q.value)[0];
                    if (subtract) (*acc)[0] -= t;
                    else (*acc)[0] += t;
                }
                r.out.push_back((*acc)[0].getSignedValue());
            }
        }
    }
    // A product log that recorded nothing is not published.
    if (const FixptLogRecord* rec = logs.find("acc")) r.acc = *rec;
    if (const FixptLogRecord* rec = logs.find("Product output")) r.prod = *rec;
    return r;
}

TEST(MacBoundary, SixteenBitOperandsIntoOwnStorage)
{
    for (int mode : {1, 0}) {
        static int loggingMode;
        loggingMode = mode;
        VELDSPFixpt::setMinMaxLoggingModeFcn([](SysObjAdaptorSFun*) { return loggingMode; });
        for (const FixptFormat& accFormat : {FixptFormat{true, 33, 18}, FixptFormat{true, 40, 18},
                                             FixptFormat{true, 63, 18}, FixptFormat{false, 40, 18},
                                             FixptFormat{true, 40, 17}}) {
            for (int prodWl : {31, 32, 63}) {
                for (int accOvf : {0, 1}) {
                    for (bool subtract : {false, true}) {
                        const OwnRun f = runOwn(true, accFormat, prodWl, accOvf, subtract);
                        const OwnRun p = runOwn(false, accFormat, prodWl, accOvf, subtract);
                        ASSERT_EQ(p.out, f.out) << accFormat.wordLength << " " << prodWl;
                        for (int c = 0; c < 3; ++c) {
                            EXPECT_EQ(p.acc.counters[c], f.acc.counters[c]);
                            EXPECT_EQ(p.prod.counters[c], f.prod.counters[c]);
                        }
                        EXPECT_EQ(p.acc.rangeFlag, f.acc.rangeFlag);
                        EXPECT_EQ(p.acc.minimum, f.acc.minimum);
                        EXPECT_EQ(p.acc.maximum, f.acc.maximum);
                        EXPECT_EQ(p.prod.minimum, f.prod.minimum);
                        EXPECT_EQ(p.prod.maximum, f.prod.maximum);
                        // And the model, for the stored results.
                        const std::vector<Int> starts = edges(accFormat);
                        std::size_t n = 0;
                        for (int x : {-32768, -32767, -1, 0, 1, 32767}) {
                            for (int y : {-32768, -1, 1, 32766, 32767}) {
                                const Int a0 = starts[n % starts.size()];
                                const fixref::Rational pv = fixref::quantize(
                                    fixref::value(x, 15) * fixref::value(y, 3), {true, prodWl, 18}, 3, 0).stored *
                                    fixref::scale2(-18);
                                const fixref::Rational av = fixref::value(a0, accFormat.fracLength);
                                const fixref::Result want = fixref::quantize(
                                    fixref::Rational(subtract ? fixref::Rational(av - pv) : fixref::Rational(av + pv)),
                                    ref(accFormat), 1, accOvf);
                                EXPECT_EQ(want.stored, Int(f.out[n])) << x << " " << y << " " << a0;
                                ++n;
                            }
                        }
                    }
                }
            }
        }
    }
    VELDSPFixpt::setMinMaxLoggingModeFcn(nullptr);
}

// An own-storage accumulator re-pointed at host storage (which need not
// extend its words), and a second value sharing its storage.
TEST(MacBoundary, RePointedAndSharedAccumulators)
{
    const FixptFormat a{true, 16, 8}, accFormat{true, 40, 16};
    View p({.own = a, .prod = {true, 32, 16}}, 1);
    View q({.own = a}, 1);
    p.set(0, -3);
    q.set(0, 5);
    std::unique_ptr<Fixpt> acc(FixptFactory::createFixpt(makeHandle({.own = accFormat}), 1, 0));
    std::unique_ptr<Fixpt> shared(FixptFactory::createFixpt(*acc, VELDSPFixpt::copyShareData));
    (*shared)[0] += (*p.value)[0] * (*q.value)[0];
    EXPECT_EQ(-15, (*acc)[0].getSignedValue());
    // Host storage of 7 at 40 bits with junk above the word.
    std::int64_t host = 7 | (std::int64_t{0x5A} << 56);
    acc->setValPtr(&host);
    (*acc)[0] += (*p.value)[0] * (*q.value)[0];
    EXPECT_EQ(-8, (*acc)[0].getSignedValue());
    std::int64_t stored = 0;
    std::memcpy(&stored, &host, 8);
    EXPECT_EQ(-8, stored);  // written extended
}

}  // namespace
