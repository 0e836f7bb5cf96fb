// Symmetric and antisymmetric FIR filters through the simulator: exact
// convolution with the mirrored taps from dialog and port coefficients,
// coefficient sets per sample refused before any filter object exists,
// resets and tuning.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "filter_fixture.h"
#include "filter_run.h"
#include "sos_run.h"

namespace {

// Builds the dialog for one symmetric FIR run: the tap literal goes into parameter 5 and the
// initial states in parameter 10 are zero. The expected side negates the second half only for
// structure 8, so 7 stands for the symmetric form and 8 for the antisymmetric one.
FilterDialog symDialog(int structure, const std::string& taps) {
    return losslessDialog().set(1, "1").set(2, std::to_string(structure)).set(5, taps).set(10, "0");
}

// Reads only the first (n + 1) / 2 entries of half, whatever its later entries hold. With n = 4
// the taps become h0, h1, ±h1, ±h0; with n = 5 the middle tap has k == m and keeps its sign in
// both forms.
CxVec mirroredConvolution(const CxVec& half, std::size_t n, bool antisymmetric, const CxVec& x) {
    CxVec h(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t m = k < n - k - 1 ? k : n - k - 1;
        h[k] = (antisymmetric && k > m) ? -half[m] : half[m];
    }
    CxVec y(x.size());
    // The bound m <= t keeps the unsigned t - m from wrapping and treats samples before the start
    // as zero, which matches the zero initial states of symDialog.
    for (std::size_t t = 0; t < x.size(); ++t)
        for (std::size_t m = 0; m < n && m <= t; ++m) y[t] += h[m] * x[t - m];
    return y;
}

}  // namespace

TEST(FirSymFltptRun, DialogAndPortCoefficientsEqualTheMirroredConvolution) {
    struct Case {
        int structure;
        bool single, complexInput, complexCoeffs, fromPort;
        std::size_t taps;
    };
    // Four values are enough for up to seven taps, since the folded index is at most (7 - 1) / 2 =
    // 3.
    const CxVec taps = {Cx(2, 1), Cx(-1, 0), Cx(3, -2), Cx(1, 1)};
    for (const Case& c : {Case{7, false, false, false, false, 5}, Case{8, true, true, false, false, 4},
                          Case{7, true, false, true, true, 4}, Case{8, false, true, true, true, 7}}) {
        CxVec h;
        for (std::size_t k = 0; k < c.taps; ++k) {
            // The coefficients handed to the filter are mirrored without a sign change even for
            // structure 8. The filter must therefore supply the negation of the second half
            // itself.
            const Cx v = taps[k < c.taps - k - 1 ? k : c.taps - k - 1];
            h.push_back(c.complexCoeffs ? v : Cx(v.real(), 0));
        }
        FilterRunSpec setup =
            simpleSpec(symDialog(c.structure, literalOf(h)), c.single ? 1 : 0, 2, 3, 3, c.complexInput);
        if (c.fromPort) {
            setup.dialog.set(0, "2").set(3, "0");
            PortSignal port;
            port.dataType = c.single ? 1 : 0;
            port.complex = c.complexCoeffs;
            port.frameBased = false;
            port.frameLength = static_cast<int>(c.taps);
            // One copy of the same set for each of the three steps, so a single convolution
            // describes the whole run.
            for (int k = 0; k < 3; ++k) port.samples.insert(port.samples.end(), h.begin(), h.end());
            setup.coefficientPorts = {port};
        }
        FilterRun run(setup);
        ASSERT_EQ(initializeError(run), "") << c.structure;
        run.run(3);
        for (int ch = 0; ch < 2; ++ch) {
            const CxVec x = channelSamples(setup.input.samples, 2, 3, ch);
            EXPECT_EQ(channelSamples(run.outputs(), 2, 3, ch), mirroredConvolution(h, c.taps, c.structure == 8, x))
                << c.structure << " taps " << c.taps << " ch " << ch;
        }
    }
}

// A set per sample would make the whole port width one long filter: the
// shell refuses it before start, and the factory for a record that got
// past it; no object is stored either way.
TEST(FirSymFltptRun, CoefficientSetsPerSampleNeverReachTheFactory) {
    for (int structure : {7, 8}) {
        FilterRunSpec setup = simpleSpec(symDialog(structure, "[1 2 1]").set(0, "2").set(3, "1"), 0, 1, 4, 2);
        PortSignal port;
        port.frameBased = false;
        port.frameLength = 12;
        // Each step brings 12 values, three taps for each of the four samples in a frame, and 24
        // values cover the two steps.
        port.samples = CxVec(24, Cx(1, 0));
        setup.coefficientPorts = {port};
        FilterRun run(setup);
        EXPECT_EQ(initializeError(run), "dsp:system:symFirPerSampleCoeffsNotAllowed") << structure;
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);

        // The hand-made record goes straight to the factory, so this half exercises the factory's
        // own refusal and not the one reported at initialization.
        FilterFixture f(symDialog(structure, "[1 2 1]").set(0, "2").set(3, "1"));
        f.record().phase = sysobj::host::Phase::running;
        f.setInput(0, 0, {4, 1}, 0, 1);
        f.setInput(1, 0, {12, 1}, 0, 0);
        f.setOutput(0);
        createFltptFilterCache(f.block());
        EXPECT_EQ(f.messageIds(), std::vector<std::string>{"dsp:system:symFirPerSampleCoeffsNotAllowed"});
        EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
    }
}

TEST(FirSymFltptRun, AResetGivesWhatAFreshRunGives) {
    for (int structure : {7, 8}) {
        // Seven taps need N - 1 = 6 initial states. They are not all zero, so a reset that merely
        // cleared the states would differ from a fresh start.
        const FilterDialog d = symDialog(structure, "[1 2 -1 3 -1 2 1]").set(10, "[1 -2 3 4 0 2]");
        expectResetGivesAFreshRun(simpleSpec(d, 0, 2, 5, 1), "structure " + std::to_string(structure));
    }
}

TEST(FirSymFltptRun, TunedCoefficientsTakeEffectAtTheNextStepKeepingTheStates) {
    FilterRunSpec setup = simpleSpec(symDialog(7, "[1 1 1 1]"), 0, 1, 1, 2);
    setup.input.samples = reals({2, 3});
    FilterRun run(setup);
    run.run(1);
    // Tuning falls between two steps on purpose. The second output would be 3 + 2 = 5 with the old
    // taps still in use, and 0 if tuning had cleared the stored input 2.
    run.tune(5, "[0 5 5 0]");
    run.run(1);
    EXPECT_EQ(run.outputs()[0], Cx(2, 0));
    // (x + x[n−3])·0 + (x[n−1] + x[n−2])·5 with x[n−1] = 2 kept.
    EXPECT_EQ(run.outputs()[1], Cx(10, 0));
}
