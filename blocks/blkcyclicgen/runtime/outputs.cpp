// mdlOutputs: the kernel inside a try; each record to its message, nothing
// written (the kernel checks the whole frame first).
#include <string>

#include "callbackbridge/bs.h"
#include "cyclicgen/EncoderKernels.h"
#include "foundation/callback_export.h"
#include "params/encoder_params.h"

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    auto* s = static_cast<BchRsEncoderState*>(sysobj::bsGetUserData(block));
    if (s == nullptr || s->kernel == nullptr) return;
    try {
        s->kernel(s, nullptr);
    } catch (const doOutputNonBinaryInputError&) {
        raiseError<comm::system::inputNotBinaryValue>(block);
    } catch (const doOutputNonIntegerInputError&) {
        raiseError<comm::system::inputNotIntegerValue>(block);
    } catch (const doOutputInputOutOfRangeError&) {
        raiseError<comm::system::inputNotLenPrimPoly>(block);
    } catch (...) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicgen"));
    }
}
