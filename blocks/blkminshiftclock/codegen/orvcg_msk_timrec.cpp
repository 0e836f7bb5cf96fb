// ORVCGMSKTimRec: construction, the MSK detector loop, and mdlORVCG. Per
// symbol k the loop interpolates four points one sample before and after
// symbols k + 1 and k (Wv, A, B, V) and forms
//   eK = D (Re{Wv^2 conj(A^2)} - Re{B^2 conj(V^2)}),  D = -1 for sign 2.
#include "codegen/ORVCGMSKTimRec.h"

#include <string>
#include <vector>

#include "runtime/msk_detector.h"
#include "timrec/timrec_params.h"
#include "timrec_codegen/construct_code.h"

namespace {

// The 3 is the number of carried phases; the detector loop reaches from P[k] to P[k + 2].
const TimRecCodeGen::Variant kMskVariant{"toolbox/comm/src/sfun/sblkminshiftclock", 3, true, true};

}  // namespace

ORVCGMSKTimRec::ORVCGMSKTimRec(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol,
                               bool negateError, std::int32_t resetMode)
    : TimRecCodeGen(block, context, samplesPerSymbol, resetMode, kMskVariant), negateError(negateError) {}

void ORVCGMSKTimRec::emitDetector(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                  const NumRef& H) {
    emitMSKDetectorLoop(N, W, g, P, H);
}

// Runs while code is being generated: append and beginCFor write statements into the output, while
// the C++ loops over j repeat at generation time and unroll the four points. The loop over k is
// the only one that appears in the generated code.
void ORVCGMSKTimRec::emitMSKDetectorLoop(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                         const NumRef& H) {
    IdxRef k = localIdxVar(sint32T(), "k");
    std::vector<IdxRef> idx;
    for (int j = 1; j <= 4; ++j) {
        idx.push_back(localIdxVar(sint32T(), "idx" + std::to_string(j) + "_dn"));
    }
    NumRef D = localNumVar(elementType, "D");
    NumRef eK = localNumVar(elementType, "eK");
    std::vector<NumRef> flt;
    for (int j = 1; j <= 4; ++j) {
        flt.push_back(localNumVar(elementType, "fltIdx" + std::to_string(j)));
    }
    // a1 and a2 hold the two products of the error, not sample points; the points are a1_re to
    // a4_re with a1_im to a4_im.
    NumRef a1 = localNumVar(elementType, "a1");
    NumRef a2 = localNumVar(elementType, "a2");
    std::vector<NumRef> re;
    std::vector<NumRef> im;
    for (int j = 1; j <= 4; ++j) {
        re.push_back(localNumVar(elementType, "a" + std::to_string(j) + "_re"));
    }
    for (int j = 1; j <= 4; ++j) {
        im.push_back(localNumVar(elementType, "a" + std::to_string(j) + "_im"));
    }
    NumRef numT = localNumVar(doubleT(), "numT", 1.0, path, __LINE__);

    // The sign is decided at generation time, so the generated code holds a plain constant and no
    // branch.
    append(D = negateError ? -1.0 : 1.0, path, __LINE__);
    append("Start algorithm loop for eK and tau", path, __LINE__);
    beginCFor(k = 0, k < int32Const(N), ++k, path, __LINE__);
    const ExprH sps(static_cast<double>(samplesPerSymbol));
    // One sample as a fraction of a symbol. With 8 samples per symbol c is 0.125, and multiplying
    // by sps below turns it back into a shift of exactly one sample.
    const ExprH c(1.0 / static_cast<double>(samplesPerSymbol));
    const NumVal thisSymbol = symbolValue(k);
    const NumVal nextSymbol = symbolValue(k + 1.0);
    // The four positions are Wv, A, B and V in that order, counted in samples. The points after a
    // symbol take the phase one entry newer than the points before it: symbol k + 1 uses P[k + 1]
    // and then P[k + 2], symbol k uses P[k] and then P[k + 1].
    append(flt[0] = sps * ((nextSymbol - c) + P[k + 1.0]), path, __LINE__);
    append(flt[1] = sps * ((thisSymbol - c) + P[k]), path, __LINE__);
    append(flt[2] = sps * ((nextSymbol + c) + P[k + 2.0]), path, __LINE__);
    append(flt[3] = sps * ((thisSymbol + c) + P[k + 1.0]), path, __LINE__);
    for (int j = 0; j < 4; ++j) {
        append(idx[j] = historyIndexOf(W, flt[j]), path, __LINE__);
    }
    for (int j = 0; j < 4; ++j) {
        emitInterpolatedRe(H, idx[j], flt[j], re[j]);
        emitInterpolatedIm(H, idx[j], flt[j], im[j]);
    }
    append("Timing error calculation", path, __LINE__);
    // Gives Re{x^2 conj(y^2)} without forming the squares as complex values. The imaginary part of
    // a square is 2 re im, so the product of two of them brings the factor 4. For x = y = 1 + i
    // the first term is 0 and the second is 4, which matches |2i|^2.
    const auto squared = [&](int p, int q) {
        return (re[p] * re[p] - im[p] * im[p]) * (re[q] * re[q] - im[q] * im[q]) +
               ExprH(4.0) * re[p] * im[p] * re[q] * im[q];
    };
    // Points 0 and 1 lie one sample before their symbols, points 2 and 3 one sample after, so a1 -
    // a2 compares the early pair with the late pair.
    append(a1 = squared(0, 1), path, __LINE__);
    append(a2 = squared(2, 3), path, __LINE__);
    append(eK = D * (a1 - a2), path, __LINE__);
    // Emitted last in the loop body because it needs eK, and after the current iteration has read
    // its phases.
    emitPhaseUpdate(P, g, eK, k, numT);
    endCFor(path, __LINE__);
}

// The settings are read from the block once and become constants of the generator, so the
// generated loop does not look up the dialog.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const std::int32_t samplesPerSymbol = timrec::readSamplesPerSymbol(block);
    const bool negateError = timrec::readChoice(block) == minshiftclock::kNegateError;
    const std::int32_t resetMode = timrec::readResetMode(block);
    constructTimRecCode<ORVCGMSKTimRec>(block, "blkminshiftclock", context, samplesPerSymbol, negateError, resetMode);
}
