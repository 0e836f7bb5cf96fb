// mdlStart, mdlInitializeConditions and mdlOutputs. The register lives in
// "shiftReg"; the user data is the run-time object that steps it.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "numformat/QuantizeKernel.h"
#include "params/pn_params.h"
#include "pnseq/COMMSFcnCache.h"
#include "runtime/create_cache.h"
#include "seqgen/size_input.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace pnseq;

namespace {

std::uint8_t* shiftRegOf(SysObjAdaptorSFun* block) {
    return static_cast<std::uint8_t*>(bsGetDWork(block, kDWorkShiftReg));
}

// Fills the register from n values, or from one value into every cell.
template <class T>
void loadRegister(std::uint8_t* shiftReg, std::int32_t registerLength, const T* values, std::int32_t count) {
    // A count other than registerLength falls back to values[0]: with 4 cells, a count of 1 sets
    // all four from it.
    for (std::int32_t k = 0; k < registerLength; ++k) {
        shiftReg[k] = static_cast<std::uint8_t>(values[count == registerLength ? k : 0]);
    }
}

// The initial-states input, validated whole before the register changes.
bool loadInitialStatesFromPort(SysObjAdaptorSFun* block) {
    const std::int32_t width = bsGetInputPortWidth(block, 0);
    const std::int32_t registerLength = getRegisterLength(block);
    std::uint8_t* shiftReg = shiftRegOf(block);
    if (VELSimCommon::isInputDouble(block, 0)) {
        const auto* values = static_cast<const double*>(bsGetInputPortSignal(block, 0));
        for (std::int32_t i = 0; i < width; ++i) {
            // NaN compares unequal to both 0 and 1, so this test rejects it as well.
            if (values[i] != 0.0 && values[i] != 1.0) {
                raiseError<comm::system::initStInpNotBinaryValued>(block);
                return false;
            }
        }
        // The values are exactly 0 or 1 by now, so the conversion loses nothing.
        for (std::int32_t k = 0; k < registerLength; ++k) {
            shiftReg[k] = static_cast<std::uint8_t>(nfSaturatingToInt32(values[width == registerLength ? k : 0]));
        }
        return true;
    }
    // An input that is not double is read as one byte per element, where only values above 1 can
    // be wrong.
    const auto* values = static_cast<const std::uint8_t*>(bsGetInputPortSignal(block, 0));
    for (std::int32_t i = 0; i < width; ++i) {
        if (values[i] > 1) {
            raiseError<comm::system::initStInpNotBinaryValued>(block);
            return false;
        }
    }
    loadRegister(shiftReg, registerLength, values, width);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int mode = bsGetSimMode(block);
    if (mode != 0 && mode != 1) return;
    // Cleared first because createPNSeqCache stores nothing on failure; the check at the end would
    // otherwise take an old pointer for success.
    bsSetUserData(block, nullptr);
    // The object keeps the mask pointer and reads through it for each sample, so a mask from a
    // port follows its signal without a rebuild.
    if (isMaskFromPort(block)) {
        const int port = getMaskPortIndex(block);
        if (VELSimCommon::isInputDouble(block, port)) {
            createPNSeqCache(block, static_cast<const double*>(bsGetInputPortSignal(block, port)));
        } else {
            createPNSeqCache(block, static_cast<const std::uint8_t*>(bsGetInputPortSignal(block, port)));
        }
    } else {
        // A dialog mask, entered directly or computed from a shift, is registered as uint8 in
        // registerRunTimeParams, so this cast needs no type test.
        createPNSeqCache(block,
                         static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, getMaskRtpIndex(block))));
    }
    if (bsGetUserData(block) == nullptr) raiseError<dspshared::system::invalidDataTp>(block);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    // States from a port are loaded by mdlOutputs at each step, so there is nothing to load here.
    if (isParam1Value2(block)) return;
    const int rtp = getIniStateRtpIndex(block);
    const auto* states = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, rtp));
    if (states == nullptr) return;
    loadRegister(shiftRegOf(block), getRegisterLength(block), states, VELSimCommon::GetRTPNumElements(block, rtp));
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* cache = static_cast<COMMSFcnCache*>(bsGetUserData(block));
    if (cache == nullptr) return;
    // Loading before every step restarts the sequence from the port's states each time; states
    // that are not binary end the step with no output written.
    if (isParam1Value2(block) && !loadInitialStatesFromPort(block)) return;
    if (isVariableSizeOutput(block)) {
        if (isMaxSizeFromDialog(block)) {
            const auto* maxSize = static_cast<const std::uint32_t*>(
                VELSimCommon::GetRTPDataPtr(block, getMaxOutSizeRtpIndex(block)));
            const std::int32_t size = seqgen::checkedSizeInput(block, getSizePortIndex(block), maxSize[0]);
            // A negative result ends the step before the output dimensions or the frame length
            // change.
            if (size < 0) return;
            bsSetCurrentOutputPortDimensions(block, 0, 0, size);
            bsSetCurrentOutputPortDimensions(block, 0, 1, 1);
            cache->setFrameLength(size);
        } else {
            // setOutputDims makes the output follow the reference input, so only the frame length
            // is set here; for packed output it counts words.
            cache->setFrameLength(bsGetCurrentInputPortWidth(block, getSizePortIndex(block)));
        }
    }
    cache->outputs();
}
