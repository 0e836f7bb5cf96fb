// acc += p * q and acc -= p * q, formed in one step, against the same
// product first made into a FixptValue: same stored results, same events
// in the product and accumulator logs.
#include <gtest/gtest.h>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;

// Runs the same accumulations with the product fused into the compound assignment and with the
// product stored first, then demands identical results and logs. A single helper drives both
// forms, appending each stored accumulator to a vector and returning copies of the two log
// records, which stay usable after its log capture has ended. A second test checks the fused form
// alone against rational arithmetic and relies on the helper's operand formats, loop order, start
// values and choice of sign.
struct Logs {
    FixptLogRecord acc, prod;
};

// Runs every pair of 6-bit values through acc (+|-)= p * q, fused or not.
Logs run(bool fused, bool isSigned, int rnd, int ovf, const FixptFormat& accFormat, std::vector<fixref::Int>& out)
{
    LogCapture logs;
    {
        // The product format keeps all 3 + 2 = 5 fraction bits, so products are never rounded, but
        // 8 bits overflow easily: -32 * -32 = 1024 against a maximum of 127.
        const FixptFormat a{isSigned, 6, 3}, b{isSigned, 6, 2}, prod{isSigned, 8, 5};
        View p({.own = a, .rounding = rnd, .overflow = ovf, .prod = prod, .label = "p"}, 1);
        View q({.own = b}, 1);
        View acc({.own = accFormat, .rounding = rnd, .overflow = ovf, .label = "acc"}, 1);
        for (int x : allStored(a)) {
            for (int y : allStored(b)) {
                p.set(0, x);
                q.set(0, y);
                // A varied but repeatable start value. The remainder takes the dividend's sign: x
                // = y = -32 gives -256 % 50 = -6.
                acc.set(0, (x * 7 + y) % 50);
                const bool subtract = ((x + y) & 1) != 0;
                if (fused) {
                    if (subtract) (*acc.value)[0] -= (*p.value)[0] * (*q.value)[0];
                    else (*acc.value)[0] += (*p.value)[0] * (*q.value)[0];
                } else {
                    // Naming the type FixptValue forces the product to be formed before the
                    // accumulation; with auto this branch might no longer differ from the fused
                    // one.
                    const VELDSPFixpt::FixptValue t = (*p.value)[0] * (*q.value)[0];
                    if (subtract) (*acc.value)[0] -= t;
                    else (*acc.value)[0] += t;
                }
                out.push_back(acc.get(0));
            }
        }
    }
    return {*logs.find("acc"), *logs.find("Product output")};
}

TEST(FusedProduct, SameAsTheProductValue)
{
    // Accumulators on the product's grid (the one-step path) and off it.
    for (const FixptFormat& accFormat : {FixptFormat{true, 9, 5}, FixptFormat{false, 9, 5}, FixptFormat{true, 12, 3},
                                         FixptFormat{true, 40, 5}, FixptFormat{true, 70, 8}}) {
        for (bool isSigned : {true, false}) {
            // Two rounding codes suffice for comparing the forms here; the rational model test
            // below runs all seven.
            for (int rnd : {1, 3}) {
                for (int ovf : {0, 1}) {
                    std::vector<fixref::Int> fused, plain;
                    const Logs f = run(true, isSigned, rnd, ovf, accFormat, fused);
                    const Logs p = run(false, isSigned, rnd, ovf, accFormat, plain);
                    ASSERT_EQ(plain, fused) << accFormat.wordLength << " " << rnd << " " << ovf;
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_EQ(p.acc.counters[c], f.acc.counters[c]);
                        EXPECT_EQ(p.prod.counters[c], f.prod.counters[c]);
                    }
                    EXPECT_EQ(p.acc.minimum, f.acc.minimum);
                    EXPECT_EQ(p.acc.maximum, f.acc.maximum);
                    EXPECT_EQ(p.prod.maximum, f.prod.maximum);
                }
            }
        }
    }
}

TEST(FusedProduct, MatchesTheRationalModel)
{
    // These must equal the formats inside run for signed operands, or the model describes a
    // different calculation.
    const FixptFormat a{true, 6, 3}, b{true, 6, 2}, prod{true, 8, 5}, accFormat{true, 9, 5};
    for (int rnd = 0; rnd <= 6; ++rnd) {
        for (int ovf = 0; ovf <= 1; ++ovf) {
            std::vector<fixref::Int> out;
            run(true, true, rnd, ovf, accFormat, out);
            std::size_t i = 0;
            for (int x : allStored(a)) {
                for (int y : allStored(b)) {
                    // The product is quantized before it is added, as a separate step: x = y = -32
                    // saturates to 127, and the start of -6 then gives 121.
                    const fixref::Result pp = fixref::quantize(fixref::value(x, 3) * fixref::value(y, 2), ref(prod), rnd, ovf);
                    const fixref::Rational start = fixref::value((x * 7 + y) % 50, 5);
                    const fixref::Rational pv = fixref::value(pp.stored, 5);
                    const bool subtract = ((x + y) & 1) != 0;
                    const fixref::Result want =
                        fixref::quantize(subtract ? fixref::Rational(start - pv) : fixref::Rational(start + pv),
                                         ref(accFormat), rnd, ovf);
                    // Results are matched by position, so these loops must visit x and y in the
                    // same order as run.
                    ASSERT_EQ(want.stored, out[i++]) << x << " " << y << " rnd " << rnd << " ovf " << ovf;
                }
            }
        }
    }
}

}  // namespace
