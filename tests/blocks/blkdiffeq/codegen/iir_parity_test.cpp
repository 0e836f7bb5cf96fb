// The IIR filter's generated code compiled and run beside the simulation:
// outputs and work vectors equal after every step and after a reset, for
// the scalar gain and every structure on the fixed-point path (fixed-point
// formats wide and narrow, and floating inputs with logging on, which the
// fixed-point objects compute in the input's own type).
#include <gtest/gtest.h>

#include "iir_cases.h"

namespace {

constexpr int kStructures[] = {2, 3, 4, 5};

IirCase fixedCase(std::string name, int structure = 5) {
    IirCase c;
    c.name = std::move(name);
    c.structure = structure;
    c.inputType = fixedInputType();
    return c;
}

IirCase loggedCase(std::string name, int inputType, int structure = 5) {
    IirCase c;
    c.name = std::move(name);
    c.structure = structure;
    c.inputType = inputType;
    c.logging = 1;
    return c;
}

std::string sourceName(CoeffSource s) {
    return s == CoeffSource::kDialog ? "dialog" : s == CoeffSource::kPortPerFrame ? "port per frame" : "port per sample";
}

TEST(IirParity, ScalarGainFromEverySource) {
    for (CoeffSource source : {CoeffSource::kDialog, CoeffSource::kPortPerFrame, CoeffSource::kPortPerSample}) {
        for (int channels : {1, 3}) {
            IirCase c = fixedCase("fixed gain, " + sourceName(source) + ", C" + std::to_string(channels));
            c.b = reals({0.75});
            c.a = reals({1});
            c.source = source;
            c.channels = channels;
            checkIirParity(c);
            IirCase d = loggedCase("logged double gain, " + sourceName(source) + ", C" + std::to_string(channels), 0);
            d.b = c.b;
            d.a = c.a;
            d.source = source;
            d.channels = channels;
            checkIirParity(d);
        }
    }
}

TEST(IirParity, ScalarGainComplexAndSingle) {
    IirCase c = loggedCase("complex gain, real input", 0);
    c.b = {Cx(0.5, -0.25)};
    c.a = reals({1});
    c.checkPortable = true;
    checkIirParity(c);
    c.checkPortable = false;
    c.name = "complex gain, complex input, per-sample ports";
    c.complexInput = true;
    c.source = CoeffSource::kPortPerSample;
    c.channels = 3;
    checkIirParity(c);
    c = loggedCase("single gain, complex input", 1);
    c.b = reals({0.3});
    c.a = reals({1});
    c.complexInput = true;
    checkIirParity(c);
    c = fixedCase("fixed complex gain, complex input");
    c.b = {Cx(0.5, 0.75)};
    c.a = reals({1});
    c.complexInput = true;
    c.structure = 4;  // the code keeps w = x in its state, as the kernel does
    checkIirParity(c);
}

TEST(IirParity, Orders) {
    struct Orders {
        const char* name;
        CxVec b, a;
    };
    const Orders orders[] = {
        {"longer numerator", reals({1, 0.5, 0.25}), reals({1, -0.5})},
        {"longer denominator", reals({0.5, 0.25}), reals({1, -0.5, 0.25})},
        {"equal lengths", reals({1, 0.5, -0.25}), reals({1, -0.5, 0.25})},
        {"one numerator coefficient", reals({0.5}), reals({1, -0.5, 0.25})},
        {"one denominator coefficient", reals({1, 0.5, 0.25}), reals({1})},
    };
    for (int structure : kStructures) {
        for (const Orders& o : orders) {
            // The fixed-point direct form I refuses a side of one coefficient.
            const bool single = o.b.size() == 1 || o.a.size() == 1;
            if (!(single && structure == 2)) {
                IirCase c = fixedCase(std::string("fixed, ") + o.name, structure);
                c.b = o.b;
                c.a = o.a;
                checkIirParity(c);
            }
            // Logged double inputs: the unequal orders (single sides on the
            // fixed-point path above).
            if (&o - orders < 2) {
                IirCase d = loggedCase(std::string("logged double, ") + o.name, 0, structure);
                d.b = o.b;
                d.a = o.a;
                checkIirParity(d);
            }
        }
    }
}

TEST(IirParity, SourcesChannelsAndFrames) {
    struct Shape {
        CoeffSource source;
        int channels, frameLength;
    };
    const Shape shapes[] = {
        {CoeffSource::kDialog, 3, 4},
        {CoeffSource::kPortPerFrame, 1, 4},
        {CoeffSource::kPortPerSample, 1, 1},
        {CoeffSource::kPortPerSample, 3, 4},
    };
    for (int structure : kStructures) {
        for (const Shape& s : shapes) {
            IirCase c = fixedCase(sourceName(s.source) + ", C" + std::to_string(s.channels) + ", F" +
                                      std::to_string(s.frameLength),
                                  structure);
            c.source = s.source;
            c.channels = s.channels;
            c.frameLength = s.frameLength;
            c.a = reals({1, -0.5, 0.25});
            checkIirParity(c);
        }
    }
}

TEST(IirParity, PerSampleSetsOfUnequalOrders) {
    // Direct form I transposed reads each side's own set: N = 1, M = 2,
    // frames of 2, so a shared running index would read past the
    // numerator port (num[4] of four elements).
    for (int structure : kStructures) {
        for (const CxVec& b : {reals({1, 0.5}), reals({1, 0.5, -0.25, 0.75})}) {
            IirCase c = fixedCase("per-sample sets, " + std::to_string(b.size()) + " numerator coefficients",
                                  structure);
            c.source = CoeffSource::kPortPerSample;
            c.b = b;
            c.a = reals({1, -0.5, 0.25});
            c.frameLength = 2;
            c.channels = 2;
            checkIirParity(c);
        }
    }
}

TEST(IirParity, InitialConditions) {
    // b of 3 and a of 3: two numerator, two denominator and two delay-line
    // states per channel.
    struct Ic {
        const char* one;   // structures II and II transposed
        const char* num;   // structures I and I transposed
        const char* den;
    };
    const Ic ics[] = {
        {"0.5", "0.5", "-0.25"},
        {"[0.5 -0.25]", "[0.5 -0.25]", "[1 0.75]"},
        {"[0.5 -0.25 1 0.75 -1 0.125]", "[0.5 -0.25 1 0.75 -1 0.125]", "[1 0.75 0.5 -0.5 0.25 2]"},
        {"0", "[]", "[]"},  // none for the direct forms I: zero states
    };
    for (int structure : kStructures) {
        for (const Ic& ic : ics) {
            for (bool logged : {false, true}) {
                if (logged && &ic != &ics[2]) continue;  // logged: per state and channel only
                IirCase c = logged ? loggedCase("logged", 0, structure) : fixedCase("fixed", structure);
                c.name += std::string(", initial conditions ") + ic.one + " / " + ic.num + " / " + ic.den;
                c.a = reals({1, -0.5, 0.25});
                c.channels = 3;
                c.ic = ic.one;
                c.numIc = ic.num;
                c.denIc = ic.den;
                checkIirParity(c);
            }
        }
    }
}

TEST(IirParity, ComplexAndSingle) {
    for (int structure : kStructures) {
        IirCase c = loggedCase("complex coefficients and input", 0, structure);
        c.b = {Cx(1, 0.5), Cx(0.25, -0.5), Cx(0.5, 0)};
        c.a = {Cx(1, 0), Cx(-0.5, 0.25)};
        c.complexInput = true;
        c.checkPortable = structure == 3;
        checkIirParity(c);
        c = loggedCase("single, real coefficients, complex input", 1, structure);
        c.b = reals({0.3, 0.7, -0.1});
        c.a = reals({1, -0.6, 0.2});
        c.complexInput = true;
        c.channels = 3;
        checkIirParity(c);
        c = fixedCase("fixed, complex coefficients and input", structure);
        c.b = {Cx(1, 0.5), Cx(0.25, -0.5)};
        c.a = {Cx(1, 0), Cx(-0.5, 0.25), Cx(0.25, 0)};
        c.complexInput = true;
        checkIirParity(c);
    }
    // Real numerator initial conditions into the real zero states of a real
    // input, complex ones into its pole states (the output is complex
    // through the coefficients); complex zero states are refused.
    IirCase c = fixedCase("real numerator and complex denominator initial conditions, real zero states", 2);
    c.numIc = "[0.5 -0.25]";
    c.denIc = "[1 0.75i]";
    c.b = {Cx(1, 0.5), Cx(0.25, 0), Cx(0.5, -0.25)};
    c.a = reals({1, -0.5, 0.25});
    checkIirParity(c);
}

TEST(IirParity, NarrowFormats) {
    // Rounding: popup 2 convergent, 4 to nearest; overflow: 1 wrap, 2 saturate.
    for (int structure : kStructures) {
        for (int rounding : {2, 4}) {
            for (int overflow : {1, 2}) {
                IirCase c = fixedCase("narrow, rounding popup " + std::to_string(rounding) + ", overflow popup " +
                                          std::to_string(overflow),
                                      structure);
                c.dialog = narrowDialog(rounding, overflow);
                c.b = reals({1.5, 0.75, -1.25});
                c.a = reals({1, -0.75, 0.5});
                c.channels = 3;
                c.steps = 6;
                c.checkPortable = rounding == 2 && overflow == 1;
                checkIirParity(c);
            }
        }
    }
    // Accumulators narrower than the multiplicand (direct form I
    // transposed) and the states (direct form II), which take the
    // accumulators' values as they stand.
    for (int structure : {3, 4}) {
        const int overflow = structure == 3 ? 2 : 1;
        IirCase c = fixedCase("accumulators narrower than the multiplicand and states, overflow popup " +
                                  std::to_string(overflow),
                              structure);
        c.dialog = withNarrowAccumulators(losslessDialog(), overflow);
        c.b = reals({1.5, 0.75, -1.25});
        c.a = reals({1, -0.75, 0.5});
        checkIirParity(c);
    }
}

}  // namespace

