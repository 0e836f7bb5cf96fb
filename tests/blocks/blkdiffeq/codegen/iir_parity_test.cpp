// The IIR filter's generated code compiled and run beside the simulation:
// outputs and work vectors equal after every step and after a reset, for
// the scalar gain and direct form II transposed, on the fixed-point path
// (fixed-point formats wide and narrow, and floating inputs with logging
// on, which the fixed-point objects compute in the input's own type).
#include <gtest/gtest.h>

#include "codegen_run.h"
#include "iir_cases.h"

namespace {

void check(const IirCase& c) {
    SCOPED_TRACE(c.name);
    ParityOptions options;
    options.steps = c.steps;
    options.resetAfter = c.steps / 2;
    options.compareStates = c.statesKept;
    options.checkPortable = c.checkPortable;
    expectParity(specOf(c), options);
}

IirCase fixedCase(std::string name) {
    IirCase c;
    c.name = std::move(name);
    c.inputType = fixedInputType();
    return c;
}

IirCase loggedCase(std::string name, int inputType) {
    IirCase c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.logging = 1;
    return c;
}

TEST(IirParity, ScalarGainFromEverySource) {
    for (CoeffSource source : {CoeffSource::kDialog, CoeffSource::kPortPerFrame, CoeffSource::kPortPerSample}) {
        for (int channels : {1, 3}) {
            IirCase c = fixedCase("fixed gain, source " + std::to_string(static_cast<int>(source)) + ", C" +
                                  std::to_string(channels));
            c.b = reals({0.75});
            c.a = reals({1});
            c.source = source;
            c.channels = channels;
            check(c);
            IirCase d = loggedCase("logged double gain, source " + std::to_string(static_cast<int>(source)) +
                                       ", C" + std::to_string(channels),
                                   0);
            d.b = c.b;
            d.a = c.a;
            d.source = source;
            d.channels = channels;
            check(d);
        }
    }
}

TEST(IirParity, ScalarGainComplexAndSingle) {
    IirCase c = loggedCase("complex gain, real input", 0);
    c.b = {Cx(0.5, -0.25)};
    c.a = reals({1});
    c.checkPortable = true;
    check(c);
    c.checkPortable = false;
    c.name = "complex gain, complex input, per-sample ports";
    c.complexInput = true;
    c.source = CoeffSource::kPortPerSample;
    c.channels = 3;
    check(c);
    c = loggedCase("single gain, complex input", 1);
    c.b = reals({0.3});
    c.a = reals({1});
    c.complexInput = true;
    check(c);
    c = fixedCase("fixed complex gain, complex input");
    c.b = {Cx(0.5, 0.75)};
    c.a = reals({1});
    c.complexInput = true;
    c.structure = 4;  // its kernel keeps w = x in a state the gain never writes
    c.statesKept = false;
    check(c);
}

TEST(IirParity, DirectFormIITransposedOrders) {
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
    for (const Orders& o : orders) {
        IirCase c = fixedCase(std::string("fixed, ") + o.name);
        c.b = o.b;
        c.a = o.a;
        check(c);
        IirCase d = loggedCase(std::string("logged double, ") + o.name, 0);
        d.b = o.b;
        d.a = o.a;
        check(d);
    }
}

TEST(IirParity, DirectFormIITransposedSourcesChannelsAndFrames) {
    for (CoeffSource source : {CoeffSource::kDialog, CoeffSource::kPortPerFrame, CoeffSource::kPortPerSample}) {
        for (int channels : {1, 3}) {
            for (int frameLength : {1, 4}) {
                IirCase c = fixedCase("source " + std::to_string(static_cast<int>(source)) + ", C" +
                                      std::to_string(channels) + ", F" + std::to_string(frameLength));
                c.source = source;
                c.channels = channels;
                c.frameLength = frameLength;
                c.a = reals({1, -0.5, 0.25});
                check(c);
            }
        }
    }
}

TEST(IirParity, DirectFormIITransposedInitialConditions) {
    // L = 3: two states per channel.
    for (const char* ic : {"0.5", "[0.5 -0.25]", "[0.5 -0.25 1 0.75 -1 0.125]"}) {
        IirCase c = fixedCase(std::string("initial conditions ") + ic);
        c.channels = 3;
        c.ic = ic;
        check(c);
        IirCase d = loggedCase(std::string("logged, initial conditions ") + ic, 0);
        d.channels = 3;
        d.ic = ic;
        check(d);
    }
}

TEST(IirParity, DirectFormIITransposedComplexAndSingle) {
    IirCase c = loggedCase("complex coefficients, real input", 0);
    c.b = {Cx(1, 0.5), Cx(0.25, -0.5), Cx(0.5, 0)};
    c.a = {Cx(1, 0), Cx(-0.5, 0.25)};
    check(c);
    c.name = "complex coefficients and input";
    c.complexInput = true;
    c.checkPortable = true;
    check(c);
    c.checkPortable = false;
    c = loggedCase("single, real coefficients, complex input", 1);
    c.b = reals({0.3, 0.7, -0.1});
    c.a = reals({1, -0.6, 0.2});
    c.complexInput = true;
    c.channels = 3;
    check(c);
    c = fixedCase("fixed, complex coefficients and input");
    c.b = {Cx(1, 0.5), Cx(0.25, -0.5)};
    c.a = {Cx(1, 0), Cx(-0.5, 0.25), Cx(0.25, 0)};
    c.complexInput = true;
    check(c);
}

TEST(IirParity, DirectFormIITransposedNarrowFormats) {
    // Rounding: popup 2 convergent, 4 to nearest; overflow: 1 wrap, 2 saturate.
    for (int rounding : {2, 4}) {
        for (int overflow : {1, 2}) {
            IirCase c = fixedCase("narrow, rounding popup " + std::to_string(rounding) + ", overflow popup " +
                                  std::to_string(overflow));
            c.dialog = narrowDialog(rounding, overflow);
            c.b = reals({1.5, 0.75, -1.25});
            c.a = reals({1, -0.75, 0.5});
            c.channels = 3;
            c.steps = 6;
            c.checkPortable = rounding == 2 && overflow == 1;
            check(c);
        }
    }
}

}  // namespace
