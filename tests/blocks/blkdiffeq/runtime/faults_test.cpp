// Faults mended at run time: product and accumulator settings that name no
// format, lattice coefficients from a port with a set for every sample, and
// a value the library cannot make.
#include <gtest/gtest.h>

#include "filter_run.h"
#include "hostutil/FaultInjection.h"

namespace {

using hostutil::faults::Service;

// Base dialog with four taps in structure 0; the tests below override single parameters to reach
// other structures and formats.
FilterDialog firDirect() {
    return losslessDialog().set(1, "1").set(2, "0").set(5, "[0.5 -0.25 1.5 0.75]");
}

TEST(FilterFaults, SettingsWithoutAFormatAreRefusedForAFixedPointInput) {
    // Modes outside the codes the page lists name no format: refused before
    // anything is allocated, whatever the input.
    const std::pair<const char*, const char*> modes[] = {{"1", "0"}, {"0", "4"}, {"1", "3"}};
    // The first pair has a bad product mode only, the second a bad accumulator mode only. The
    // third sets a bad product mode beside accumulator mode 3, which is accepted further down.
    for (const auto& [product, accum] : modes) {
        SCOPED_TRACE(testing::Message() << "product mode " << product << ", accumulator mode " << accum);
        FilterRun fixed(simpleSpec(firDirect().set(37, product).set(40, accum), sfixType(16, 4)));
        EXPECT_EQ(initializeError(fixed), "velshared:system:paramCheckFailed");
        EXPECT_EQ(fixed.filter().record()->userData, nullptr);
        FilterRun floating(simpleSpec(firDirect().set(37, product).set(40, accum), 0));
        EXPECT_EQ(initializeError(floating), "velshared:system:paramCheckFailed");
    }
    // A floating input computes in its own type: the formats change nothing.
    const std::pair<const char*, const char*> listed[] = {{"2", "0"}, {"0", "3"}, {"2", "2"}};
    for (const auto& [product, accum] : listed) {
        SCOPED_TRACE(testing::Message() << "product mode " << product << ", accumulator mode " << accum);
        // Words of 4 and 5 bits are so short that the outputs would differ from the plain run if
        // the formats were applied.
        FilterRunSpec floating = simpleSpec(firDirect().set(37, product).set(40, accum).set(38, "4").set(41, "5"), 0);
        floating.logging = 1;
        FilterRunSpec plain = simpleSpec(firDirect(), 0);
        plain.logging = 1;
        FilterRun a(floating);
        FilterRun b(plain);
        a.run(3);
        b.run(3);
        EXPECT_EQ(a.outputs(), b.outputs());
    }
}

// A lattice in double: sample j of a frame uses sets[j]; states per channel.
CxVec referenceLattice(bool movingAverage, const std::vector<CxVec>& sets, const CxVec& x, int frameLength) {
    const std::size_t m = sets[0].size();
    CxVec s(m, Cx(0.0, 0.0));
    CxVec y;
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The remainder and the frame start add up to n, so sets must hold one entry for each
        // sample of the whole run, not of one frame.
        const CxVec& k = sets[n % static_cast<std::size_t>(frameLength) + (n / frameLength) * frameLength];
        Cx f = x[n];
        if (movingAverage) {
            CxVec g(m + 1);
            g[0] = x[n];
            for (std::size_t i = 0; i < m; ++i) {
                // The new forward value waits in next because the backward value on the following
                // line needs f as it was before this stage.
                const Cx next = f + k[i] * s[i];
                g[i + 1] = std::conj(k[i]) * f + s[i];
                f = next;
            }
            // The states are replaced only after the last stage, since each stage reads the values
            // of the previous sample. The final g[m] is not needed and is dropped.
            for (std::size_t i = 0; i < m; ++i) s[i] = g[i];
        } else {
            // The autoregressive form runs from the last coefficient to the first, and this last
            // state enters only the forward path.
            f -= k[m - 1] * s[m - 1];
            // Going down from m - 2 writes s[i + 1] while s[i] still holds the previous sample's
            // value; going up would overwrite it too early. The test-then-decrement form stops
            // cleanly at 0 with an unsigned index, and m = 1 skips the loop.
            for (std::size_t i = m - 1; i-- > 0;) {
                f -= k[i] * s[i];
                s[i + 1] = s[i] + f * std::conj(k[i]);
            }
            s[0] = f;
        }
        y.push_back(f);
    }
    return y;
}

