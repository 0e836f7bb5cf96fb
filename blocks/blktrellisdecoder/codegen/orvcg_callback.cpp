// The decoder's code-generation callback: one CGTCMDec for the dialog's
// settings, built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGTCMDec.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "velshared/velshared.h"

// Reads the decoder's settings, builds a generator from them and lets constructCode produce the
// code; the generator is destroyed on leaving the try block, also when an exception is thrown.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    const int8_t k = readUncodedBits(block);
    const int8_t n = readCodedBits(block);
    const int32_t numStates = readParam(block, kParamNumStates);
    const int32_t depth = readParam(block, kParamTracebackDepth);
    const auto mode = static_cast<int8_t>(readParam(block, kParamOperationMode));
    // Has to agree with hasTcmResetPort, since the generator reads input port 1 when this is true.
    const bool reset = mode == 1 && readParam(block, kParamResetPort) == 1;
    try {
        auto generator = std::make_unique<CGTCMDec>(block, context, k, n, numStates, depth, mode, reset);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        // Only a failed allocation becomes a block error here.
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblktrellisdecoder")));
    }
}
