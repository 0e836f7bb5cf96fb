// The demodulator's code-generation callbacks: the whole output function,
// and the output-size code of a variable-size input. The fixed-point types
// come from the simulation's own resolution; a rule that fails there ends
// the generation with the same message. No exception leaves them.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGGenQAMDemod.h"
#include "fixpt/qam_fixpt_types.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "params/qam_demod_params.h"
#include "runtime/fixpt_handles.h"
#include "runtime/qam_demod_start.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

namespace {

struct TypeIds {
    int accum1 = 0, prodIn = 0, prodOut = 0, accum2 = 0, accum3 = 0, nsi = 0;
};

// The intermediates' types of a fixed-point input; false on a rule failure.
bool resolveTypeIds(SysObjAdaptorSFun* block, TypeIds& ids)
{
    const QamDistanceLengths L = resolveDistanceFixptAttributes(block, 0, kModDemapRtp, true, 0, nullptr, nullptr);
    if (errorPending(block)) return false;
    const auto id = [block](bool isSigned, WordFrac pair) {
        return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, isSigned ? 1 : 0, pair.wl, pair.fl, 2);
    };
    ids.accum1 = id(true, L.acc1);
    ids.prodIn = id(true, L.prodIn);
    ids.prodOut = id(true, L.prodOut);
    ids.accum2 = id(false, L.acc2);
    if (isApproxLlr(block)) {
        const QamApproxLlrLengths R = resolveApproxLlrFixptAttributes(
            block, L.acc2, hasDialogVariance(block), kNoiseVarianceRtp, 1, true, 0, kParamNoiseVariance);
        if (errorPending(block)) return false;
        ids.accum3 = id(true, R.acc3);
        ids.nsi = id(true, R.nsi);
    }
    return !errorPending(block);
}

bool varSizeInput(SysObjAdaptorSFun* block) { return sysobj::bsGetInputPortDimensionsMode(block, 0) == 1; }

void reportNoMemory(SysObjAdaptorSFun* block)
{
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkconstelrx")));
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    try {
        // the run time's own test: a floating input, or the fixed-point caches
        const bool floatInput = VELSimCommon::isInputFloat(block, 0);
        TypeIds ids;
        if (!floatInput && !resolveTypeIds(block, ids)) return;
        const QamFixptModes modes = readFixptModes(block);
        if (errorPending(block)) return;
        auto generator = std::make_unique<CGGenQAMDemod>(
            block, context, getNumPoints(block), getQamBitsPerSymbol(block), sysobj::bsGetInputPortWidth(block, 0),
            floatInput, isSoftDecision(block), isBitOutput(block), varSizeInput(block), modes.rounding, modes.overflow,
            ids.accum1, ids.prodIn, ids.prodOut, ids.accum2, ids.accum3, ids.nsi);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}

void outputDimsCodeFcn(SysObjAdaptorSFun* block, void* context)
{
    try {
        CGGenQAMDemod generator(block, context, getNumPoints(block), getQamBitsPerSymbol(block), 0, false, false,
                                isBitOutput(block), varSizeInput(block), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, 0, 0, 0,
                                0, 0, 0);
        generator.constructOutputDimsCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}
