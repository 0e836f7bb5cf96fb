// ORVCGBiquad: the floating-point output code of the four structures. For
// every channel k and sample i: stageIn = u x g[0]; each section j turns it
// into its output, which times g[f.j + 1] enters the next section; the output
// is the last stageIn. Section j of channel k keeps its two states at
// offset + 2 x j (offset = 2 x numSections x k) of each state vector, its
// coefficients b0 b1 b2 a1 a2 at 5 x j; every sum and product in the order
// of the simulation's section objects.
#include "codegen/ORVCGBiquad.h"

// Builds the generated filter step statement by statement, so the order of the append calls is the
// order of the arithmetic at run time. All four methods open a channel and a sample loop, compute
// the channel's state offset, loop over the sections and close the loops again. They differ in
// what a section keeps between samples: DF1 holds past inputs in zs and past outputs in ps, DF1T
// partial sums in both, DF2 one delay line shared by both halves, DF2T one pair of partial sums.
void ORVCGBiquad::emitDF1FltptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps,
                                     const NumRef& c, const NumRef& g) {
    const NumRef stgOut = localNumVar(sectionOutType, "stgOut");
    const NumRef stgIn = localNumVar(sectionInType, "stgIn");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    // With numSections = 3, channel 2 starts at 2 * 3 * 2 = 12, so its section 1 uses states 14
    // and 15.
    const IdxRef offset = localIdxVar(sint32T(), "offset", ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stgIn = u[f.ioIdx] * g[0], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    // The indices depend on f.j, so they are declared inside the section loop.
    const SectionIndices s = declareSectionIndices(offset, f.j, __LINE__);
    append(stgOut = c[s.numIdx] * stgIn, kPath, __LINE__);
    append(stgOut += c[s.numIdx + 1] * zs[s.memIdx], kPath, __LINE__);
    append(stgOut += c[s.numIdx + 2] * zs[s.memIdx + 1], kPath, __LINE__);
    append(stgOut -= c[s.denIdx] * ps[s.memIdx], kPath, __LINE__);
    append(stgOut -= c[s.denIdx + 1] * ps[s.memIdx + 1], kPath, __LINE__);
    // The older slot takes its value before the newer one is overwritten; in the other order both
    // would hold the current input. The ps pair below follows the same rule.
    append(zs[s.memIdx + 1] = zs[s.memIdx], kPath, __LINE__);
    append(zs[s.memIdx] = stgIn, kPath, __LINE__);
    append(ps[s.memIdx + 1] = ps[s.memIdx], kPath, __LINE__);
    append(ps[s.memIdx] = stgOut, kPath, __LINE__);
    // With two sections, g[0] scales the input, g[1] links the sections and g[2] scales the
    // result, so g needs numSections + 1 entries.
    append(stgIn = stgOut * g[f.j + 1], kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(y[f.ioIdx] = stgIn, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Runs the recursive half first: stgIn becomes the section input less the pending feedback, and
// that one value then feeds both state pairs. For b = 1, 2, 1, a1 = 0.5, a2 = 0, unit gains and
// input 1, 0 from zero states, stgIn is 1 then -0.5 and the output 1 then -0.5 + 2 = 1.5.
void ORVCGBiquad::emitDF1TFltptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps,
                                      const NumRef& c, const NumRef& g) {
    const NumRef stgOut = localNumVar(sectionOutType, "stgOut");
    const NumRef stgIn = localNumVar(sectionInType, "stgIn");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    const IdxRef offset = localIdxVar(sint32T(), "offset", ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stgIn = u[f.ioIdx] * g[0], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareSectionIndices(offset, f.j, __LINE__);
    append(stgIn -= ps[s.memIdx], kPath, __LINE__);
    append(stgOut = c[s.numIdx] * stgIn, kPath, __LINE__);
    append(stgOut += zs[s.memIdx], kPath, __LINE__);
    // The first state must take over the second before the second is replaced, since it carries
    // the b2 part of the previous sample.
    append(zs[s.memIdx] = zs[s.memIdx + 1], kPath, __LINE__);
    append(zs[s.memIdx] += c[s.numIdx + 1] * stgIn, kPath, __LINE__);
    append(zs[s.memIdx + 1] = c[s.numIdx + 2] * stgIn, kPath, __LINE__);
    append(ps[s.memIdx] = ps[s.memIdx + 1], kPath, __LINE__);
    // The a products are added here because the whole sum is subtracted from stgIn at the next
    // sample.
    append(ps[s.memIdx] += c[s.denIdx] * stgIn, kPath, __LINE__);
    append(ps[s.memIdx + 1] = c[s.denIdx + 1] * stgIn, kPath, __LINE__);
    append(stgIn = stgOut * g[f.j + 1], kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(y[f.ioIdx] = stgIn, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Computes the delay line's new value in stageIn, then takes the output from it and the two older
// values. One pair of states per section serves both the a and the b coefficients.
void ORVCGBiquad::emitDF2FltptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                     const NumRef& coeffs, const NumRef& scaleValues) {
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    const IdxRef offset = localIdxVar(sint32T(), "offset", ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stageIn = input[f.ioIdx] * scaleValues[0], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareSectionIndices(offset, f.j, __LINE__);
    // Both feedback terms must be in stageIn before the b0 product reads it, and this same value
    // is stored as the newest state below.
    append(stageIn -= coeffs[s.denIdx] * states[s.memIdx], kPath, __LINE__);
    append(stageIn -= coeffs[s.denIdx + 1] * states[s.memIdx + 1], kPath, __LINE__);
    append(stageOut = coeffs[s.numIdx] * stageIn, kPath, __LINE__);
    append(stageOut += coeffs[s.numIdx + 1] * states[s.memIdx], kPath, __LINE__);
    append(stageOut += coeffs[s.numIdx + 2] * states[s.memIdx + 1], kPath, __LINE__);
    append(states[s.memIdx + 1] = states[s.memIdx], kPath, __LINE__);
    append(states[s.memIdx] = stageIn, kPath, __LINE__);
    append(stageIn = stageOut * scaleValues[f.j + 1], kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[f.ioIdx] = stageIn, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Forms the output from the first state, then prepares both states for the next sample from the
// section's input and its finished output.
void ORVCGBiquad::emitDF2TFltptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                      const NumRef& coeffs, const NumRef& scaleValues) {
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    const IdxRef offset = localIdxVar(sint32T(), "offset", ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stageIn = input[f.ioIdx] * scaleValues[0], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareSectionIndices(offset, f.j, __LINE__);
    append(stageOut = states[s.memIdx], kPath, __LINE__);
    append(stageOut += coeffs[s.numIdx] * stageIn, kPath, __LINE__);
    // The output has already used this state, so it can now become the old second state plus the
    // b1 and a1 terms.
    append(states[s.memIdx] = states[s.memIdx + 1], kPath, __LINE__);
    append(states[s.memIdx] += coeffs[s.numIdx + 1] * stageIn, kPath, __LINE__);
    append(states[s.memIdx] -= coeffs[s.denIdx] * stageOut, kPath, __LINE__);
    append(states[s.memIdx + 1] = coeffs[s.numIdx + 2] * stageIn, kPath, __LINE__);
    append(states[s.memIdx + 1] -= coeffs[s.denIdx + 1] * stageOut, kPath, __LINE__);
    // Comes after the state updates, because they still need this section's own input in stageIn.
    append(stageIn = stageOut * scaleValues[f.j + 1], kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[f.ioIdx] = stageIn, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}
