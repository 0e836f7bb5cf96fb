// mdlStart, mdlInitializeConditions and mdlOutputs of the OQPSK modulator
// (mdlTerminate is the shared record-freeing one).
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/oqpsk_mod_kernels.h"
#include "messages/comm_system.h"
#include "modulation/error_status.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kUInt8 = 3;
constexpr int kUInt16 = 5;
constexpr int kUInt32 = 7;

// The built-in type the input is read as: an unsigned fixed-point input
// through its container; -1 (with unsgnWordLenGT32) beyond 32 bits.
int inputContainerType(SysObjAdaptorSFun* block) {
    // Built-in integers keep their own type id; only other unsigned fixed-point inputs are mapped
    // to a container. A ufix2 input, 2 bits long, is read as type 3.
    if (!VELSimCommon::isInputPortUnsignedUnitSlopeZeroBiasFixpt(block, 0) || VELSimCommon::isInputInteger(block, 0)) {
        return bsGetInputPortDataType(block, 0);
    }
    const int wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    if (wordLength > 32) {
        VELSimCommon::dspError(block, comm::system::unsgnWordLenGT32());
        return -1;
    }
    return wordLength <= 8 ? kUInt8 : wordLength <= 16 ? kUInt16 : kUInt32;
}

// Called in multirate mode only. In single-rate mode both sample time indices keep the equal zeros
// of the calloc'd record, and mdlOutputs relies on that equality to read a symbol on every pass.
void bindMultirate(SysObjAdaptorSFun* block, OQPSKModRecord* r) {
    r->outputSampleTimeIndex = bsGetOutputPortSampleTimeIndex(block, 0);
    r->inputSampleTimeIndex = bsGetInputPortSampleTimeIndex(block, 0);
    r->idxData = static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdx));
    r->block = block;
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int inputType = inputContainerType(block);
    // Also covers the -1 from inputContainerType, which comes with an error raised.
    if (errorPending(block)) {
        return;
    }
    const bool bits = isBitInput(block);
    const int symbolKernel = oqpskSymbolKernelIndex(!bits, inputType);
    // A negative index means that no symbol kernel takes this type, so it must be caught before it
    // indexes the table.
    if (symbolKernel < 0) {
        if (bits) {
            VELSimCommon::dspError(block, comm::system::inDataTypeWrongForBit());
        } else {
            VELSimCommon::dspError(block, comm::system::inDataTypeWrongForInt());
        }
        return;
    }
    const bool multirate = !isSingleRate(block, 0);
    // A failed allocation leaves the allocator's memoryAllocationFailed
    // pending and no record.
    bsSetUserData(block, VELSimCommon::bnCalloc(block, 1, sizeof(OQPSKModRecord)));
    // The pointer is stored before it is tested, so after a failed allocation the user data is
    // null and mdlOutputs returns at once.
    auto* r = static_cast<OQPSKModRecord*>(bsGetUserData(block));
    if (r == nullptr) {
        return;
    }
    r->symbolKernel = oqpskSymbolKernelTable[static_cast<std::size_t>(symbolKernel)];
    r->outputKernel = oqpskOutputKernelTable[static_cast<std::size_t>(oqpskOutputKernelIndex(
        VELSimCommon::isOutputFloat(block, 0), VELSimCommon::isOutputSingle(block, 0), multirate))];
    r->inputSignal = bsGetInputPortSignal(block, 0);
    r->outputSignal = bsGetOutputPortSignal(block, 0);
    const int width = bsGetInputPortWidth(block, 0);
    // Bit input spends two elements per symbol: width 8 gives 4 symbols, while integer input of
    // width 8 gives 8.
    r->symbolCount = bits ? width / 2 : width;
    r->modmapData = VELSimCommon::GetRTPDataPtr(block, kRtpModmap);
    r->elementSize = bsGetDataTypeSize(block, bsGetOutputPortDataType(block, 0));
    // Real and imaginary parts together: 2 bytes per int16 element make 4 per complex sample.
    r->complexElementSize = 2 * r->elementSize;
    r->lookupData = bsGetDWork(block, kDWorkLookup);
    if (multirate) {
        bindMultirate(block, r);
    }
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const auto elementSize = static_cast<std::size_t>(bsGetDataTypeSize(block, bsGetOutputPortDataType(block, 0)));
    // The sizes must match mdlSetWorkWidths: "lookup" holds one complex value in single-rate mode
    // and two in multirate mode, so 16 or 32 bytes for double output. "idx" is configured only in
    // multirate mode and must not be touched before this return.
    if (isSingleRate(block, 0)) {
        std::memset(bsGetDWork(block, kDWorkLookup), 0, 2 * elementSize);
        return;
    }
    auto* idx = static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdx));
    idx[0] = 0;
    idx[1] = 0;
    std::memset(bsGetDWork(block, kDWorkLookup), 0, 4 * elementSize);
}

// A bad input element ends the step with its message: the samples before
// it stay written, the rest of the frame keeps what it held.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int taskId) {
    auto* r = static_cast<OQPSKModRecord*>(bsGetUserData(block));
    if (r == nullptr) {
        return;
    }
    // Both positions restart on every call, since each step works on the port buffers from their
    // beginning.
    r->inputPos = 0;
    r->outputPos = 0;
    for (std::int32_t n = 0; n < r->symbolCount; ++n) {
        // With equal indices every pass reads a symbol. In multirate mode the output is hit twice
        // as often as the input, so on hits without new input the symbol kernel is skipped and
        // only the output kernel runs.
        if (r->inputSampleTimeIndex == r->outputSampleTimeIndex ||
            bsIsSampleHit(block, r->inputSampleTimeIndex, taskId)) {
            // The symbol kernels signal a bad element by throwing; it is turned into a block error
            // here so that these exceptions do not leave the callback.
            try {
                r->symbolKernel(r);
            } catch (const SetIndexBitInputError&) {
                VELSimCommon::dspError(block, comm::system::inputNotOneOrZero());
                return;
            } catch (const SetIndexIntegerInputError&) {
                VELSimCommon::dspError(block, comm::system::inNotInRange1To3());
                return;
            }
        }
        r->outputKernel(r, taskId);
    }
}
