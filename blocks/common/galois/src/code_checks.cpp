/*
 * Tests the dialog values of a cyclic code, and each check reports the first rule it finds broken
 * on the block and returns false so that the caller can stop. Order matters: the degree m must
 * have passed its range check before the length, polynomial and exponent checks, which shift by
 * it. The two puncture checks share a helper that tests length and entries and counts the zeros;
 * only one of them goes on to compare that count with the capability.
 */
#include "galois/code_checks.h"

#include <string>

#include "callbackbridge/bs.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "galois/PrimitivePolynomial.h"
#include "galois/publishGFTables.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "velshared/velshared.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

// The first value that no longer fits a signed 32-bit integer, so the products are compared with a
// strict less-than.
constexpr int64_t kExponentLimit = int64_t{1} << 31;

// Returns false so that a check can report and leave in one statement; Message cannot be deduced
// and is named at each call.
template <class Message, class... Args>
bool reject(SysObjAdaptorSFun* block, Args&&... args) {
    VELSimCommon::dspError(block, Message(std::forward<Args>(args)...));
    return false;
}

}  // namespace

// The bounds are the degrees for which the tables are built, so a degree that passes here also
// gets its tables.
bool checkExtensionFieldRange(SysObjAdaptorSFun* block, int index) {
    VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBounds(kGaloisMinDegree, kGaloisMaxDegree);
    return checker.check(block, index, dspshared::systemmessagefragment::mapBlkExtensionField(),
                         VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool checkCodeLengths(SysObjAdaptorSFun* block, const CyclicCodeSettings& code, int capabilityIndex,
                      int shortenedIndex) {
    namespace fragment = dspshared::systemmessagefragment;
    constexpr int kCodewordLengthIndex = 0;
    constexpr int kMessageLengthIndex = 1;
    constexpr int kExtensionFieldIndex = 2;
    const int64_t n = code.codewordLength;
    const int64_t k = code.messageLength;
    // Tested first, so that the parity length n - k is at least 1 in the next test.
    if (k >= n) {
        return reject<comm::system::msgLenNotLessThanCdWrdLen>(
            block, VELSimCommon::dspParamField(kMessageLengthIndex, fragment::mapBlkMessageLength()), n, k);
    }
    // With N = 15 and K = 11 there are 4 parity symbols: t = 2 passes, t = 3 needs 6 and fails. A
    // code without a capability passes 0 and cannot fail here, so its index of -1 is never used
    // for a message.
    if (2 * code.capability > n - k) {
        return reject<comm::system::corrCapGTHalfParityLen>(
            block, VELSimCommon::dspParamField(capabilityIndex, fragment::mapBlkErrorCorrectingCapability()),
            2 * code.capability, n - k);
    }
    // For m = 4 the limit is 15: N = 12 with S = 3 just fits, S = 4 does not.
    const int64_t fieldSize = (int64_t{1} << code.extensionField) - 1;
    if (n + code.shortenedLength > fieldSize) {
        // The rule joins N and S: the message names both.
        raiseErrorWithValues<comm::system::cdWrdLenPlusShortGTFieldSize>(
            block, paramValuesText(block, {kCodewordLengthIndex, shortenedIndex, kExtensionFieldIndex}),
            VELSimCommon::dspParamField(kCodewordLengthIndex, fragment::mapBlkCodewordLength()) + " plus " +
                VELSimCommon::dspParamField(shortenedIndex, fragment::mapBlkShortenedLength()),
            n + code.shortenedLength, fieldSize);
        return false;
    }
    return true;
}

bool checkPrimitivePolynomial(SysObjAdaptorSFun* block, const CyclicCodeSettings& code, int index) {
    const int64_t p = code.primitivePoly;
    const int64_t m = code.extensionField;
    // Degree exactly m: bit m set, no higher bit.
    const bool degreeM = p >> m == 1;
    // The degree has to be tested separately because the primitivity test sees only the low m
    // bits. For m = 4, p = 19 passes, while 35 has the same low bits and is stopped only by its
    // shift result of 2. A p of degree m is below 2^17 here, so the casts lose nothing.
    if (degreeM && isPrimitivePolynomial(static_cast<int32_t>(m), static_cast<int32_t>(p))) return true;
    raiseErrorWithValues<comm::system::primPolyNotPrimitive>(
        block, paramValueText(block, index) + ", m = " + std::to_string(m),
        VELSimCommon::dspParamField(index, dspshared::systemmessagefragment::mapBlkPrimitivePolynomial()));
    return false;
}

namespace {

// The number of zero entries, or -1 after reporting a wrong length or entry.
int64_t puncturesOf(SysObjAdaptorSFun* block, int index, const CyclicCodeSettings& code) {
    const VELSimCommon::dspParam vector(block, VELSimCommon::ProductPrefix::comm, index,
                                        fragment::mapBlkPunctureVector());
    // With K not below N the expected length is 0 rather than negative, as the helper does not
    // rely on the length check having run.
    const int64_t parity = code.messageLength < code.codewordLength ? code.codewordLength - code.messageLength : 0;
    if (vector.getNumberOfElements() != parity) {
        raiseParamError<comm::system::puncVecWrongLen>(block, index, fragment::mapBlkPunctureVector(), parity,
                                                       int64_t{vector.getNumberOfElements()});
        return -1;
    }
    int64_t zeros = 0;
    for (int i = 0; i < vector.getNumberOfElements(); ++i) {
        const double v = vector.getRealValueAsDouble(i);
        // A NaN entry differs from both 0 and 1 and is rejected too.
        if (vector.isComplex() || (v != 0.0 && v != 1.0)) {
            raiseParamError<comm::system::puncVecWrongTypeOrVals>(block, index, fragment::mapBlkPunctureVector());
            return -1;
        }
        if (v == 0.0) ++zeros;
    }
    return zeros;
}

}  // namespace

bool checkPunctureVectorEntries(SysObjAdaptorSFun* block, int index, const CyclicCodeSettings& code) {
    // A count of 0 is a valid vector that punctures nothing; only -1 means failure, already
    // reported.
    return puncturesOf(block, index, code) >= 0;
}

bool checkPunctureVector(SysObjAdaptorSFun* block, int index, const CyclicCodeSettings& code) {
    const int64_t zeros = puncturesOf(block, index, code);
    if (zeros < 0) return false;
    // With t = 1 two zeros are accepted and a third is rejected, even when the parity part is
    // longer.
    if (zeros > 2 * code.capability) {
        raiseParamError<comm::system::puncVecTooManyPunctures>(block, index, fragment::mapBlkPunctureVector(),
                                                               2 * code.capability, zeros);
        return false;
    }
    return true;
}

bool checkExponentProducts(SysObjAdaptorSFun* block, const CyclicCodeSettings& code,
                           const CyclicCodeParamIndices& indices) {
    // Every factor is below 2^32 here (b and t saturate at int32 when read),
    // so neither product overflows 64 bits.
    const int64_t lastRoot = code.powerOfAlpha + 2 * code.capability;
    const int64_t fullLength = code.codewordLength + code.shortenedLength;
    const int64_t order = (int64_t{1} << code.extensionField) - 1;
    // For b = 1, t = 2, N = 15, S = 0 and m = 4, lastRoot is 5 and the products are 4 * 14 = 56
    // and 14 * 5 = 70. For m = 16 the second product allows lastRoot up to 32769, which gives
    // 2147483646.
    const int64_t rootProduct = (lastRoot - 1) * (fullLength - 1);
    const int64_t fieldProduct = (order - 1) * lastRoot;
    if (rootProduct < kExponentLimit && fieldProduct < kExponentLimit) return true;
    using VELSimCommon::dspParamField;
    const int all[] = {indices.codewordLength, indices.extensionField, indices.capability, indices.powerOfAlpha,
                       indices.shortenedLength};
    std::string values;
    // The values are joined in the same order as the parameter names below, so a reader can pair
    // them.
    for (const int index : all) values += (values.empty() ? "" : ", ") + paramValueText(block, index);
    raiseErrorWithValues<comm::system::expProductTooLarge>(
        block, values,
        dspParamField(indices.codewordLength, fragment::mapBlkCodewordLength()) + ", " +
            dspParamField(indices.extensionField, fragment::mapBlkExtensionField()) + ", " +
            dspParamField(indices.capability, fragment::mapBlkErrorCorrectingCapability()) + ", " +
            dspParamField(indices.powerOfAlpha, fragment::mapBlkPowerOfAlpha()) + " and " +
            dspParamField(indices.shortenedLength, fragment::mapBlkShortenedLength()),
        rootProduct, fieldProduct);
    return false;
}
