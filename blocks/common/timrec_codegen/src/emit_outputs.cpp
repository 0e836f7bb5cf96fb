// TimRecCodeGen: the symbol outputs and the two output functions.
#include "callbackbridge/bs.h"
#include "timrec/timrec_params.h"
#include "timrec_codegen/TimRecCodeGen.h"

// Turns each estimate into an offset in samples, written to D, and reads the history at that
// offset inside the symbol's window for Y. The estimates and the history must be complete before
// this code runs.
void TimRecCodeGen::emitSymbolOutputs(std::int32_t N, std::int32_t W, const NumRef& P, const NumRef& H,
                                      const NumRef& Y, const NumRef& D) {
    IdxRef k = localIdxVar(sint32T(), "k");
    IdxRef dn = localIdxVar(sint32T(), "dn");
    IdxRef up = localIdxVar(sint32T(), "up");
    IdxRef tauInt = localIdxVar(elementType, "tauInt");
    IdxRef phEst = localIdxVar(elementType, "phEst");
    const bool newerWindow = variant.sampleWindowIsNewer && sysobj::bsGetInputPortWidth(block, 0) == 1;
    beginCFor(k = 0, k < int32Const(N), ++k, path, __LINE__);
    // An estimate of -0.25 becomes 0.75, which at 8 samples per symbol is an offset of 6. A tiny
    // negative estimate can round up to exactly 1, giving the full 8.
    append(tauInt = logicalCondition(P[k] < 0.0, P[k] + 1.0, P[k]), path, __LINE__);
    append(phEst = tauInt * static_cast<double>(samplesPerSymbol), path, __LINE__);
    append(D[k] = phEst, path, __LINE__);
    const IdxVal f = callIdxVal(CG::IntrinsicFcn::lookup(context(), 22, elementType), phEst);
    if (newerWindow) {
        // One symbol newer than the other form: with W = 24, 8 samples per symbol, k = 0 and a
        // floor of 6, this gives 24 - 8 - 1 - 6 = 9, the other 17.
        append(dn = ((int32Const(W) - (k + 1.0) * static_cast<double>(samplesPerSymbol)) - 1.0) - cast(f, sint32T()),
               path, __LINE__);
    } else {
        append(dn = ((int32Const(W) - k * int32Const(samplesPerSymbol)) - int32Const(1)) - cast(f, sint32T()), path,
               __LINE__);
    }
    // Taken from dn before dn is clamped. Were dn clamped first, an index past the old end would
    // pair with the wrong neighbour instead of both settling on the oldest sample.
    append(up = dn - int32Const(1), path, __LINE__);
    // Both neighbours kept inside the history.
    append(up = clampedHistoryIndex(up), path, __LINE__);
    append(dn = clampedHistoryIndex(dn), path, __LINE__);
    append("Output signal symbol value - linearly interpolate between 2 points", path, __LINE__);
    append(Y[k] = complex(H[dn].re() + (phEst - f) * (H[up].re() - H[dn].re()),
                          H[dn].im() + (phEst - f) * (H[up].im() - H[dn].im())),
           path, __LINE__);
    endCFor(path, __LINE__);
}

// Emits reset, output and input sections in that order, each under the task of its own port's
// rate. When several are due together, the reset comes first, and the symbol is formed before the
// new sample enters the history.
void TimRecCodeGen::emitSampleBasedOutput() {
    using namespace sysobj;
    const int taskIn = bsGetSampleTimeTaskID(block, bsGetInputPortSampleTimeIndex(block, 0));
    const int taskOut = bsGetSampleTimeTaskID(block, bsGetOutputPortSampleTimeIndex(block, 0));
    // The other two modes emit no reset section, matching sampleStep, which resets only from the
    // input.
    if (resetMode == timrec::kResetFromInput) {
        const int taskReset = bsGetSampleTimeTaskID(block, bsGetInputPortSampleTimeIndex(block, 1));
        NumRef r = toStaticSingletonMatrix(getInputNumRef(1), 1);
        startCodeForTID(taskReset, path, __LINE__);
        beginIf(r[0] != 0.0, path, __LINE__);
        emitClearStates();
        endIf(path, __LINE__);
        endCodeForTID(taskReset, path, __LINE__);
    }

    startCodeForTID(taskOut, path, __LINE__);
    {
        IdxRef k = localIdxVar(sint32T(), "k");
        NumRef P = variant.phaseAsMatrixInSampleSection ? getDWorkNumRefAsMatrix(0) : phaseRef();
        beginCFor(k = 0, k < int32Const(variant.carriedPhases), ++k, path, __LINE__);
        // One symbol per output hit means the estimates move down by one: with 2 carried, P[0]
        // takes P[1] and P[1] takes P[2], freeing P[2] for the new estimate.
        append(P[k] = P[k + 1], path, __LINE__);
        endCFor(path, __LINE__);
        const std::int32_t W = bsGetDWorkWidth(block, 1);
        emitDetector(1, W, gainRef(), P, historyRef());
        emitSymbolOutputs(1, W, P, historyRef(), toStaticSingletonMatrix(getOutputNumRef(0), 1),
                          toStaticSingletonMatrix(getOutputNumRef(1), 1));
    }
    endCodeForTID(taskOut, path, __LINE__);

    startCodeForTID(taskIn, path, __LINE__);
    {
        IdxRef k = localIdxVar(sint32T(), "k");
        const std::int32_t W = bsGetDWorkWidth(block, 1);
        NumRef H = historyRef();
        NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
        // Runs from the oldest end down so each sample is copied before it is overwritten;
        // counting up would spread H[0] through the whole history.
        beginCFor(k = int32Const(W - 1), k > int32Const(0), --k, path, __LINE__);
        append(H[k] = complex(H[k - 1].re(), H[k - 1].im()), path, __LINE__);
        endCFor(path, __LINE__);
        append(H[0] = complex(u[0].re(), u[0].im()), path, __LINE__);
    }
    endCodeForTID(taskIn, path, __LINE__);
}

