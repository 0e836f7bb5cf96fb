/*
 * Turns an IIR test case into a run specification and compares the simulation with the generated
 * code on it. Coefficients go either into the dialog as literals or into two port signals built
 * here, whose sets change from sample to sample in per-sample mode.
 */
#include "iir_cases.h"

#include <gtest/gtest.h>

#include "codegen_run.h"

namespace {

bool isFloatType(int id) { return id == 0 || id == 1; }

// Sample s's set: b scaled by a dyadic factor, a with a0 kept and the rest
// scaled by another.
CxVec scaledSet(const CxVec& v, double factor, bool keepFirst) {
    CxVec out = v;
    // With the first kept, [1 0.5 0.25] scaled by 0.5 becomes [1 0.25 0.125]. The specification
    // sets dialog value 4 from the case's a0, so a scaled a0 would no longer agree with it.
    for (std::size_t k = keepFirst ? 1 : 0; k < out.size(); ++k) out[k] *= factor;
    return out;
}

PortSignal coefficientPort(const IirCase& c, const CxVec& set, bool keepFirst) {
    PortSignal p;
    p.dataType = isFloatType(c.inputType) ? c.inputType : sfixType(16, 8);
    p.frameBased = false;
    for (const CxVec* v : {&c.b, &c.a}) {
        for (const Cx& x : *v) p.complex = p.complex || x.imag() != 0.0;  // both ports alike
    }
    const bool perSample = c.source == CoeffSource::kPortPerSample;
    const int sets = perSample ? c.frameLength : 1;
    p.frameLength = static_cast<int>(set.size()) * sets;
    static const double kFactors[] = {1.0, 0.5, -1.0, 0.25, -0.5};
    int pick = 0;
    for (int step = 0; step < c.steps; ++step) {
        // The factor index runs on across steps: with frames of four, the second step starts at
        // the fifth factor, -0.5. Per-frame ports repeat the unscaled set.
        for (int s = 0; s < sets; ++s, ++pick) {
            const CxVec one = perSample ? scaledSet(set, kFactors[pick % 5], keepFirst) : set;
            p.samples.insert(p.samples.end(), one.begin(), one.end());
        }
    }
    return p;
}

}  // namespace

int fixedInputType() { return sfixType(16, 8); }

FilterDialog narrowDialog(int roundingPopup, int overflowPopup) {
    FilterDialog d = losslessDialog();
    // Each mode is followed by its word and fraction lengths: 37 gets 0, 38 gets 16 and 39 gets
    // 10.
    for (int mode : {37, 40, 43, 46}) d.set(mode, "0").set(mode + 1, "16").set(mode + 2, "10");
    d.set(31, "10").set(32, "10").set(33, "10");
    d.set(28, "2").set(29, "16").set(30, "10");  // multiplicand
    d.set(49, std::to_string(roundingPopup)).set(50, std::to_string(overflowPopup));
    return d;
}

FilterRunSpec specOf(const IirCase& c) {
    FilterDialog d = c.dialog;
    d.set(1, "0").set(2, std::to_string(c.structure)).set(10, c.ic).set(11, c.numIc).set(12, c.denIc);
    if (c.source == CoeffSource::kDialog) {
        d.set(0, "1").set(5, literalOf(c.b)).set(6, literalOf(c.a));
    } else {
        d.set(0, "2").set(3, c.source == CoeffSource::kPortPerSample ? "1" : "0");
        // Reads the first denominator coefficient, so a case with port coefficients needs a
        // non-empty a.
        d.set(4, c.a[0] == Cx(1.0, 0.0) ? "1" : "0");
    }
    FilterRunSpec spec = simpleSpec(d, c.inputType, c.channels, c.frameLength, c.steps, c.complexInput);
    spec.logging = c.logging;
    if (c.source != CoeffSource::kDialog) {
        spec.coefficientPorts = {coefficientPort(c, c.b, false), coefficientPort(c, c.a, true)};
    }
    return spec;
}

void checkIirParity(const IirCase& c, double ulps, double absolute) {
    SCOPED_TRACE(c.name + ", structure " + std::to_string(c.structure));
    ParityOptions options;
    options.steps = c.steps;
    // Integer division: five steps reset after the second.
    options.resetAfter = c.steps / 2;
    options.ulps = ulps;
    options.absolute = absolute;
    options.compareStates = c.statesKept;
    options.checkPortable = c.checkPortable;
    expectParity(specOf(c), options);
}
