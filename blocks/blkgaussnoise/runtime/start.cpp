// mdlStart: the shapes of the dialog values, the symbol period against the
// element period, and the record holding the output kernel;
// mdlInitializeConditions and mdlProcessParameters: "STDDEV".
#include <array>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "kernels/noise_kernels.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/noise_params.h"
#include "runtime/param_shapes.h"
#include "velshared/params.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// The user data: one word, the output kernel that mdlOutputs calls.
struct AwgnUserData {
    RecordKernel outputKernel;
};

// Indexed by 0 complex double, 1 complex single, 2 real double, 3 real single.
constexpr std::array<RecordKernel, 4> kOutputKernels = {addNoiseComplexDouble, addNoiseComplexSingle,
                                                        addNoiseRealDouble, addNoiseRealSingle};

// "symbol period 0.2, Ts 2, N 2, Ts/N 1"; for one value of several, "the
// 2nd value of parameter 6 is 0.2, Ts ...".
std::string symbolPeriodValues(bool scalar, int c, double symbol, double Ts, int N) {
    const std::string period = scalar ? "symbol period " + valueText(symbol)
                                      : "the " + ordinalText(c + 1) + " value of parameter " +
                                            std::to_string(kParamSymbolPeriod) + " is " + valueText(symbol);
    return period + ", Ts " + valueText(Ts) + ", N " + std::to_string(N) + ", Ts/N " + valueText(Ts / N);
}

// Modes 1 and 2: the element period, in single precision, may exceed the
// symbol period by at most the single-precision epsilon.
bool symbolPeriodFits(SysObjAdaptorSFun* block, int C, int N) {
    const VELSimCommon::dspParam period(block, VELSimCommon::ProductPrefix::comm, kParamSymbolPeriod,
                                        dspshared::systemmessagefragment::mapBlkSymbolPeriod());
    if (bsGetErrorStatus(block) != nullptr) return false;
    const double Ts = bsGetSampleTime(block, 0);
    const auto P = static_cast<float>(Ts / N);
    const bool scalar = period.isScalar();
    const int count = scalar ? 1 : C;
    for (int c = 0; c < count; ++c) {
        const double value = period.getRealValueAsDouble(c);
        if (P > static_cast<float>(value) + 1.1920929e-7f) {
            raiseErrorWithValues<comm::system::symPeriodSampTimeMismatch>(
                block, symbolPeriodValues(scalar, c, value, Ts, N),
                VELSimCommon::dspParamField(kParamSymbolPeriod,
                                            dspshared::systemmessagefragment::mapBlkSymbolPeriod()));
            return false;
        }
    }
    return true;
}

void computeStdDev(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isInputDouble(block, 0)) {
        computeStdDevDouble(nullptr, block);
    } else if (VELSimCommon::isInputSingle(block, 0)) {
        computeStdDevSingle(nullptr, block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int C = countNoiseChannels(block);
    const int N = samplesPerChannel(block);
    if (!paramShapesFit(block, C)) return;
    const int mode = readNoiseMode(block);
    if ((mode == kModeEbNo || mode == kModeEsNo) && bsGetSimMode(block) != 1 && !symbolPeriodFits(block, C, N)) return;
    // bnCalloc records memoryAllocationFailed itself when it gives null.
    auto* record = static_cast<AwgnUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(AwgnUserData)));
    if (record == nullptr) return;
    bsSetUserData(block, record);
    const bool complex = bsGetInputPortComplexSignal(block, 0) == 1;
    const bool single = VELSimCommon::isInputSingle(block, 0);
    record->outputKernel = kOutputKernels[(complex ? 0 : 2) + (single ? 1 : 0)];
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) { computeStdDev(block); }

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    if (!tunedShapesFit(block)) return;
    bsUpdateDlgParamAsRunTimeParam(block, kRtpSeed);
    if (bsGetErrorStatus(block) != nullptr) return;
    const int mode = readNoiseMode(block);
    if (mode <= kModeSnr) {
        bsUpdateDlgParamAsRunTimeParam(block, kRtpLevel);
        if (bsGetErrorStatus(block) != nullptr) return;
        bsUpdateDlgParamAsRunTimeParam(block, kRtpSignalPower);
    } else if (mode == kModeVariance) {
        bsUpdateDlgParamAsRunTimeParam(block, kRtpLevel);
    }
    if (bsGetErrorStatus(block) != nullptr) return;
    computeStdDev(block);
}
