// mdlInitializeSizes: thirteen non-tunable dialog parameters, one input of N
// channel LLRs, the decoded output and the optional iteration-count and
// parity-check outputs; the work-vector count is decided later.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/decoder_params.h"
#include "velshared/velshared.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;
constexpr int kBoolean = 8;

bool errorPending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

// Settings shared by all the outputs: a real signal of the given type. The port must exist, so
// this runs after bsSetNumOutputPorts.
void realOutput(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortFrameData(block, port, -1);
    bsSetOutputPortComplexSignal(block, port, 0);
    bsSetOutputPortOptimOpts(block, port, 1);
    bsSetOutputPortDataType(block, port, type);
}

}  // namespace

// Sets up the block in dependency order: parameters are registered before they are read, and the
// port count is set before each port's properties. A step that fails returns at once and leaves
// the later settings undone.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    using VELSimCommon::ProductPrefix;
    if (!VELSimCommon::registerSFunctionParams(block, kNumDecoderParams)) return;
    // Port count, output type and parity rows are fixed here from these values, and the generated
    // code carries sizes as constants, so a change during a run would not reach them.
    for (int i = 0; i < kNumDecoderParams; ++i) bsSetSFcnParamTunable(block, i, 0);
    bsSetNumSampleTimes(block, 1);

    // The object is not used again. What matters is the block's error status, read straight after
    // it, so that the callback stops before using the settings.
    const VELSimCommon::dspParam blockLength(block, ProductPrefix::comm, kParamBlockLength,
                                             fragment::mapBlkBlockLength());
    if (errorPending(block)) return;

    if (!bsSetNumInputPorts(block, 1)) return;
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, kDouble);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);

    const DecoderSettings s = readDecoderSettings(block);
    // The optional ports close up when one is off. With both on there are three outputs and parity
    // is port 2; with parity alone there are two and it is port 1. This sum must agree with
    // parityPortIndex.
    if (!bsSetNumOutputPorts(block, 1 + (s.iterationOutput ? 1 : 0) + (s.parityOutput ? 1 : 0))) return;
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    realOutput(block, 0, s.doubleOutput ? kDouble : kBoolean);

    if (s.iterationOutput) {
        if (!bsSetOutputPortMatrixDimensions(block, kIterationPort, 1, 1)) return;
        realOutput(block, kIterationPort, kDouble);
    }
    if (s.parityOutput) {
        const int port = parityPortIndex(s);
        bsSetOutputPortFrameData(block, port, -1);
        // M is checked only when the parity output exists, since only that port takes its row
        // count from it here.
        const VELSimCommon::dspParam checks(block, ProductPrefix::comm, kParamParityChecks,
                                            fragment::mapBlkNumberOfParityChecks());
        if (errorPending(block)) return;
        bsSetOutputPortMatrixDimensions(block, port, parityRows(block), 1);
        realOutput(block, port, kDouble);
    }

    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kDecoderOptions);
    bsSetORVCG(block, true);
}
