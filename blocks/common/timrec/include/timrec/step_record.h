// The user data of the timing-recovery blocks: one zero-filled record whose
// single field is the step routine mdlStart chose; the shared mdlOutputs
// (corvan::cpm_output_fcn_outputs) calls it once per step.
#pragma once

#include "callbackbridge/bs.h"
#include "cpm/output_fcn_record.h"
#include "timrec/step_routines.h"
#include "velshared/errors.h"

namespace timrec {

struct TimRecStepRecord {
    OutputStepFcn step;
};
static_assert(sizeof(TimRecStepRecord) == sizeof(OutputFcnRecordHead));

// mdlStart of a block with the given step policy. A failed allocation has
// recorded its error; the user data then stays null and no step runs.
template <class Policy>
void installStepRoutine(SysObjAdaptorSFun* block) {
    auto* record = static_cast<TimRecStepRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(TimRecStepRecord)));
    if (record == nullptr) {
        return;
    }
    sysobj::bsSetUserData(block, record);  // the block's terminate frees it, whatever follows
    record->step = stepRoutineTable<Policy, OutputStepFcn>[stepRoutineIndex(block)];
}

}  // namespace timrec
