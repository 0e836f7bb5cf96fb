// mdlStart, mdlInitializeConditions and mdlOutputs of the M-DPSK modulator
// (mdlTerminate is the shared record-freeing one).
#include <cstddef>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/dpsk_mod_kernels.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/symbol_math.h"
#include "params/dpsk_mod_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    // Input form and mapping choose the kernel group, the input data type the slot inside it;
    // together they pick the symbol kernel below.
    const int group = dpskModSymbolGroup(isBitInput(block), isMappingSecondChoice(block));
    const int slot = dpskModInputSlot(bsGetInputPortDataType(block, 0));
    if (slot < 0) {
        VELSimCommon::dspError(block, dspshared::system::inDataTypeNotDblBool(std::string()));
        return;
    }
    auto* r = static_cast<DPSKModRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(DPSKModRecord)));
    // The pointer is stored before it is tested, so a failed allocation leaves null in the user
    // data and mdlOutputs does nothing.
    bsSetUserData(block, r);
    if (errorPending(block) || r == nullptr) {
        return;
    }
    // The two kernels come from independent rows of one table: the symbol kernel by group and
    // slot, the output kernel by row 0 for double or row 1 for single output.
    r->symbolKernel = dpskModKernelTable[static_cast<std::size_t>(dpskModSymbolEntry(group, slot))].symbol;
    r->outputKernel = dpskModKernelTable[VELSimCommon::isOutputSingle(block, 0) ? 1 : 0].output;
    r->inputSignal = bsGetInputPortSignal(block, 0);
    r->outputSignal = bsGetOutputPortSignal(block, 0);
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    r->M = M;
    r->modmapData = VELSimCommon::GetRTPDataPtr(block, 0);
    r->symbolBits = symbolBitsOf(M);
    const int width = bsGetInputPortWidth(block, 0);
    if (isIntegerInput(block)) {
        r->symbolCount = width;
    } else {
        // Bit input spends symbolBits elements per symbol: a width of 12 with 3 bits gives 4
        // symbols. A bit count of zero gives no symbols instead of a division by zero.
        r->symbolCount = r->symbolBits > 0 ? width / r->symbolBits : 0;
    }
    r->prevPhase = bsGetDWork(block, 0);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    void* prev = bsGetDWork(block, 0);
    // The write must match the element type of the work vector, which is configured with the
    // output type; a double written into a single element would run past it.
    if (VELSimCommon::isOutputDouble(block, 0)) {
        *static_cast<double*>(prev) = 0.0;
    } else {
        *static_cast<float*>(prev) = 0.0f;
    }
}

// A bad input element ends the step with its message: the samples before
// it stay written, the rest of the frame keeps what it held.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* r = static_cast<DPSKModRecord*>(bsGetUserData(block));
    if (r == nullptr || r->symbolKernel == nullptr) {
        return;
    }
    // Both positions restart at each step because the kernels get only the record, no index. The
    // previous phase is not reset here, so it carries over from one step to the next.
    r->outputPos = 0;
    r->inputPos = 0;
    for (std::int32_t n = 0; n < r->symbolCount; ++n) {
        try {
            // The symbol kernel reports a bad element by throwing, so the output kernel below runs
            // only for a symbol that was accepted.
            r->symbolKernel(nullptr, r);
        } catch (const SetIndexBinaryInputError&) {
            VELSimCommon::dspError(block, comm::system::inputNotOneOrZero());
            return;
        } catch (const SetIndexIntegerInputError&) {
            VELSimCommon::dspError(block, comm::system::inputIntRangeNot0ToMm1());
            return;
        }
        r->outputKernel(nullptr, nullptr, r);
    }
}
