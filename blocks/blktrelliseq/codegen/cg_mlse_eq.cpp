// CGMLSEEQ: settings, declared functions, the initialize function and the
// emitters the output function shares.
#include <algorithm>

#include "codegen/CGMLSEEQ.h"
#include "codegen/cg_path.h"
#include "mlse/MlseTrellis.h"
#include "params/mlse_params.h"
#include "workvectors/work_vector_layout.h"

// Stores the settings that specialise the generated equalizer and emits its initialize function,
// along with the expected outputs and the metric reset that the output function emits again.
// Initialization fills the largest metric and the state count first, because later loops and the
// reset read them from the work vectors. All the tables share one numbering: a branch index holds
// L + 1 base-M digits, the oldest symbol lowest and the newest highest. Dropping the lowest digit
// gives the next state, whose top digit is therefore the newest symbol.
CGMLSEEQ::CGMLSEEQ(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t D, int32_t sps, int32_t preLen,
                   int32_t postLen, int32_t numSym, int32_t L, int32_t N, bool channelFromPort, bool hasResetPort,
                   bool usePreamble, bool usePostamble, bool channelIsComplex, bool continuousMode)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), constellationSize(M),
      tracebackDepth(D), samplesPerSymbol(sps), preambleLength(preLen), postambleLength(postLen),
      dataSymbolCount(numSym), channelMemory(L), stateCount(N), channelFromPort(channelFromPort),
      hasResetPort(hasResetPort), usePreamble(usePreamble), usePostamble(usePostamble),
      channelIsComplex(channelIsComplex), continuousMode(continuousMode), block(block)
{
    // Taken from input 0 with dimensions and complexity stripped, so real work vectors and
    // constants match the input's precision. It needs the base class already constructed, hence
    // the assignment in the body.
    elementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
}

void CGMLSEEQ::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

CG::CoreConstructionFacade::ExprH CGMLSEEQ::numStatesInt()
{
    // The count is stored as uint32, while the loops and index sums that use it run in sint32.
    return cast(getDWorkIdxRef(kDWorkNumStates)[0], sint32T());
}

CG::CoreConstructionFacade::NumVal CGMLSEEQ::point(const ExprH& idx)
{
    return complex(getParamNumRef(kRtpReConst)[idx], getParamNumRef(kRtpImConst)[idx]);
}

void CGMLSEEQ::generateInitializeFcn()
{
    const char* p = kMlsePath;
    const int32_t M = constellationSize;
    const int32_t taps = (channelMemory + 1) * samplesPerSymbol;
    IdxRef i = localIdxVar(sint32T(), "i", int32Const(0), p, __LINE__);
    // The largest finite value of the element type, used as the metric of states that the preamble
    // rules out.
    const double maxVal = CG::DoubleType::isa(elementType) ? 1.7976931348623157e308 : 3.4028234663852886e38;
    append(getDWorkNumRef(kDWorkMaxVal)[0] = numConst(maxVal, elementType), p, __LINE__);
    append(getDWorkIdxRef(kDWorkNumStates)[0] = uint32Const(stateCount), p, __LINE__);
    // With a channel port the taps are known only at run time, so the output function loads them
    // and builds the expected outputs instead.
    if (!channelFromPort) {
        NumRef chanReal = getDWorkNumRef(kDWorkChTapReal);
        NumRef chanImag = getDWorkNumRef(kDWorkChTapImag);
        NumRef reChan = getParamNumRef(getRunTimeParamIndex(block, kRtpReChan));
        NumRef imChan = getParamNumRef(getRunTimeParamIndex(block, kRtpImChan));
        beginCFor(i = 0, i < int32Const(taps), ++i, p, __LINE__);
        append(chanReal[i] = reChan[i], p, __LINE__);
        append(chanImag[i] = imChan[i], p, __LINE__);
        endCFor(p, __LINE__);
        emitExpectedOutputs();
    }
    IdxRef nxtStates = getDWorkIdxRef(kDWorkNxtStates);
    IdxRef output = getDWorkIdxRef(kDWorkOutput);
    const CG::FcnHandle* floorFcn = CG::IntrinsicFcn::lookup(context(), 22, doubleT());
    beginCFor(i = 0, i < cast(getDWorkIdxRef(kDWorkNumStates)[0] * uint32Const(M), sint32T()), ++i, p, __LINE__);
    // Dividing by M drops the oldest symbol. With M = 2 and L = 2, branch 6 is binary 110 and
    // leads to state 3.
    append(nxtStates[i] = cast(callIdxVal(floorFcn, cast(i, doubleT()) / numConst(M, doubleT())), uint32T()), p,
           __LINE__);
    // Each branch is its own output number, so the metric of branch i is simply bMetric[i].
    append(output[i] = cast(i, uint32T()), p, __LINE__);
    endCFor(p, __LINE__);
    emitMetricReset();
    // The stage pointer restarts with the tables, as mdlInitializeConditions does.
    append(getDWorkIdxRef(kDWorkTbPtr)[0] = int32Const(0), p, __LINE__);
}

