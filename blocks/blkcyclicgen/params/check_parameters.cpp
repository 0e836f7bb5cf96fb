// mdlCheckParameters: the shape and value checks of each field, then the
// consistency of the code (code type, field degree, lengths, polynomial,
// generator polynomial, puncture vector). The first failure ends the checks.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "galois/code_checks.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/encoder_params.h"

namespace {

using VELSimCommon::dspParamCheckerID;
namespace fragment = dspshared::systemmessagefragment;

// Each failure names the field as the reference page does, with its
// position: "Parameter 7 (Puncture vector): ...".
bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool fieldChecksPass(SysObjAdaptorSFun* block) {
    dspParamCheckerID scalar = initNonNegativeRealScalarChecker(VELSimCommon::ProductPrefix::comm);
    scalar.setValueRule(1);
    if (!passes(scalar, block, kParamShortenedLength, fragment::mapBlkShortenedLength()) ||
        !passes(scalar, block, kParamCodeType, fragment::mapBlkCodeType())) {
        return false;
    }
    scalar.setRelation(5);
    scalar.setBound(0);
    if (!passes(scalar, block, kParamPrimitivePoly, fragment::mapBlkPrimitivePolynomial()) ||
        !passes(scalar, block, kParamMessageLength, fragment::mapBlkMessageLength()) ||
        !passes(scalar, block, kParamExtensionField, fragment::mapBlkExtensionField())) {
        return false;
    }
    scalar.setRelation(5);
    scalar.setBound(1);
    if (!passes(scalar, block, kParamCodewordLength, fragment::mapBlkCodewordLength())) return false;

    // The puncture vector is checked whether or not the code is punctured:
    // a non-empty vector of non-negative integers.
    dspParamCheckerID vector = initNonNegativeRealVectorChecker(VELSimCommon::ProductPrefix::comm);
    vector.setValueRule(1);
    if (!passes(vector, block, kParamGenerator, fragment::mapBlkGeneratorPolynomial()) ||
        !passes(vector, block, kParamPunctureVector, fragment::mapBlkPunctureVector())) {
        return false;
    }
    return VELSimCommon::dspIsCheckboxParamValid(block, kParamPunctured, "Punctured");
}

// Code type 1 (BCH) or 2 (Reed-Solomon): the others would skip every value check.
bool codeTypeKnown(SysObjAdaptorSFun* block) {
    dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBounds(kBchCode, kReedSolomonCode);
    return passes(checker, block, kParamCodeType, fragment::mapBlkCodeType());
}

// Exactly N - K coefficients below the leading one, each an element of GF(2^m).
bool generatorFits(SysObjAdaptorSFun* block, const CyclicCodeSettings& code) {
    const VELSimCommon::dspParam generator(block, kParamGenerator, "");
    if (generator.getNumberOfElements() != code.codewordLength - code.messageLength) {
        raiseParamError<comm::system::genPolyWrongLen>(block, kParamGenerator, fragment::mapBlkGeneratorPolynomial(),
                                                       code.codewordLength - code.messageLength,
                                                       std::int64_t{generator.getNumberOfElements()});
        return false;
    }
    const double largest = static_cast<double>((int64_t{1} << code.extensionField) - 1);
    for (int i = 0; i < generator.getNumberOfElements(); ++i) {
        if (generator.getRealValueAsDouble(i) > largest) {
            raiseParamError<comm::system::genPolyNotInField>(block, kParamGenerator,
                                                             fragment::mapBlkGeneratorPolynomial(),
                                                             static_cast<std::int64_t>(largest));
            return false;
        }
    }
    return true;
}

bool codeChecksPass(SysObjAdaptorSFun* block) {
    if (!codeTypeKnown(block) || !checkExtensionFieldRange(block, kParamExtensionField)) return false;
    const CyclicCodeSettings code = readCodeSettings(block);
    if (!checkCodeLengths(block, code, -1, kParamShortenedLength) || !checkPrimitivePolynomial(block, code, kParamPrimitivePoly)) return false;
    if (!generatorFits(block, code)) return false;
    return readInt64Param6(block) == 0 || checkPunctureVectorEntries(block, kParamPunctureVector, code);
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (fieldChecksPass(block)) codeChecksPass(block);
}
