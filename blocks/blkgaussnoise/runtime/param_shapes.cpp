/*
 * Checks dialog values by element count, in two ways. At start, paramShapesFit accepts one value
 * or one per channel; for tuned values, tunedShapesFit demands the exact count the run-time
 * parameter already has. Both read the mode, pick the parameters that matter to it and stop at the
 * first failure, so one call raises at most one shape error.
 */
#include "runtime/param_shapes.h"

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/noise_params.h"
#include "velshared/params.h"
#include "velshared/rtp.h"

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

namespace {

// The dialog value's element count, -1 after a failed read.
int elementsOf(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, bool& scalar) {
    const VELSimCommon::dspParam p(block, VELSimCommon::ProductPrefix::comm, index, field);
    // The element count is asked for only after an error-free read; an error already pending on
    // the block also ends here.
    if (bsGetErrorStatus(block) != nullptr) return -1;
    scalar = p.isScalar();
    return p.getNumberOfElements();
}

// The value is scalar or has C elements; else Message.
template <class Message>
bool fits(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, int C) {
    bool scalar = false;
    const int n = elementsOf(block, index, field, scalar);
    if (n < 0) return false;
    // With C = 3, one or three elements pass; two raise Message with 3 expected and 2 found.
    if (!scalar && n != C) {
        raiseParamError<Message>(block, index, field, C, n);
        return false;
    }
    return true;
}

// The tuned value has as many elements as run-time parameter rtp; else Message.
template <class Message>
bool keepsCount(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, int rtp) {
    bool scalar = false;
    // A scalar gets no exemption here: one value cannot replace three, nor three replace one,
    // because the count must equal the registered one.
    const int n = elementsOf(block, index, field, scalar);
    if (n < 0) return false;
    const int kept = VELSimCommon::GetRTPNumElements(block, rtp);
    if (n != kept) {
        raiseParamError<Message>(block, index, field, kept, n);
        return false;
    }
    return true;
}

}  // namespace

bool paramShapesFit(SysObjAdaptorSFun* block, int C) {
    using namespace comm::system;
    const int mode = readNoiseMode(block);
    if (!fits<seedWrongDim>(block, kParamSeed, fragment::mapBlkInitialSeed(), C)) return false;
    // Signal power matters in modes 1 to 3; modes 4 and 5 skip its shape check.
    if (mode <= kModeSnr && !fits<inSigPowWrongDim>(block, kParamSignalPower, fragment::mapBlkSignalPower(), C)) {
        return false;
    }
    bool scalar = false;
    // The symbol period is read in every mode, so a value that cannot be read stops the start even
    // in modes 3 to 5; its count is compared with C only in modes 1 and 2.
    if (elementsOf(block, kParamSymbolPeriod, fragment::mapBlkSymbolPeriod(), scalar) < 0) return false;
    switch (mode) {
        case kModeEbNo:
            return fits<ebEsSNRWrongDim>(block, kParamEbNo, fragment::mapBlkEbnoDb(), C) &&
                   fits<bitsPerSymWrongDim>(block, kParamBitsPerSymbol, fragment::mapBlkBitsPerSymbol(), C) &&
                   fits<symPeriodWrongDim>(block, kParamSymbolPeriod, fragment::mapBlkSymbolPeriod(), C);
        case kModeEsNo:
            return fits<ebEsSNRWrongDim>(block, kParamEsNo, fragment::mapBlkEsnoDb(), C) &&
                   fits<symPeriodWrongDim>(block, kParamSymbolPeriod, fragment::mapBlkSymbolPeriod(), C);
        case kModeSnr: return fits<ebEsSNRWrongDim>(block, kParamSnr, fragment::mapBlkSnrDb(), C);
        case kModeVariance: return fits<varWrongDim>(block, kParamVariance, fragment::mapBlkFieldVariance(), C);
        // Mode 5 takes its variance from input 2, whose size the dimension callbacks check.
        default: return true;
    }
}

bool tunedShapesFit(SysObjAdaptorSFun* block) {
    using namespace comm::system;
    const int mode = readNoiseMode(block);
    if (!keepsCount<seedWrongDim>(block, kParamSeed, fragment::mapBlkInitialSeed(), kRtpSeed)) return false;
    // Bits per symbol and symbol period are left out of modes 1 and 2 because mdlInitializeSizes
    // marks them as not tunable.
    switch (mode) {
        case kModeEbNo:
            return keepsCount<ebEsSNRWrongDim>(block, kParamEbNo, fragment::mapBlkEbnoDb(), kRtpLevel) &&
                   keepsCount<inSigPowWrongDim>(block, kParamSignalPower, fragment::mapBlkSignalPower(),
                                                kRtpSignalPower);
        case kModeEsNo:
            return keepsCount<ebEsSNRWrongDim>(block, kParamEsNo, fragment::mapBlkEsnoDb(), kRtpLevel) &&
                   keepsCount<inSigPowWrongDim>(block, kParamSignalPower, fragment::mapBlkSignalPower(),
                                                kRtpSignalPower);
        case kModeSnr:
            return keepsCount<ebEsSNRWrongDim>(block, kParamSnr, fragment::mapBlkSnrDb(), kRtpLevel) &&
                   keepsCount<inSigPowWrongDim>(block, kParamSignalPower, fragment::mapBlkSignalPower(),
                                                kRtpSignalPower);
        case kModeVariance:
            return keepsCount<varWrongDim>(block, kParamVariance, fragment::mapBlkFieldVariance(), kRtpLevel);
        default: return true;
    }
}
