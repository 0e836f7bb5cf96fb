// mdlStart (the writer and the start build), mdlInitializeConditions (the
// reload) and mdlOutputs (the size input's checks, then the writer).
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/ks_params.h"
#include "runtime/kasami_build.h"
#include "runtime/kasami_writers.h"
#include "seqgen/size_input.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace kasami;

namespace {

// By the output's actual type (a data-type override may make a boolean
// popup double) and the reset's type.
KasamiWriter chooseWriter(SysObjAdaptorSFun* block) {
    static const KasamiWriter writers[4] = {writeKasamiDoubleOut, writeKasamiBooleanOut, writeKasamiDoubleOutBoolReset,
                                            writeKasamiBooleanOutBoolReset};
    const int reset = getResetPortIndex(block);
    const int index = (bsGetOutputPortDataType(block, 0) == 8 ? 1 : 0) +
                      (reset >= 0 && VELSimCommon::isInputBoolean(block, reset) ? 2 : 0);
    return writers[index];
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    auto* record = static_cast<KasamiUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(KasamiUserData)));
    bsSetUserData(block, record);
    if (record == nullptr) return;  // bnCalloc has recorded memoryAllocationFailed
    record->outputWriter = chooseWriter(block);
    buildKasamiSequences(block);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    if (bsGetUserData(block) != nullptr) reloadKasami(block);
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    const auto* record = static_cast<const KasamiUserData*>(bsGetUserData(block));
    if (record == nullptr) return;
    if (hasSizeInput(block)) {
        const auto* maxSize = static_cast<const std::uint32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpMaxOutSize));
        const std::int32_t size = seqgen::checkedSizeInput(block, 0, maxSize[0]);
        if (size < 0) return;
        bsSetCurrentOutputPortDimensions(block, 0, 0, size);
        bsSetCurrentOutputPortDimensions(block, 0, 1, 1);
    }
    record->outputWriter(nullptr, nullptr, block);
}
