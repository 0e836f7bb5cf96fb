// mdlSetWorkWidths: six or seven work vectors and the run-time parameters
// "DegList" and "RowIndicesList".
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/decoder_params.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

// Data type ids handed to configureDWork and to the run-time parameter registration. They must
// agree with the casts in mdlOutputs, which reads these buffers as double or int32_t.
constexpr int kDouble = 0;
constexpr int kInt32 = 6;

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const DecoderSettings s = readDecoderSettings(block);
    // Stops before a negative length can reach configureDWork as a width.
    if (s.M < 0 || s.E < 0 || s.N < 0) return;  // refused by the parameter checks
    const bool parityChecks = wantsParityChecksDWork(s);
    // The count has to be set before the vectors are configured. Index 6, kDWorkParityChecks,
    // exists just when the count is 7.
    if (!bsSetNumDWork(block, parityChecks ? 7 : 6)) return;
    configureDWork(block, "product_tanh_Lq", kDWorkProductTanhLq, s.M, 0, kDouble, 0);
    configureDWork(block, "Lq", kDWorkLq, s.E, 0, kDouble, 0);
    configureDWork(block, "Lr", kDWorkLr, s.E, 0, kDouble, 0);
    configureDWork(block, "zeroloc", kDWorkZeroloc, s.M, 0, kInt32, 0);
    configureDWork(block, "LQ", kDWorkLQ, s.N, 0, kDouble, 2);
    // Allocated even when the iteration count has its own port; mdlOutputs then writes to the port
    // instead of this vector.
    configureDWork(block, "NumIter", kDWorkNumIter, 1, 0, kDouble, 2);
    if (parityChecks) {
        // This view is built for its error check alone; the width comes from parityRows.
        const VELSimCommon::dspParam checks(block, VELSimCommon::ProductPrefix::comm, kParamParityChecks,
                                            dspshared::systemmessagefragment::mapBlkNumberOfParityChecks());
        if (bsGetErrorStatus(block) != nullptr) return;
        configureDWork(block, "ParityChecks", kDWorkParityChecks, parityRows(block), 0, kDouble, 2);
    }
    if (!bsSetNumRunTimeParams(block, kNumReservedRunTimeParams)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Registering as int32 lets mdlOutputs walk the list directly through an int32_t pointer.
    bsRegDlgParamAsRunTimeParam(block, kParamDegList, kRtpDegList, "DegList", kInt32);
    if (bsGetErrorStatus(block) != nullptr) return;
    bsRegDlgParamAsRunTimeParam(block, kParamRowIndices, kRtpRowIndices, "RowIndicesList", kInt32);
}
