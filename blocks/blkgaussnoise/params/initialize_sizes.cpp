// mdlInitializeSizes: ten parameters (tunable by mode), three inputs
// (signal, noise, variance) and one output; mdlInitializeSampleTimes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/noise_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumNoiseParams)) return;
    bsSetNumSampleTimes(block, 1);
    if (!bsSetNumInputPorts(block, 3)) return;
    for (int port = 0; port < 3; ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortDirectFeedThrough(block, port, 1);
        bsSetInputPortRequiredContiguous(block, port, 1);
        bsSetInputPortOptimOpts(block, port, 1);
    }
    bsSetInputPortComplexSignal(block, 0, -1);
    bsSetInputPortComplexSignal(block, 1, -1);
    bsSetInputPortComplexSignal(block, 2, 0);
    for (int port = 0; port < 3; ++port) bsSetInputPortFrameData(block, port, -1);

    if (!bsSetNumOutputPorts(block, 1)) return;
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, -1);
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 1);

    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetOptions(block, kNoiseOptions);

    for (int i = 0; i < kNumNoiseParams; ++i) bsSetSFcnParamTunable(block, i, 0);
    // The mode's level (Eb/No, Es/No, SNR or variance), the signal power in
    // the decibel modes, and the seed.
    const int mode = readNoiseMode(block);
    const int levels[] = {kParamEbNo, kParamEsNo, kParamSnr, kParamVariance};
    if (mode >= kModeEbNo && mode <= kModeVariance) bsSetSFcnParamTunable(block, levels[mode - 1], 1);
    if (mode >= kModeEbNo && mode <= kModeSnr) bsSetSFcnParamTunable(block, kParamSignalPower, 1);
    bsSetSFcnParamTunable(block, kParamSeed, 1);
    // The variance input is read in mode 5 only.
    bsSetInputPortUnread(block, 2, mode != kModeVarianceInput);
    bsSetORVCG(block, true);
}

// One inherited sample time, offset 1.0, inheritance rule 2.
FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    bsSetSampleTime(block, 0, -1.0);
    bsSetOffsetTime(block, 0, 1.0);
    bsSetModelReferenceSampleTimeInheritanceRule(block, 2);
}
