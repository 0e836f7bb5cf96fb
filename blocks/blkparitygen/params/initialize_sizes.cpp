// mdlInitializeSizes: thirteen non-tunable dialog parameters, one input of K
// information bits and one output of the N-bit codeword.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/encoder_params.h"
#include "velshared/velshared.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    using VELSimCommon::ProductPrefix;
    if (!VELSimCommon::registerSFunctionParams(block, kNumEncoderParams)) return;
    for (int i = 0; i < kNumEncoderParams; ++i) bsSetSFcnParamTunable(block, i, 0);
    bsSetNumSampleTimes(block, 1);
    // Neither view is read afterwards. They are built for the error their construction can leave
    // pending, which the status test below picks up.
    const VELSimCommon::dspParam info(block, ProductPrefix::comm, kParamInfoBits, fragment::mapBlkInformationBits());
    const VELSimCommon::dspParam parity(block, ProductPrefix::comm, kParamParityBits, fragment::mapBlkParityBits());
    if (bsGetErrorStatus(block) != nullptr) return;

    if (!bsSetNumInputPorts(block, 1)) return;
    // No size is fixed here: the dimension callbacks later put K rows on the input and N on the
    // output.
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetInputPortFrameData(block, 0, -1);
    // -1 leaves the type to propagation, where the data-type callbacks settle it for both ports.
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    // mdlOutputs reads the input in the step that writes the output, so the port must be declared
    // as direct feedthrough.
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);

    if (!bsSetNumOutputPorts(block, 1)) return;
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);

    // -1 postpones the count: whether two or three vectors are needed depends on the row order,
    // registered in mdlSetWorkWidths.
    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kEncoderOptions);
    bsSetORVCG(block, true);
}
