// ORVCGAPPDEC: settings, the implemented functions, the output-size code and
// the outline of the output function.
#include "callbackbridge/bs.h"
#include "codegen/ORVCGAPPDEC.h"
#include "codegen/cg_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Assembles the generated function statement by statement: a plain C++ if is settled while
// generating, whereas beginIf and beginCFor put a branch or loop into the result.
// generateOutputFcn resets the forward metrics, takes the input lengths, appends the recursion
// through emitSisoUpdate and, for max*, scales before and after it. The order matters: the
// recursion starts from alpha and its flag and, for max*, reads the scaled copies instead of the
// ports.
constexpr const char* kPath = kAppDecPath;

}  // namespace

ORVCGAPPDEC::ORVCGAPPDEC(SysObjAdaptorSFun* block, void* context, int8_t numUncodedBits, int8_t numCodedBits,
                         int32_t numStates, int8_t terminationMethod, int8_t algorithm, int32_t maxStarScale,
                         int32_t maxStarTableLength, int32_t symbolsPerFrame, bool isVarSize)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), block(block),
      numUncodedBits(numUncodedBits), numCodedBits(numCodedBits), numStates(numStates),
      terminationMethod(terminationMethod), algorithm(algorithm), maxStarScale(maxStarScale),
      maxStarTableLength(maxStarTableLength), symbolsPerFrame(symbolsPerFrame), isVarSize(isVarSize)
{
    // Metrics, constants and temporaries take the element type of output 0, so single ports give
    // single arithmetic.
    R = CG::TypeTools::scalarBase(getOutputType(0));
}

void ORVCGAPPDEC::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// Current sizes of both outputs from those of the inputs, after three
// checks that record a run-time error: each input holds whole trellis steps,
// and both hold the same number of steps.
void ORVCGAPPDEC::generateOutputDimsFcn()
{
    if (!isVarSize) {
        return;
    }
    const IdxVal k = int32Const(numUncodedBits);
    const IdxVal n = int32Const(numCodedBits);
    IdxRef uInLen = localIdxVar(sint32T(), "uInLen");
    IdxRef cInLen = localIdxVar(sint32T(), "cInLen");
    append(uInLen = getInputDimSizeIdxRef(0, 0), kPath, __LINE__);
    append(cInLen = getInputDimSizeIdxRef(1, 0), kPath, __LINE__);
    IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, __LINE__);
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), 2, sint32T());
    // A nonzero remainder means a partial trellis step: with k = 2, a length of 6 leaves 0 and
    // passes, while 5 leaves 1 and differs from zero.
    append(callIdxVal(check, uInLen % k, zero), kPath, __LINE__);
    append(callIdxVal(check, cInLen % n, zero), kPath, __LINE__);
    // The coded length must be that of the uncoded length's steps, as the
    // simulation requires (a ratio of the two step counts would let 4 steps
    // against 3 pass, and a test of cInLen against 0 would let 1 step
    // against none pass).
    append(callIdxVal(check, (uInLen / k) * n, cInLen), kPath, __LINE__);
    append(getOutputDimSizeIdxRef(0, 0) = uInLen, kPath, __LINE__);
    append(getOutputDimSizeIdxRef(1, 0) = cInLen, kPath, __LINE__);
    // The second size is written just for a port that has a second dimension.
    if (sysobj::bsGetOutputPortNumDimensions(block, 0) >= 2) {
        append(getOutputDimSizeIdxRef(0, 1) = 1, kPath, __LINE__);
    }
    if (sysobj::bsGetOutputPortNumDimensions(block, 1) >= 2) {
        append(getOutputDimSizeIdxRef(1, 1) = 1, kPath, __LINE__);
    }
}