void CGMLSEEQ::emitExpectedOutputs()
{
    const char* p = kMlsePath;
    const int32_t M = constellationSize;
    const int32_t L = channelMemory;
    const int32_t sps = samplesPerSymbol;
    IdxRef i = localIdxVar(sint32T(), "i", int32Const(0), p, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", int32Const(0), p, __LINE__);
    IdxRef k = localIdxVar(sint32T(), "k", int32Const(0), p, __LINE__);
    IdxRef sigIdx = localIdxVar(sint32T(), "sigIdx", int32Const(0), p, __LINE__);
    IdxRef chIdx = localIdxVar(sint32T(), "chIdx", int32Const(0), p, __LINE__);
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", int32Const(0), p, __LINE__);
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", int32Const(0), p, __LINE__);
    NumRef expOutput = getDWorkNumRef(kDWorkExpOutput);
    NumRef reConst = getParamNumRef(kRtpReConst);
    NumRef imConst = getParamNumRef(kRtpImConst);
    NumRef chanReal = getDWorkNumRef(kDWorkChTapReal);
    NumRef chanImag = getDWorkNumRef(kDWorkChTapImag);
    const NumVal zero = numConst(0.0, elementType);

    // The sums below accumulate with +=, so values from an earlier channel must be cleared first.
    beginCFor(i = 0, i < numStatesInt() * int32Const(M) * int32Const(sps), ++i, p, __LINE__);
    append(expOutput[i] = complex(zero, zero), p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < numStatesInt() * int32Const(M), ++i, p, __LINE__);
    {
        // tmpIdx is used up digit by digit, so that i stays intact for addressing the output.
        append(tmpIdx = i, p, __LINE__);
        beginCFor(j = 0, j < int32Const(L + 1), ++j, p, __LINE__);
        {
            // The lowest remaining digit is the symbol for this j, from the oldest at j = 0 to the
            // newest at j = L.
            append(sigIdx = tmpIdx % int32Const(M), p, __LINE__);
            beginCFor(k = 0, k < int32Const(sps), ++k, p, __LINE__);
            append(outIdx = i + (int32Const(sps - 1) - k) * numStatesInt() * int32Const(M), p, __LINE__);
            // Older symbols meet later taps. With L = 1 and sps = 2, the last sample (k = 0) takes
            // tap 3 for the oldest symbol and tap 1 for the newest; the sample before it takes
            // taps 2 and 0.
            append(chIdx = ((int32Const(L + 1) - j) * int32Const(sps) - int32Const(1)) - k, p, __LINE__);
            append(expOutput[outIdx] += complex(reConst[sigIdx], imConst[sigIdx]) *
                                        complex(chanReal[chIdx], chanImag[chIdx]),
                   p, __LINE__);
            endCFor(p, __LINE__);
            append(tmpIdx = tmpIdx / int32Const(M), p, __LINE__);
        }
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

// Puts the search at its starting point. Without a preamble every state starts equal at 0; with
// one, only the states that agree with its last symbols start at 0 and the rest at maxVal. tbPtr
// is not touched, so a reset in the output function goes on at the current stage.
void CGMLSEEQ::emitMetricReset()
{
    const char* p = kMlsePath;
    const int32_t M = constellationSize;
    const int32_t L = channelMemory;
    IdxRef i = localIdxVar(sint32T(), "i", int32Const(0), p, __LINE__);
    NumRef stMetric = getDWorkNumRef(kDWorkStateMetric);
    if (preambleLength > 0) {
        IdxRef initState = localIdxVar(uint32T(), "initState", uint32Const(0), p, __LINE__);
        IdxRef offset = localIdxVar(uint32T(), "offset", uint32Const(topDigitWeight()), p, __LINE__);
        IdxRef preamble = getParamIdxRef(getRunTimeParamIndex(block, kRtpPreamble));
        const int32_t known = std::min(preambleLength, L);
        // The preamble fixes the top digits of the state and leaves the low L - known digits free,
        // so the matching states are consecutive. With M = 2, L = 3 and preamble 0, 1, initState
        // is 1 * 4 + 0 * 2 = 4 and freeStates is 2: states 4 and 5 start at 0.
        const auto freeStates = static_cast<int64_t>(powerBySquaring(M, L - known));
        beginCFor(i = 0, i < numStatesInt(), ++i, p, __LINE__);
        append(stMetric[i] = getDWorkNumRef(kDWorkMaxVal)[0], p, __LINE__);
        endCFor(p, __LINE__);
        beginCFor(i = 0, i < int32Const(known), ++i, p, __LINE__);
        // Reads the preamble from its end, because the latest symbol carries the highest weight.
        append(initState += preamble[int32Const(preambleLength - 1) - i] * offset, p, __LINE__);
        append(offset = offset / uint32Const(M), p, __LINE__);
        endCFor(p, __LINE__);
        beginCFor(i = 0, i < int32Const(freeStates), ++i, p, __LINE__);
        append(stMetric[cast(i, uint32T()) + initState] = numConst(0.0, elementType), p, __LINE__);
        endCFor(p, __LINE__);
    } else {
        beginCFor(i = 0, i < numStatesInt(), ++i, p, __LINE__);
        append(stMetric[i] = numConst(0.0, elementType), p, __LINE__);
        endCFor(p, __LINE__);
    }
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    // Clears all D + 1 stages, so no decision or predecessor from before the reset can enter a
    // later traceback.
    beginCFor(i = 0, i < numStatesInt() * int32Const(int64_t{tracebackDepth} + 1), ++i, p, __LINE__);
    append(tbInput[i] = uint32Const(0), p, __LINE__);
    append(tbState[i] = uint32Const(0), p, __LINE__);
    endCFor(p, __LINE__);
}
