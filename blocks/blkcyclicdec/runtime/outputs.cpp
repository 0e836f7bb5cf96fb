// mdlOutputs: one frame through the kernel chosen at start. A frame the
// kernel refuses gives its message and leaves outputs and work vectors as
// the previous step left them.
#include <string>

#include "callbackbridge/bs.h"
#include "cyclicdec/DecoderKernels.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    auto* state = static_cast<BerlekampDecoderState*>(sysobj::bsGetUserData(block));
    if (state == nullptr || state->kernel == nullptr) return;
    try {
        state->kernel(0, 0, state);
    } catch (const doOutputNonIntegerInputError&) {
        raiseError<comm::system::inputNotIntegerValue>(block);
    } catch (const doOutputBCHInputOutOfRangeError&) {
        raiseError<comm::system::inputNotBinaryValue>(block);
    } catch (const doOutputRSInputOutOfRangeError&) {
        raiseError<comm::system::inputNotLenPrimPoly>(block);
    } catch (const doOutputErasuresOutOfRangeError&) {
        raiseError<comm::system::erasuresNotBinaryValue>(block);
    } catch (const doOutputTooManyErasuresError&) {
        raiseError<comm::system::erasuresWrongNumber>(block);
    } catch (...) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicdec"));
    }
}
