// mdlORVCG of the OQPSK demodulator: the settings the simulation also uses
// (a floating input computes in its own type, also on the fixed-point path),
// one generator, its code. No exception leaves it.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGOQPSKDemod.h"
#include "codegen/fixpt_width_error.h"
#include "codegen/too_wide_refusal.h"
#include "foundation/callback_export.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "params/fixpt_params.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

namespace {

// The accumulator's modes and the two types of the fixed-point path; false
// when a reader leaves an error pending.
bool readFixptSettings(SysObjAdaptorSFun* block, OqpskCodeSettings& s) {
    s.roundingMode = readRoundingModeParam(block);
    s.overflowMode = readOverflowModeParam(block);
    WordFracLength accum;
    getAccumulatorWordFracLength(block, &accum.wl, &accum.fl);
    if (errorPending(block)) {
        return false;
    }
    WordFracLength mapping;
    getMappingInputWordFracLength(block, &mapping.wl, &mapping.fl);
    if (errorPending(block)) {
        return false;
    }
    s.accumTypeId = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, accum.wl, accum.fl, 2);
    s.mappingTypeId = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, mapping.wl, mapping.fl, 2);
    return !errorPending(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    try {
        OqpskCodeSettings s;
        s.floatingTypes = VELSimCommon::isInputFloat(block, 0);
        if (!isFloatingPointPath(block) && !readFixptSettings(block, s)) {
            return;
        }
        if (s.floatingTypes) {
            s.roundingMode = FXP_ROUND_FLOOR;
            s.overflowMode = FXP_OVERFLOW_WRAP;
        }
        s.inputWidth = sysobj::bsGetInputPortWidth(block, 0);
        s.singleRate = sysobj::bsGetNumSampleTimes(block) < 2;  // as mdlOutputs decides
        s.solverModeTwo = sysobj::bsGetSolverMode(block) == 2;
        s.bitOutput = isBitOutput(block);
        CGOQPSKDemod generator(block, context, s);
        generator.constructCode();
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkoffsetqrx")));
    } catch (const CG::FixptWidthError& e) {
        // An accumulator far finer than the input (or the reverse) aligns
        // their sum beyond the widest intermediate of generated code.
        refuseTooWideForGeneratedCode(block, std::to_string(e.bits()));
    } catch (const CG::GenError&) {
        // Any other value of those formats that generated code cannot hold.
        refuseTooWideForGeneratedCode(block, "more than 256");
    }
}
