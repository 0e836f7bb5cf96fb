// mdlCheckParameters: the shape and value checks of each field, then the
// consistency of the code (field degree, lengths, polynomial, puncture
// vector, exponent range). The first failure ends the checks.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "galois/code_checks.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/decoder_params.h"

namespace {

using VELSimCommon::dspParamCheckerID;
namespace fragment = dspshared::systemmessagefragment;

// Each failure names the parameter and the field: "Parameter 0 (N, codeword
// length): ...".
bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool fieldChecksPass(SysObjAdaptorSFun* block) {
    dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    if (!passes(checker, block, kParamCodewordLength, fragment::mapBlkCodewordLength()) ||
        !passes(checker, block, kParamMessageLength, fragment::mapBlkMessageLength()) ||
        !passes(checker, block, kParamExtensionField, fragment::mapBlkExtensionField()) ||
        !passes(checker, block, kParamCapability, fragment::mapBlkErrorCorrectingCapability()) ||
        !passes(checker, block, kParamPrimitivePoly, fragment::mapBlkPrimitivePolynomial())) {
        return false;
    }
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamPunctured, "Punctured") ||
        !VELSimCommon::dspIsCheckboxParamValid(block, kParamErasureInput, "Erasure input") ||
        !VELSimCommon::dspIsCheckboxParamValid(block, kParamErrorCountOutput, "Error-count output")) {
        return false;
    }
    if (!passes(checker, block, kParamCodeType, fragment::mapBlkCodeType())) return false;
    checker.setRelation(7);
    checker.setBound(0);
    return passes(checker, block, kParamPowerOfAlpha, fragment::mapBlkPowerOfAlpha()) &&
           passes(checker, block, kParamShortenedLength, fragment::mapBlkShortenedLength());
}

bool codeChecksPass(SysObjAdaptorSFun* block) {
    if (!checkExtensionFieldRange(block, kParamExtensionField)) return false;
    const CyclicCodeSettings code = readCodeSettings(block);
    if (!checkCodeLengths(block, code, kParamCapability, kParamShortenedLength) || !checkPrimitivePolynomial(block, code, kParamPrimitivePoly)) return false;
    // The puncture vector applies, and is checked, only when the code is punctured.
    if (readParam(block, kParamPunctured) != 0 && !checkPunctureVector(block, kParamPunctureVector, code)) {
        return false;
    }
    return checkExponentProducts(block, code,
                                 {kParamCodewordLength, kParamExtensionField, kParamCapability, kParamPowerOfAlpha,
                                  kParamShortenedLength});
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (fieldChecksPass(block)) codeChecksPass(block);
}
