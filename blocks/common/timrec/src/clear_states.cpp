/*
 * Zeroes the timing-recovery work vectors and maps the block's resolved ports to one of the eight
 * step routines. Both jobs branch on input 0's data type, so the port types must be settled before
 * either runs.
 */
#include "timrec/clear_states.h"

#include "callbackbridge/bs.h"
#include "timrec/sample_history.h"
#include "timrec/step_routines.h"

namespace timrec {

namespace {

template <class T>
void clearTyped(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    T* tau = static_cast<T*>(bsGetDWork(block, 0));
    for (int i = 0; i < bsGetDWorkWidth(block, 0); ++i) {
        tau[i] = static_cast<T>(0);
    }
    Complex<T>* x = static_cast<Complex<T>*>(bsGetDWork(block, 1));
    for (int i = 0; i < bsGetDWorkWidth(block, 1); ++i) {
        x[i].re = static_cast<T>(0);
        x[i].im = static_cast<T>(0);
    }
}

}  // namespace

void clearStates(SysObjAdaptorSFun* block) {
    switch (sysobj::bsGetInputPortDataType(block, 0)) {
        case 0:
            clearTyped<double>(block);
            break;
        case 1:
            clearTyped<float>(block);
            break;
        default:
            break;
    }
}

int stepRoutineIndex(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    const int single = bsGetInputPortDataType(block, 0) == 1 ? 1 : 0;
    // Input 1's type is looked at only in reset mode 3.
    const int booleanReset = readResetMode(block) == kResetFromInput && bsGetInputPortDataType(block, 1) == 8 ? 1 : 0;
    const int sampleForm = bsGetInputPortWidth(block, 0) == 1 ? 1 : 0;
    // Must follow the order of stepRoutineTable: single input, boolean reset and frame form give 4
    // + 2 + 0 = 6, the float, std::uint8_t frameStep.
    return 4 * single + 2 * booleanReset + sampleForm;
}

}  // namespace timrec