void ORVCGAPPDEC::generateOutputFcn()
{
    NumRef flag = toStaticSingletonMatrix(getDWorkNumRef(kDWorkCurrAlphaFlag), 1);
    NumRef alpha = toStaticSingletonMatrix(getDWorkNumRef(kDWorkAlpha), 1);
    // Alpha holds two columns of numStates values, and flag 1 selects the one at offset 0. The
    // flag must therefore agree with the column filled below; the other column is initialised by
    // emitAlphaUpdate before it is read.
    append(flag[0] = 1, kPath, __LINE__);
    IdxRef idx = localIdxVar(sint32T(), "idx");
    append(alpha[0] = numConst(0.0, R), kPath, __LINE__);
    // The trellis starts in state 0, so with 4 states alpha[0] is 0 and alpha[1] to alpha[3] are
    // unreachable.
    beginCFor(idx = 1, idx < int32Const(numStates), ++idx, kPath, __LINE__);
    append(alpha[idx] = unreachableStart(), kPath, __LINE__);
    endCFor(kPath, __LINE__);

    IdxRef uLen = localIdxVar(sint32T(), "uLen");
    IdxRef cLen = localIdxVar(sint32T(), "cLen");
    if (isVarSize) {
        append(uLen = getInputDimSizeIdxRef(0, 0), kPath, __LINE__);
        append(cLen = getInputDimSizeIdxRef(1, 0), kPath, __LINE__);
    } else {
        append(uLen = int32Const(sysobj::bsGetInputPortWidth(block, 0)), kPath, __LINE__);
        append(cLen = int32Const(sysobj::bsGetInputPortWidth(block, 1)), kPath, __LINE__);
    }

    const NumVal scale = numConst(maxStarScale, R);
    // Max* needs integer-valued metrics because emitMaxStar uses their difference as a table
    // index. With a scale of 8, an input of 0.3 becomes 2.4 and is stored as 2; the ports
    // themselves stay unchanged.
    if (algorithm == 2) {
        NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
        NumRef c = toStaticSingletonMatrix(getInputNumRef(1), 1);
        NumRef uScaled = toStaticSingletonMatrix(getDWorkNumRef(kDWorkMaxStarUInput), 1);
        NumRef cScaled = toStaticSingletonMatrix(getDWorkNumRef(kDWorkMaxStarCInput), 1);
        beginCFor(idx = 0, idx < uLen, ++idx, kPath, __LINE__);
        emitRoundToInteger(scale * u[idx], uScaled[idx]);
        endCFor(kPath, __LINE__);
        beginCFor(idx = 0, idx < cLen, ++idx, kPath, __LINE__);
        emitRoundToInteger(scale * c[idx], cScaled[idx]);
        endCFor(kPath, __LINE__);
    }

    append("Soft-Input Soft-Output update", kPath, __LINE__);
    emitSisoUpdate();

    if (algorithm == 2) {
        NumRef uOut = toStaticSingletonMatrix(getOutputNumRef(0), 1);
        NumRef cOut = toStaticSingletonMatrix(getOutputNumRef(1), 1);
        beginCFor(idx = 0, idx < uLen, ++idx, kPath, __LINE__);
        // Undoes the input scale: with a scale of 8, a ratio of 16 is returned as 2.
        append(uOut[idx] /= scale, kPath, __LINE__);
        endCFor(kPath, __LINE__);
        beginCFor(idx = 0, idx < cLen, ++idx, kPath, __LINE__);
        append(cOut[idx] /= scale, kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
}

CG::CoreConstructionFacade::NumVal ORVCGAPPDEC::accumulatorStart()
{
    // True APP adds exponentials, for which 0 is neutral. The other algorithms keep a maximum, so
    // their start must lie below real metrics; -1e30 also fits a single.
    return numConst(algorithm == 1 ? 0.0 : -1e30, R);
}

CG::CoreConstructionFacade::NumVal ORVCGAPPDEC::unreachableStart()
{
    if (algorithm == 1) {
        return -toStaticSingletonMatrix(getParamNumRef(kRtpIntMax), 1)[0];
    }
    return numConst(-1e30, R);
}
