// ORVCGBiquad: the fixed-point output code. Numerator products and sums run
// under the numerator product and accumulator types ("setting N"),
// denominator ones under the denominator types ("setting D"), statement by
// statement as the section objects form them; the scale values stand left
// of their products. With no section the output is g[0] x u.
#include "codegen/ORVCGBiquad.h"

void ORVCGBiquad::useNumeratorTypes() {
    setDefaultAccumType(numAccumRealType);
    setDefaultProdType(numProdType);
    denominatorStatements = false;
}

void ORVCGBiquad::useDenominatorTypes() {
    setDefaultAccumType(denAccumRealType);
    setDefaultProdType(denProdType);
    denominatorStatements = true;
}

// No section: y = g[0] x u, "stageOut" never read; closes the sample and
// channel loops.
void ORVCGBiquad::emitGainOnly(const NumRef& input, const NumRef& output, const NumRef& scaleValues,
                               const FrameLoop& f) {
    append(output[f.ioIdx] = scaleValues[0] * input[f.ioIdx], kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Direct form II: w = (u - a1 w1) - a2 w2 in the denominator accumulator,
// stored in the state type; y = (b0 w + b1 w1) + b2 w2 in the numerator
// accumulator; w2 takes w1, w1 takes w.
void ORVCGBiquad::emitDF2FixptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                     const CG::Type* stateType, const NumRef& numCoeffs, const NumRef& denCoeffs,
                                     const NumRef& scaleValues) {
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef tmpState = localNumVar(stateType, "tmpState");
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    useNumeratorTypes();
    if (numSections == 0) {
        emitGainOnly(input, output, scaleValues, f);
        return;
    }
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stageIn = scaleValues[0] * input[f.ioIdx], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareFixptSectionIndices(memOffset, f.j, __LINE__);
    const IdxRef& memIdx = s.memIdx;
    const IdxRef& numIdx = s.numIdx;
    const IdxRef& denIdx = s.denIdx;
    useDenominatorTypes();
    append(denAccum = stageIn, kPath, __LINE__);
    append(denAccum -= denCoeffs[denIdx] * states[memIdx], kPath, __LINE__);
    append(denAccum -= denCoeffs[denIdx + 1] * states[memIdx + 1], kPath, __LINE__);
    append(tmpState = denAccum, kPath, __LINE__);
    useNumeratorTypes();
    append(numAccum = numCoeffs[numIdx] * tmpState, kPath, __LINE__);
    append(numAccum += numCoeffs[numIdx + 1] * states[memIdx], kPath, __LINE__);
    append(numAccum += numCoeffs[numIdx + 2] * states[memIdx + 1], kPath, __LINE__);
    append(states[memIdx + 1] = states[memIdx], kPath, __LINE__);
    append(states[memIdx] = tmpState, kPath, __LINE__);
    append(stageOut = numAccum, kPath, __LINE__);
    append(stageIn = scaleValues[f.j + 1] * stageOut, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[f.ioIdx] = scaleValues[numSections] * stageOut, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Direct form II transposed: y = z1 + b0 x; z1 = (z2 + b1 x) - a1 y in the
// denominator accumulator; z2 = b2 x - a2 y in the numerator accumulator,
// as the section object forms it (not copied into the denominator
// accumulator: with separate fraction lengths that would give other numbers
// than the simulation). The product a2 y is the denominator coefficient's,
// so it takes the denominator types: its product type and, for complex
// values, the accumulator its partial products are combined in.
void ORVCGBiquad::emitDF2TFixptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                      const NumRef& numCoeffs, const NumRef& denCoeffs, const NumRef& scaleValues) {
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    useNumeratorTypes();
    if (numSections == 0) {
        emitGainOnly(input, output, scaleValues, f);
        return;
    }
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stageIn = scaleValues[0] * input[f.ioIdx], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareFixptSectionIndices(memOffset, f.j, __LINE__);
    const IdxRef& memIdx = s.memIdx;
    const IdxRef& numIdx = s.numIdx;
    const IdxRef& denIdx = s.denIdx;
    append(numAccum = states[memIdx], kPath, __LINE__);
    append(numAccum += numCoeffs[numIdx] * stageIn, kPath, __LINE__);
    append(stageOut = numAccum, kPath, __LINE__);
    append(numAccum = states[memIdx + 1], kPath, __LINE__);
    append(numAccum += numCoeffs[numIdx + 1] * stageIn, kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = numAccum, kPath, __LINE__);
    append(denAccum -= denCoeffs[denIdx] * stageOut, kPath, __LINE__);
    append(states[memIdx] = denAccum, kPath, __LINE__);
    useNumeratorTypes();
    append(numAccum = numCoeffs[numIdx + 2] * stageIn, kPath, __LINE__);
    useDenominatorTypes();
    // a complex one combined in the denominator accumulator
    const ExprH a2y = denCoeffs[denIdx + 1] * stageOut;
    setDefaultAccumType(numAccumRealType);  // the difference in the numerator accumulator
    append(numAccum -= a2y, kPath, __LINE__);
    append(states[memIdx + 1] = numAccum, kPath, __LINE__);
    useNumeratorTypes();
    append(stageIn = scaleValues[f.j + 1] * stageOut, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[f.ioIdx] = scaleValues[numSections] * stageOut, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Direct form I: y = ((b0 u + b1 x1) + b2 x2) in the numerator accumulator,
// then - a1 y1 - a2 y2 in the denominator accumulator; the zero states take
// the section input, the pole states the section output.
void ORVCGBiquad::emitDF1FixptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps,
                                     const NumRef& b, const NumRef& a, const NumRef& g) {
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const FrameLoop f = beginChannelLoop(__LINE__);
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = ExprH(2 * numSections) * f.k, kPath, __LINE__);
    beginSampleLoop(f, __LINE__);
    useNumeratorTypes();
    if (numSections == 0) {
        emitGainOnly(u, y, g, f);
        return;
    }
    append(stageIn = g[0] * u[f.ioIdx], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareFixptSectionIndices(memOffset, f.j, __LINE__);
    const IdxRef& memIdx = s.memIdx;
    const IdxRef& numIdx = s.numIdx;
    const IdxRef& denIdx = s.denIdx;
    append(numAccum = b[numIdx] * stageIn, kPath, __LINE__);
    append(numAccum += b[numIdx + 1] * zs[memIdx], kPath, __LINE__);
    append(numAccum += b[numIdx + 2] * zs[memIdx + 1], kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = numAccum, kPath, __LINE__);
    append(denAccum -= a[denIdx] * ps[memIdx], kPath, __LINE__);
    append(denAccum -= a[denIdx + 1] * ps[memIdx + 1], kPath, __LINE__);
    append(stageOut = denAccum, kPath, __LINE__);
    append(zs[memIdx + 1] = zs[memIdx], kPath, __LINE__);
    append(zs[memIdx] = stageIn, kPath, __LINE__);
    append(ps[memIdx + 1] = ps[memIdx], kPath, __LINE__);
    append(ps[memIdx] = stageOut, kPath, __LINE__);
    useNumeratorTypes();
    append(stageIn = g[f.j + 1] * stageOut, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(y[f.ioIdx] = g[numSections] * stageOut, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}

// Direct form I transposed: w = u - p1 in the denominator accumulator,
// stored as the multiplicand; y = b0 w + z1; the zero states take
// z2 + b1 w and b2 w, the pole states p2 + a1 w and a2 w.
void ORVCGBiquad::emitDF1TFixptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps,
                                      const NumRef& b, const NumRef& a, const NumRef& g,
                                      const CG::Type* multiplicandType) {
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef stageIn = localNumVar(sectionInType, "stageIn");
    const NumRef stageOut = localNumVar(sectionOutType, "stageOut");
    const NumRef multiplicand = localNumVar(multiplicandType, "multiplicand");
    const FrameLoop f = beginChannelLoop(__LINE__);
    beginSampleLoop(f, __LINE__);
    useNumeratorTypes();
    if (numSections == 0) {
        emitGainOnly(u, y, g, f);
        return;
    }
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = ExprH(2 * numSections) * f.k, kPath, __LINE__);
    append(stageIn = g[0] * u[f.ioIdx], kPath, __LINE__);
    beginCFor(f.j = 0, f.j < numSections, ++f.j, kPath, __LINE__);
    const SectionIndices s = declareFixptSectionIndices(memOffset, f.j, __LINE__);
    const IdxRef& memIdx = s.memIdx;
    const IdxRef& numIdx = s.numIdx;
    const IdxRef& denIdx = s.denIdx;
    useDenominatorTypes();
    append(denAccum = stageIn, kPath, __LINE__);
    append(denAccum -= ps[memIdx], kPath, __LINE__);
    append(multiplicand = denAccum, kPath, __LINE__);
    useNumeratorTypes();
    append(numAccum = b[numIdx] * multiplicand, kPath, __LINE__);
    append(numAccum += zs[memIdx], kPath, __LINE__);
    append(stageOut = numAccum, kPath, __LINE__);
    append(stageIn = g[f.j + 1] * stageOut, kPath, __LINE__);
    append(numAccum = zs[memIdx + 1], kPath, __LINE__);
    append(numAccum += b[numIdx + 1] * multiplicand, kPath, __LINE__);
    append(zs[memIdx] = numAccum, kPath, __LINE__);
    append(numAccum = b[numIdx + 2] * multiplicand, kPath, __LINE__);
    append(zs[memIdx + 1] = numAccum, kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = ps[memIdx + 1], kPath, __LINE__);
    append(denAccum += a[denIdx] * multiplicand, kPath, __LINE__);
    append(ps[memIdx] = denAccum, kPath, __LINE__);
    append(denAccum = a[denIdx + 1] * multiplicand, kPath, __LINE__);
    append(ps[memIdx + 1] = denAccum, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    useNumeratorTypes();
    append(y[f.ioIdx] = g[numSections] * stageOut, kPath, __LINE__);
    endFrameLoops(f, __LINE__);
}
