// The FSK modulator's code-generation callback: the dialog settings, the
// run-time record's, one ORVCGFSKmod built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGFSKmod.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "runtime/FskModUserData.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    using namespace sysobj;
    using VELSimCommon::dspParam;
    namespace fragment = dspshared::systemmessagefragment;
    // Settings are read one at a time, with the error status tested after each, so a parameter
    // that fails to read ends the callback before its value is used and before a later read can
    // replace the error.
    constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;
    // Without the record mdlStart makes (a failed start, or after the end of
    // the run) there is nothing to describe.
    const auto* u = static_cast<const FskModUserData*>(bsGetUserData(block));
    if (u == nullptr) {
        raiseError<comm::system::codeGenNeedsStartedBlock>(block);
        return;
    }
    const dspParam mary(block, kComm, kParamMaryNumber, fragment::mapBlkMaryNumber());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam inputType(block, kComm, kParamInputType, fragment::mapBlkInputType());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam mapping(block, kComm, kParamMapping, fragment::mapBlkMapping());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam samples(block, kComm, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam separation(block, kComm, kParamFreqSeparation, fragment::mapBlkFrequencySeparation());
    if (bsGetErrorStatus(block) != nullptr) return;
    // Popup value 1 selects continuous phase; the generator receives a plain flag.
    const bool continuous = getFskPhaseType(block) == 1;
    // Running out of memory while the generator is built or run becomes a block error here. The
    // unique_ptr destroys the generator on that path too.
    try {
        // The rate mode, symbols per frame and bits per symbol come from the run-time record, so
        // the generated code frames its input as the running block does. Popups and counts are
        // read as double and truncated to integers; the frequency separation stays a double, since
        // it need not be whole.
        auto generator = std::make_unique<ORVCGFSKmod>(
            block, context, truncateDialogValue(inputType.getRealValueAsDouble(0)),
            truncateDialogValue(mapping.getRealValueAsDouble(0)), truncateDialogValue(mary.getRealValueAsDouble(0)),
            separation.getRealValueAsDouble(0), truncateDialogValue(samples.getRealValueAsDouble(0)),
            u->singleRate != 0, u->symbolsPerFrame, bsGetOutputPortWidth(block, 0), continuous, u->bitsPerSymbol);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblktonetx"));
    }
}
