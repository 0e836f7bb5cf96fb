// The demodulator's code-generation callbacks: the whole output function,
// and the output-size code of a variable-size input. No exception leaves
// them; a generator that cannot be made reports a memory error.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGPAMDemod.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "modulation/fixpt_mode_codes.h"
#include "modulation/symbol_math.h"
#include "params/fixpt_word_lengths.h"
#include "params/pam_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

namespace {

// The dialog's choices both callbacks read.
struct Choices {
    // The highest symbol index, which is also the offset that moves the lowest level to zero: 7
    // for M = 8.
    int32_t mMinusOne;
    int32_t k;
    bool isBit;
    bool isVarSize;
};

// Shared by both callbacks, so the size code and the output code agree on k, the output form and
// the variable-size choice. A dimensions mode of 1 counts as variable size.
Choices readChoices(SysObjAdaptorSFun* block)
{
    const int M = getMParam(block);
    return {M - 1, bitsPerSymbol(static_cast<unsigned>(M)), isBitOutput(block),
            sysobj::bsGetInputPortDimensionsMode(block, 0) == 1};
}

void reportNoMemory(SysObjAdaptorSFun* block)
{
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblklevelrx")));
}

}  // namespace

// For a fixed-point input the word lengths come first, then the type ids made from them; the scale
// and the generator follow. An error pending at either check ends the callback with no code
// generated.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    try {
        // These defaults stay in force for an input that is not fixed-point; the floating-point
        // emitter reads neither the modes nor the product and sum types.
        int32_t rounding = FXP_ROUND_NEAREST;
        int32_t overflow = FXP_OVERFLOW_SATURATE;
        int productTypeId = 0;
        int sumTypeId = 0;
        bool sumHasIntegerBits = false;
        if (VELSimCommon::isInputPortFixpt(block, 0)) {
            rounding = mapRoundingMode(getPamIntParam(block, kParamProductRounding));
            overflow = mapOverflowMode(getPamIntParam(block, kParamProductOverflow));
            const PamFixptWordLengths L = computePAMFixptWordLengths(block);
            // After an error the lengths may be only partly set, so no type id may be requested
            // from them.
            if (errorPending(block)) return;
            productTypeId = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, L.prodWL, L.prodFL, 2);
            sumTypeId = getPAMSumDataTypeId(block, L);
            // Lengths of 16 and 15 give true, 16 and 16 give false; in the second case the
            // generator emits index 0 instead of a decision.
            sumHasIntegerBits = L.sumFL < L.sumWL;
        }
        const Choices c = readChoices(block);
        const bool needsScaling = !isUnitScale(getPAMScaleFactor(block));
        // Tested after the scale factor is read, so an error raised while reading it also stops
        // the generation.
        if (errorPending(block)) return;
        auto generator = std::make_unique<CGPAMDemod>(
            block, context, c.mMinusOne, sysobj::bsGetInputPortWidth(block, 0), c.k, needsScaling,
            isGrayMapping(block), c.isBit, c.isVarSize, sumHasIntegerBits, rounding, overflow, productTypeId, sumTypeId);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}

void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context)
{
    try {
        const Choices c = readChoices(block);
        // The size code reads only the variable-size flag, the bit flag and k, so the width,
        // scaling, Gray, rounding and type arguments are fillers here.
        CGPAMDemod generator(block, context, c.mMinusOne, 0, c.k, false, false, c.isBit, c.isVarSize, false,
                             FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE, 0, 0);
        generator.constructOutputDimsCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}
