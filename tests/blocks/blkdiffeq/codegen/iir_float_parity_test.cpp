// The IIR filter's generated code on the floating-point path beside the
// simulation's floating-point objects. Where the two compute by different
// operations (the a0 division: a reciprocal product in the simulation, a
// division in the code; the scalar gain: x*(b0/a0) against the structure's
// kernel; direct form II: x added after the feedback terms against a sum
// started from it), exact fixtures (small integers, dyadic coefficients,
// a0 a power of two) make every operation exact, so the two agree bit for
// bit; on random data they agree within a few ulps. All four direct forms
// with a0 = 1 agree bit for bit on random data.
#include <gtest/gtest.h>

#include "iir_cases.h"

namespace {

constexpr int kStructures[] = {2, 3, 4, 5};

IirCase floatCase(std::string name, int structure, int inputType = 0) {
    IirCase c;
    c.name = std::move(name);
    c.structure = structure;
    c.inputType = inputType;
    return c;
}

const CxVec kComplexA0 = {Cx(0, 2), Cx(-0.5, 0.25), Cx(0.25, 0)};

TEST(IirFloatParity, ScalarGain) {
    struct Gain {
        const char* name;
        CxVec b, a;
        bool complexInput;
    };
    const Gain gains[] = {
        {"a0 = 1", reals({0.75}), reals({1}), false},
        {"a0 = 2", reals({0.75}), reals({2}), false},
        {"complex a0 = 2i, complex input", {Cx(0.5, -0.25)}, {Cx(0, 2)}, true},
        {"complex b0, a0 = 1", {Cx(0.5, -0.25)}, {Cx(1, 0)}, false},
    };
    for (const Gain& g : gains) {
        for (CoeffSource source : {CoeffSource::kDialog, CoeffSource::kPortPerFrame, CoeffSource::kPortPerSample}) {
            for (int inputType : {0, 1}) {
                IirCase c = floatCase(std::string("gain ") + g.name, 5, inputType);
                c.b = g.b;
                c.a = g.a;
                c.complexInput = g.complexInput;
                c.source = source;
                c.channels = source == CoeffSource::kDialog ? 1 : 3;
                c.statesKept = false;
                checkIirParity(c);
            }
        }
    }
}

TEST(IirFloatParity, OrdersAndA0) {
    struct Orders {
        const char* name;
        CxVec b, a;
    };
    const Orders orders[] = {
        {"longer numerator, a0 = 1", reals({1, 0.5, 0.25}), reals({1, -0.5})},
        {"longer denominator, a0 = 2", reals({0.5, 0.25}), reals({2, -0.5, 0.25})},
        {"equal lengths, a0 = 2", reals({1, 0.5, -0.25}), reals({2, -0.5, 0.25})},
        {"one numerator coefficient, a0 = 1", reals({0.5}), reals({1, -0.5, 0.25})},
        {"one denominator coefficient, a0 = 4", reals({1, 0.5, 0.25}), reals({4})},
        {"complex a0 = 2i", {Cx(1, 0.5), Cx(0.25, -0.5)}, kComplexA0},
    };
    for (int structure : kStructures) {
        for (const Orders& o : orders) {
            IirCase c = floatCase(o.name, structure);
            c.b = o.b;
            c.a = o.a;
            checkIirParity(c);
        }
    }
}

TEST(IirFloatParity, SourcesChannelsFramesAndSingle) {
    struct Shape {
        CoeffSource source;
        int channels, frameLength, inputType;
    };
    const Shape shapes[] = {
        {CoeffSource::kDialog, 3, 1, 0},        {CoeffSource::kPortPerFrame, 1, 4, 1},
        {CoeffSource::kPortPerSample, 3, 4, 0}, {CoeffSource::kPortPerSample, 1, 1, 1},
    };
    for (int structure : kStructures) {
        for (const Shape& s : shapes) {
            IirCase c = floatCase("source " + std::to_string(static_cast<int>(s.source)) + ", C" +
                                      std::to_string(s.channels) + ", F" + std::to_string(s.frameLength) +
                                      (s.inputType == 1 ? ", single" : ""),
                                  structure, s.inputType);
            c.source = s.source;
            c.channels = s.channels;
            c.frameLength = s.frameLength;
            c.a = reals({2, -0.5, 0.25});
            checkIirParity(c);
        }
    }
}

TEST(IirFloatParity, InitialConditions) {
    struct Ic {
        const char* one;
        const char* num;
        const char* den;
    };
    const Ic ics[] = {
        {"0.5", "0.5", "-0.25"},
        {"[0.5 -0.25]", "[0.5 -0.25]", "[1 0.75]"},
        {"[0.5 -0.25 1 0.75 -1 0.125]", "[0.5 -0.25 1 0.75 -1 0.125]", "[1 0.75 0.5 -0.5 0.25 2]"},
        {"0", "[]", "[]"},
    };
    for (int structure : kStructures) {
        for (const Ic& ic : ics) {
            IirCase c = floatCase(std::string("initial conditions ") + ic.one + " / " + ic.num, structure);
            c.a = reals({2, -0.5, 0.25});
            c.channels = 3;
            c.ic = ic.one;
            c.numIc = ic.num;
            c.denIc = ic.den;
            checkIirParity(c);
        }
    }
}

TEST(IirFloatParity, RandomData) {
    // Coefficients that round: a0 = 1 is bit for bit in every form; with
    // a0 = 1.5 the parts agree within a few ulps of outputs of magnitude
    // about 4 (a part that cancels to near 0 differs in more of its own).
    for (int structure : kStructures) {
        for (int inputType : {0, 1}) {
            IirCase c = floatCase("random, a0 = 1", structure, inputType);
            c.b = reals({0.3, -0.7, 0.2});
            c.a = reals({1, -0.4, 0.1});
            c.complexInput = true;
            c.checkPortable = inputType == 0;
            checkIirParity(c);
            c.name = "random, a0 = 1.5";
            c.a = reals({1.5, -0.4, 0.1});
            c.checkPortable = false;
            checkIirParity(c, 0.0, inputType == 0 ? 3e-14 : 4e-6);
        }
    }
}

TEST(IirFloatParity, DirectFormIISumsOfThreeTermsInTheSimulationsOrder) {
    // Sums of three or more rounding terms: the code sums from 0 and adds x
    // and b0*w last, as the simulation does (started from x or from b0*w,
    // 0.2*1 + 0.3*0.5 + 0.1*0.25 style sums differ in the last place).
    struct Coeffs {
        const char* name;
        CxVec b, a;
    };
    const Coeffs sets[] = {
        {"real", reals({0.2, 0.3, 0.1}), reals({1, -0.5})},
        {"real, longer denominator", reals({0.2, 0.3}), reals({1, -0.3, 0.7, -0.1})},
        {"complex", {Cx(0.2, -0.1), Cx(0.3, 0.7), Cx(0.1, 0.3)}, {Cx(1, 0), Cx(-0.5, 0.1), Cx(0.3, -0.2)}},
    };
    for (const Coeffs& set : sets) {
        for (CoeffSource source : {CoeffSource::kDialog, CoeffSource::kPortPerFrame, CoeffSource::kPortPerSample}) {
            for (int inputType : {0, 1}) {
                for (bool complexInput : {false, true}) {
                    IirCase c = floatCase(std::string("direct form II sums, ") + set.name, 4, inputType);
                    c.b = set.b;
                    c.a = set.a;
                    c.source = source;
                    c.complexInput = complexInput;
                    c.channels = 2;
                    c.ic = "0.3";
                    c.steps = 6;
                    checkIirParity(c);
                }
            }
        }
    }
}

}  // namespace
