// mdlStart: the step routine for the resolved ports, kept in the user-data
// record that the shared mdlOutputs calls through. A failed allocation has
// recorded its error; the user data then stays null and no step runs.
#include "callbackbridge/bs.h"
#include "cpm/output_fcn_record.h"
#include "foundation/callback_export.h"
#include "runtime/timing_detectors.h"
#include "timrec/step_routines.h"
#include "velshared/errors.h"

namespace {

// The block's user data; its one field is the record head mdlOutputs reads.
struct TimRecStepRecord {
    OutputStepFcn step;
};
static_assert(sizeof(TimRecStepRecord) == sizeof(OutputFcnRecordHead));

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    auto* record = static_cast<TimRecStepRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(TimRecStepRecord)));
    if (record == nullptr) {
        return;
    }
    record->step = timrec::stepRoutineTable<clockrec::LinearPolicy, OutputStepFcn>[timrec::stepRoutineIndex(block)];
    sysobj::bsSetUserData(block, record);
}