namespace {

// One numerator and one denominator coefficient on the fixed-point path:
// b = [1.7] (1.70001220703125 at best precision in 16 bits), a = [1], input
// sfix16_En12, product 32/20, states 32/12, output 16/12, floor,
// saturation. The objects run the structure: x (and in direct form I
// transposed and II the multiplicand or state holding it) and b0·x pass
// through the accumulators, which an accumulator of 18 bits with 20
// fraction bits saturates below 0.125 and one of 40 bits with 8 floors to
// 1.69921875; the output of the first sample, x = 1, worked by hand.
TEST(IirParity, OneCoefficientEachPassesTheAccumulators) {
    struct Row {
        int structure;
        int accumWord, accumFrac;
        double first;
    };
    const Row rows[] = {{3, 18, 20, 0.124755859375}, {4, 18, 20, 0.124755859375}, {5, 18, 20, 0.124755859375},
                        {3, 40, 8, 1.69921875},      {4, 40, 8, 1.69921875},      {5, 40, 8, 1.69921875}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "structure " << r.structure << ", accumulator " << r.accumWord << "/"
                                        << r.accumFrac);
        FilterDialog d = losslessDialog();
        d.set(0, "1").set(1, "0").set(2, std::to_string(r.structure)).set(5, "1.7").set(6, "1");
        d.set(34, "1").set(35, "16");
        d.set(37, "0").set(38, "32").set(39, "20").set(31, "20");
        d.set(40, "0").set(41, std::to_string(r.accumWord)).set(42, std::to_string(r.accumFrac));
        d.set(32, std::to_string(r.accumFrac));
        d.set(43, "0").set(44, "32").set(45, "12").set(33, "12");
        d.set(46, "0").set(47, "16").set(48, "12");
        d.set(28, "1");  // multiplicand as the output
        d.set(49, "3").set(50, "2");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 12), 1, 2, 2);
        setup.input.samples = reals({1, -1, 1, -1});
        FilterRun run(setup);
        run.run(1);
        ASSERT_FALSE(run.outputs().empty());
        EXPECT_EQ(run.outputs()[0], Cx(r.first, 0.0));
        ParityOptions options;
        options.steps = 2;
        expectParity(setup, options);
    }
}

// Real coefficients on a complex input in direct form II transposed: the
// real-by-complex products, rounded (8 fraction bits into 4) and
// overflowing (accumulators of 8 bits), in every rounding mode.
TEST(IirParity, RealCoefficientsOnComplexInputInEveryRoundingMode) {
    for (int rounding = 1; rounding <= 7; ++rounding) {
        const int overflow = 1 + rounding % 2;
        IirCase c = fixedCase("complex input, real coefficients, rounding popup " + std::to_string(rounding) +
                              ", overflow popup " + std::to_string(overflow));
        c.dialog.set(40, "0").set(41, "8").set(42, "4").set(32, "4");
        c.dialog.set(49, std::to_string(rounding)).set(50, std::to_string(overflow));
        c.b = reals({0.3, 0.7, -0.1});
        c.a = reals({1, -0.45, 0.2});
        c.complexInput = true;
        c.channels = 2;
        checkIirParity(c);
    }
}

}  // namespace
