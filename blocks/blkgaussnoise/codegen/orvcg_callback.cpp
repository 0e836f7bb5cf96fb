// The channel's code-generation callback: a CGAWGNChan on the heap for the
// channels of input 0, run once and released. A triggered sample time in
// modes 1 and 2 has no element period: it raises the simulation's error and
// generates nothing.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGAWGNChan.h"
#include "foundation/callback_export.h"
#include "params/noise_params.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const int mode = readNoiseMode(block);
    if ((mode == kModeEbNo || mode == kModeEsNo) && sysobj::bsGetSampleTime(block, 0) == -1.0) {
        raiseParamError<comm::system::trigSampTimesNotSupSnr>(block, kParamMode,
                                                     dspshared::systemmessagefragment::mapBlkMode());
        return;
    }
    const int C = countNoiseChannels(block);
    const int N = samplesPerChannel(block);
    try {
        const auto generator = std::make_unique<CGAWGNChan>(block, context, C, N);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkgaussnoise"));
    }
}
