// mdlCheckParameters: a fixed list of checks, stopping at the first failure.
// Beyond the shape of each field it requires what the run time relies on:
// real and imaginary parts of equal length, a dialog channel of whole
// symbols, preamble and postamble entries that are constellation indices,
// and a traceback depth and samples per symbol whose tables and frames stay
// within bounds.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "messages/comm_system.h"
#include "params/mlse_callbacks.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

template <class Field>
bool reports(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index, const Field& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool passesSilently(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                    const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

// Element count of a dialog parameter (the checks before have made it a
// non-empty real vector).
std::int64_t elementCount(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const dspParam param(block, kComm, index, field);
    return param.getNumberOfElements();
}

// Every entry of a preamble or postamble is below M.
bool entriesBelow(SysObjAdaptorSFun* block, int index, const char* name, std::int64_t m) {
    const dspParam param(block, index, name);
    const int n = param.getNumberOfElements();
    for (int i = 0; i < n; ++i) {
        if (!(param.getRealValueAsDouble(i) < static_cast<double>(m))) {
            return false;
        }
    }
    return true;
}

// A known symbol sequence (preamble or postamble): non-negative integers
// below M, else the block's own message, naming the parameter with M - 1.
template <class Message>
bool symbolSequencePasses(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index, const char* name,
                          std::int64_t m) {
    if (!checker.check(block, index, std::string(name), VELSimCommon::PARAM_ERROR_SILENT, 0) ||
        !entriesBelow(block, index, name, m)) {
        raiseParamError<Message>(block, index, std::string(name), m - 1);
        return false;
    }
    return true;
}

bool dialogChannelPasses(const dspParamCheckerID& vector, SysObjAdaptorSFun* block) {
    if (!reports(vector, block, kParamChannelReal, fragment::mapBlkChannelCoefficientsReal()) ||
        !reports(vector, block, kParamChannelImag, fragment::mapBlkChannelCoefficientsImag())) {
        return false;
    }
    const std::int64_t real = elementCount(block, kParamChannelReal, fragment::mapBlkChannelCoefficientsReal());
    const std::int64_t imag = elementCount(block, kParamChannelImag, fragment::mapBlkChannelCoefficientsImag());
    if (real != imag) {
        VELSimCommon::dspError(block, comm::system::chanReImLenMismatch(
                                          VELSimCommon::dspParamField(kParamChannelImag,
                                                                      fragment::mapBlkChannelCoefficientsImag()),
                                          real, imag));
        return false;
    }
    return true;
}

// The equalizer's rule for its constellation, as its refusal states it.
constexpr const char* kOnePointAtLeast = "at least one point";

// The checker's own message for the values (NaN, Inf, another class than
// double), the block's for a shape or a complexity that breaks its rule.
bool constellationPasses(const dspParamCheckerID& vector, SysObjAdaptorSFun* block) {
    dspParamCheckerID values = vector;
    values.dimsRuleIsSet = false;
    values.complexityRuleIsSet = false;
    if (!reports(values, block, kParamConstellationReal, fragment::mapBlkSignalConstellationReal())) {
        return false;
    }
    if (!passesSilently(vector, block, kParamConstellationReal, fragment::mapBlkSignalConstellationReal())) {
        raiseParamError<comm::system::sigConstWrongSize>(block, kParamConstellationReal,
                                                         fragment::mapBlkSignalConstellationReal(),
                                                         std::string(kOnePointAtLeast));
        return false;
    }
    if (!reports(vector, block, kParamConstellationImag, fragment::mapBlkSignalConstellationImag())) {
        return false;
    }
    if (elementCount(block, kParamConstellationReal, fragment::mapBlkSignalConstellationReal()) !=
        elementCount(block, kParamConstellationImag, fragment::mapBlkSignalConstellationImag())) {
        raiseParamError<comm::system::sigConstWrongSize>(block, kParamConstellationImag,
                                                         fragment::mapBlkSignalConstellationImag(),
                                                         std::string(kOnePointAtLeast));
        return false;
    }
    return true;
}

// The traceback depth sizes the survivor tables.
bool tracebackDepthFits(SysObjAdaptorSFun* block) {
    if (tracebackDepth(block) > kMaxTracebackDepth) {
        VELSimCommon::dspError(
            block,
            comm::system::trellisMemoryTooLarge(
                VELSimCommon::dspParamField(kParamTracebackDepth, kNameTracebackDepth)),
            paramValueText(block, kParamTracebackDepth) + ", at most " + std::to_string(kMaxTracebackDepth));
        return false;
    }
    return true;
}

std::string samplesPerSymbolName() {
    return VELSimCommon::dspParamField(kParamSamplesPerSymbol, fragment::mapBlkSamplesPerInputSymbol());
}

// Samples per symbol size every frame: sps itself, a dialog channel of whole
// symbols (at least one), and in mode 2 the shortest frame,
// sps x (D + preamble length).
bool samplesPerSymbolFit(SysObjAdaptorSFun* block) {
    const std::int64_t sps = samplesPerSymbol(block);
    if (sps > kMaxSamplesPerSymbol) {
        raiseErrorWithValues<comm::system::sizeAboveBlockLimit>(
            block, paramValueText(block, kParamSamplesPerSymbol), samplesPerSymbolName(), kMaxSamplesPerSymbol);
        return false;
    }
    if (!channelFromPort(block)) {
        const std::int64_t taps = elementCount(block, kParamChannelReal, fragment::mapBlkChannelCoefficientsReal());
        if (taps < sps || taps % sps != 0) {
            raiseParamError<comm::system::lenChanNotMultSampsPerSym>(block, kParamChannelReal,
                                                                     fragment::mapBlkChannelCoefficientsReal(), sps,
                                                                     taps);
            return false;
        }
    }
    std::int64_t preLen = 0;
    if (!readPreambleLength(block, preLen)) {
        return false;
    }
    const std::int64_t shortestFrame = sps * (tracebackDepth(block) + preLen);
    if (!continuousMode(block) && shortestFrame > std::numeric_limits<std::int32_t>::max()) {
        raiseErrorWithValues<comm::system::frameSizeTooLarge>(
            block, samplesPerSymbolName() + " x (" +
                       VELSimCommon::dspParamField(kParamTracebackDepth, kNameTracebackDepth) + " + the length of " +
                       VELSimCommon::dspParamField(kParamPreamble, kNamePreambleSymbols) +
                       "), the shortest frame: " +
                       paramValuesText(block, {kParamSamplesPerSymbol, kParamTracebackDepth}) + ", preamble length " +
                       std::to_string(preLen) + ", " + std::to_string(shortestFrame) + " samples, at most " +
                       std::to_string(std::numeric_limits<std::int32_t>::max()));
        return false;
    }
    return true;
}

bool checkAll(SysObjAdaptorSFun* block) {
    using namespace VELSimCommon;
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(kComm);   // A
    const dspParamCheckerID symbols = initNonNegativeIntegerVectorChecker(kComm);  // B
    const dspParamCheckerID vector = initRealVectorChecker(kComm);               // C

    if (!dspIsPopupParamValid(block, kParamChannelSource, 1, 2, "Channel source")) {
        return false;
    }
    if (!channelFromPort(block) && !dialogChannelPasses(vector, block)) {
        return false;
    }
    if (!constellationPasses(vector, block)) {
        return false;
    }
    const std::int64_t m = elementCount(block, kParamConstellationReal, fragment::mapBlkSignalConstellationReal());
    if (!reports(positive, block, kParamTracebackDepth, kNameTracebackDepth) ||
        !tracebackDepthFits(block)) {
        return false;
    }
    if (!dspIsPopupParamValid(block, kParamOperationMode, 1, 2, "Operation mode") ||
        !dspIsCheckboxParamValid(block, kParamPreambleOn, fragment::mapBlkPreamble())) {
        return false;
    }
    if (usePreamble(block) &&
        !symbolSequencePasses<comm::system::preambleWrong>(symbols, block, kParamPreamble, kNamePreambleSymbols, m)) {
        return false;
    }
    if (!dspIsCheckboxParamValid(block, kParamPostambleOn, fragment::mapBlkPostamble())) {
        return false;
    }
    if (usePostamble(block) &&
        !symbolSequencePasses<comm::system::postambleWrong>(symbols, block, kParamPostamble, kNamePostambleSymbols,
                                                            m)) {
        return false;
    }
    if (!reports(positive, block, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerInputSymbol()) ||
        !samplesPerSymbolFit(block)) {
        return false;
    }
    return dspIsCheckboxParamValid(block, kParamResetPortOn, "Reset input");
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkAll(block);
}
