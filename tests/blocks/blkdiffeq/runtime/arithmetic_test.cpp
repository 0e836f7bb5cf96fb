// The fixed-point arithmetic against models the code did not compute: a
// textbook integer FIR loop, the closed-form impulse response of one pole
// under every rounding code, and overflow by saturation and wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "filter_run.h"

namespace {

// Seventeen significant digits are enough to read back the same double, so each tap reaches the
// block unchanged.
std::string exactLiteral(const std::vector<double>& v) {
    std::string s = "[";
    char buf[40];
    for (double d : v) {
        std::snprintf(buf, sizeof buf, "%.17g ", d);
        s += buf;
    }
    return s + "]";
}

// Keeps the low 16 bits and reads them as two's complement: 40000 becomes 40000 - 65536 = -25536.
std::int64_t wrap16(std::int64_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

// Clamps to the 16-bit range: 40000 becomes 32767 and -40000 becomes -32768.
std::int64_t sat16(std::int64_t v) {
    return v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
}

TEST(FilterArithmetic, Q15FirEqualsTheTextbookIntegerLoop) {
    // Q15 input and taps, 32-bit products with 30 fraction bits, a 40-bit
    // accumulator with 30, a Q15 output with floor rounding; the transposed
    // form keeps its states in the accumulator format.
    const int taps = 16;
    const int frame = 8;
    const int steps = 4;
    // The fixed seed repeats the same taps and samples on each run; the taps are drawn first, so
    // changing their number also changes the samples.
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> q15(-32768, 32767);
    std::vector<std::int64_t> h(taps);
    std::vector<double> hd;
    for (auto& v : h) {
        v = q15(gen);
        // Dividing by a power of two is exact in double, so the literal and the integer model
        // describe the same tap.
        hd.push_back(static_cast<double>(v) / 32768.0);
    }
    std::vector<std::int64_t> x(static_cast<std::size_t>(frame * steps));
    for (auto& v : x) v = q15(gen);
    // Structures 0 and 1 are held to the same expected samples, since the state layout must not
    // show in the output.
    for (int structure : {0, 1}) {
        for (const char* overflow : {"2", "1"}) {
            SCOPED_TRACE(testing::Message() << "structure " << structure << ", overflow popup " << overflow);
            FilterDialog d;
            d.set(1, "1").set(2, std::to_string(structure)).set(5, exactLiteral(hd));
            d.set(34, "0").set(35, "16").set(36, "15");
            d.set(37, "0").set(38, "32").set(39, "30");
            // A product is at most 2^30 in size, so 16 of them sum to at most 2^34. That fits 40
            // bits, which leaves the output conversion as the one place where overflow matters.
            d.set(40, "0").set(41, "40").set(42, "30");
            d.set(43, "4");
            d.set(46, "0").set(47, "16").set(48, "15");
            d.set(49, "3").set(50, overflow);
            FilterRunSpec setup;
            setup.dialog = d;
            setup.input.dataType = sfixType(16, 15);
            setup.input.frameLength = frame;
            for (std::int64_t v : x) setup.input.samples.emplace_back(static_cast<double>(v) / 32768.0, 0.0);
            FilterRun run(setup);
            run.run(steps);
            int saturated = 0;
            // The loop runs over all 32 samples, not one frame of 8, so it also checks the states
            // carried from frame to frame.
            for (std::size_t n = 0; n < x.size(); ++n) {
                std::int64_t acc = 0;
                // The bound k <= n treats the samples before the first as zero, which matches a
                // filter starting with cleared states.
                for (int k = 0; k < taps && static_cast<std::size_t>(k) <= n; ++k) acc += x[n - static_cast<std::size_t>(k)] * h[static_cast<std::size_t>(k)];
                // Going from 30 to 15 fraction bits drops 15 bits. The arithmetic shift rounds
                // towards minus infinity, as floor does: -1 >> 15 is -1, not 0.
                const std::int64_t shifted = acc >> 15;
                // Counts the samples outside the 16-bit range under both overflow settings, so
                // that the check after the loop can prove the fixture reaches them.
                saturated += sat16(shifted) != shifted;
                const std::int64_t expected = overflow[0] == '2' ? sat16(shifted) : wrap16(shifted);
                ASSERT_EQ(run.outputs()[n].real(), static_cast<double>(expected) / 32768.0) << "sample " << n;
            }
            EXPECT_GT(saturated, 0);  // the fixture reaches the overflow rule
        }
    }
}

// Rounding popups by the code they select, and whether an impulse of that
// sign stays at one LSB for ever (else it decays to 0).
struct RoundingCase {
    int popup;
    const char* code;
    bool positiveStays;
    bool negativeStays;
};
// The flags follow from rounding half an LSB. Floor takes 0.5 to 0 but -0.5 to -1, so only the
// negative impulse stays; ceiling does the reverse. Ties up gives 1 and 0, ties away gives 1 and
// -1, and the other three give 0 for both signs.
const RoundingCase kRoundings[] = {
    {7, "toward zero", false, false}, {3, "floor", false, true},     {6, "ties toward zero", false, false},
    {2, "ties to even", false, false}, {1, "ceiling", true, false},  {4, "ties up", true, false},
    {5, "ties away", true, true},
};

TEST(FilterArithmetic, OnePoleImpulseResponseFollowsTheRoundingCode) {
    // a = [1, -1/2] (K0 = -1/2): y(n) = x(n) + y(n-1) / 2, state and output
    // with 8 fraction bits, products and accumulator with 20.
    struct Structure {
        const char* name;
        int structure;
        // The dialog parameter that takes the coefficients: 6 for the direct forms, 7 for the
        // lattice.
        int coeffIndex;
        const char* coeffs;
    };
    const Structure structures[] = {
        {"all-pole direct", 0, 6, "[1 -0.5]"},
        {"all-pole transposed", 1, 6, "[1 -0.5]"},
        {"all-pole lattice", 6, 7, "-0.5"},
    };
    const int f = 8;
    // Samples 0 to 8 cover the exact decay, and the 11 after them show that the settled value
    // really holds.
    const int samples = 20;
    for (const Structure& s : structures) {
        for (const RoundingCase& r : kRoundings) {
            for (double sign : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message() << s.name << ", " << r.code << ", sign " << sign);
                FilterDialog d;
                d.set(1, "2").set(2, std::to_string(s.structure)).set(s.coeffIndex, s.coeffs);
                d.set(34, "0").set(35, "16").set(36, "8");
                // Half of a value with 8 fraction bits needs only 9, so 20 hold it exactly and
                // rounding happens just where the result is stored with 8.
                d.set(37, "0").set(38, "32").set(39, "20");
                d.set(40, "0").set(41, "32").set(42, "20");
                d.set(43, "0").set(44, "16").set(45, std::to_string(f));
                d.set(46, "0").set(47, "16").set(48, std::to_string(f));
                d.set(49, std::to_string(r.popup)).set(50, "2");
                FilterRunSpec setup;
                setup.dialog = d;
                setup.input.dataType = sfixType(16, 8);
                setup.input.frameLength = 4;
                setup.input.samples.assign(samples, Cx(0.0, 0.0));
                setup.input.samples[0] = Cx(sign, 0.0);
                FilterRun run(setup);
                run.run(samples / 4);
                const bool stays = sign > 0 ? r.positiveStays : r.negativeStays;
                for (int n = 0; n < samples; ++n) {
                    // Up to n = 8 each halving is exact and ends at 2^-8, one LSB. At n = 9 the
                    // exact value is half an LSB, and the rounding code either restores the LSB,
                    // again and again, or gives 0.
                    const double expected =
                        n <= f ? sign * std::ldexp(1.0, -n) : (stays ? sign * std::ldexp(1.0, -f) : 0.0);
                    EXPECT_EQ(run.outputs()[static_cast<std::size_t>(n)].real(), expected) << "n = " << n;
                }
            }
        }
    }
}

TEST(FilterArithmetic, AnOverflowingOutputSaturatesOrWrapsAndIsCounted) {
    // Output 8 bits with 4 fraction bits (-8 .. 7.9375); y = x + x(-1) of
    // 5, 5 is 10.
    for (const char* overflow : {"2", "1"}) {
        FilterDialog d = losslessDialog().set(1, "1").set(2, "0").set(5, "[1 1]");
        d.set(46, "0").set(47, "8").set(48, "4").set(50, overflow);
        FilterRunSpec setup;
        setup.dialog = d;
        setup.input.dataType = sfixType(16, 4);
        setup.input.frameLength = 4;
        // The exact outputs are 5, 10, 5 and 0, so one sample overflows and the counter below must
        // be exactly 1.
        setup.input.samples = {Cx(5, 0), Cx(5, 0), Cx(0, 0), Cx(0, 0)};
        setup.logging = 1;
        FilterRun run(setup);
        run.run(1);
        const bool saturate = overflow[0] == '2';
        // Eight bits with 4 fraction bits span 16, so wrapping 10 gives -6, while saturation stops
        // at the largest value.
        EXPECT_EQ(run.outputs()[1].real(), saturate ? 7.9375 : 10.0 - 16.0);
        EXPECT_EQ(run.outputs()[2].real(), 5.0);
        run.terminate();
        const std::vector<LoggedRecord> out = run.recordsOf("Output");
        ASSERT_EQ(out.size(), 1u);
        // Counter 1 counts saturations and counter 0 wraps; the one that does not apply must stay
        // 0.
        EXPECT_EQ(out[0].record.counters[saturate ? 1 : 0], 1u);
        EXPECT_EQ(out[0].record.counters[saturate ? 0 : 1], 0u);
    }
}

}  // namespace