TEST(FilterFaults, LatticeWithASetForEverySampleUsesSetJAtSampleJ) {
    const int channels = 2;
    const int frameLength = 4;
    const int steps = 3;
    const int setLength = 3;
    for (bool movingAverage : {true, false}) {
        SCOPED_TRACE(movingAverage ? "moving average" : "autoregressive");
        FilterDialog d = losslessDialog().set(0, "2").set(3, "1").set(1, movingAverage ? "1" : "2").set(2, "6");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), channels, frameLength, steps);
        // Sets of three changing every sample and every step.
        PortSignal k;
        k.dataType = sfixType(16, 8);
        k.frameBased = false;
        // One step delivers a set of 3 for each of the 4 samples, 12 values in a row, with the set
        // of sample 0 first.
        k.frameLength = frameLength * setLength;
        std::vector<CxVec> setsOfSample;  // per frame sample index, over all steps
        const double choices[] = {-0.5, -0.25, 0.25, 0.5};
        const double arChoices[] = {-0.5, 0.5};
        int pick = 0;
        for (int step = 0; step < steps; ++step) {
            for (int j = 0; j < frameLength; ++j) {
                CxVec set;
                for (int i = 0; i < setLength; ++i, ++pick) {
                    // The choices cycle over 4 or 2 values while a set takes 3, so neighbouring
                    // samples get different sets. The first moving-average sets are 0.5, 0.25,
                    // -0.25 and then -0.5, 0.5, 0.25, so taking a neighbour's set would show.
                    const double v = movingAverage ? choices[(pick * 7 + 3) % 4] : arChoices[(pick * 5 + 1) % 2];
                    set.emplace_back(v, 0.0);
                    k.samples.emplace_back(v, 0.0);
                }
                setsOfSample.push_back(set);
            }
        }
        setup.coefficientPorts = {k};
        FilterRun run(setup);
        run.run(steps);
        for (int ch = 0; ch < channels; ++ch) {
            const CxVec x = channelSamples(setup.input.samples, channels, frameLength, ch);
            // Both channels use the same sets, but each reference call starts from its own zero
            // states.
            const CxVec expected = referenceLattice(movingAverage, setsOfSample, x, frameLength);
            EXPECT_EQ(channelSamples(run.outputs(), channels, frameLength, ch), expected) << "channel " << ch;
        }
        // Each channel owns one set's worth of states.
        EXPECT_EQ(run.filter().dwork(0).width, channels * setLength);
    }
}

TEST(FilterFaults, AValueTheLibraryCannotMakeFreesEverythingAndLeavesNoObject) {
    struct Case {
        const char* name;
        FilterDialog dialog;
        int values;  // values the construction makes
    };
    const Case cases[] = {
        {"FIR direct", firDirect(), 5},
        {"symmetric", firDirect().set(2, "7").set(5, "[0.5 -0.25 -0.25 0.5]"), 6},
        {"lattice", firDirect().set(2, "6").set(7, "[0.5 -0.25]"), 7},
        {"all-pole", losslessDialog().set(1, "2").set(2, "1").set(6, "[1 -0.5]"), 5},
    };
    for (const Case& c : cases) {
        // Each value in turn is made to fail, so the clean-up is tried at every point the
        // construction can have reached.
        for (int k = 1; k <= c.values; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ", value " << k);
            // Declared before the run, the scope outlives it and is still there while the run is
            // torn down.
            hostutil::faults::FaultScope scope;
            FilterRun run(simpleSpec(c.dialog, sfixType(16, 4)));
            // The model is taken through allocation before the fault is set, so the count starts
            // with the values made after that stage.
            run.model().initializeThrough(sim::Stage::allocation);
            hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(k));
            EXPECT_EQ(initializeError(run), "dspshared:system:memoryAllocationFailed");
            EXPECT_EQ(run.filter().record()->userData, nullptr);
        }
        // One more than it makes: the run goes on.
        hostutil::faults::FaultScope scope;
        FilterRun run(simpleSpec(c.dialog, sfixType(16, 4)));
        run.model().initializeThrough(sim::Stage::allocation);
        // If the construction made more values than the table says, this call would fail; if it
        // made fewer, the last pass of the loop above would report no error. Together they pin the
        // number exactly.
        hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(c.values + 1));
        EXPECT_EQ(initializeError(run), "") << c.name;
    }
}

}  // namespace