// Emits the carry-over or reset, the frame store, the detector and the outputs, in that order. The
// carry must come before the store, which overwrites the newest samples it copies.
void TimRecCodeGen::emitFrameBasedOutput() {
    using namespace sysobj;
    NumRef g = gainRef();
    NumRef P = phaseRef();
    NumRef H = historyRef();
    NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    NumRef Y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef D = toStaticSingletonMatrix(getOutputNumRef(1), 1);
    const std::int32_t W = bsGetDWorkWidth(block, 1);
    const std::int32_t L = bsGetInputPortWidth(block, 0);
    const std::int32_t N = L / samplesPerSymbol;
    IdxRef k = localIdxVar(sint32T(), "k");
    // Starts at 0, so with a reset input of zero the generated code takes the carry-over branch.
    NumRef reset = localNumVar(sint32T(), "reset", 0, path, __LINE__);
    if (resetMode == timrec::kResetNever) {
        append(reset = 0, path, __LINE__);
    } else if (resetMode == timrec::kResetEveryFrame) {
        append(reset = 1, path, __LINE__);
    } else if (resetMode == timrec::kResetFromInput) {
        NumRef r = toStaticSingletonMatrix(getInputNumRef(1), 1);
        beginIf(r[0] != 0.0, path, __LINE__);
        append(reset = 1, path, __LINE__);
        endIf(path, __LINE__);
    }
    beginIf(reset, path, __LINE__);
    emitClearStates();
    beginElse(path, __LINE__);
    const std::int32_t twoSymbols = 2 * samplesPerSymbol;
    beginCFor(k = 0, k < int32Const(twoSymbols), ++k, path, __LINE__);
    const NumRef source = H[int32Const(twoSymbols - 1) - k];
    // With W = 48 and 8 samples per symbol, H[15] to H[0] move to H[47] to H[32]. For a one-symbol
    // frame W is 24 and the ranges overlap; going from the highest index down reads H[15] before
    // it is replaced.
    append(H[int32Const(W - 1) - k] = complex(source.re(), source.im()), path, __LINE__);
    endCFor(path, __LINE__);
    beginCFor(k = 0, k < int32Const(variant.carriedPhases), ++k, path, __LINE__);
    // With N = 4 and 2 carried, P[4] and P[5] become P[0] and P[1]. Rising k keeps this right even
    // when N is smaller than the carried count.
    append(P[k] = P[k + int32Const(N)], path, __LINE__);
    endCFor(path, __LINE__);
    endIf(path, __LINE__);
    beginCFor(k = int32Const(L), k > int32Const(0), --k, path, __LINE__);
    // Stores the frame newest first: for L = 32, u[31] goes to H[0] and u[0] to H[31], just below
    // the carried samples.
    append(H[int32Const(L) - k] = complex(u[k - 1].re(), u[k - 1].im()), path, __LINE__);
    endCFor(path, __LINE__);
    emitDetector(N, W, g, P, H);
    // Reads P[0] to P[N - 1], so the first symbols use carried estimates, and the last ones
    // computed in this frame wait for the next.
    emitSymbolOutputs(N, W, P, H, Y, D);
}
