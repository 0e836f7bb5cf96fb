/*
 * Turns the raw dialog parameters into the values the rest of the block works with: the scale
 * applied to the input, the output type and the type of the scale factor. Reads go through
 * pamParamField, so a parameter's index also selects the name used for it in messages. The scale
 * is derived anew on each call from the current dialog values, and isUnitScale then decides
 * whether a multiplication, its run-time parameter and its types exist at all. Callers in
 * different phases rely on getting the same answer to that question.
 */
#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "libzab/zab.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/type_rules.h"
#include "params/pam_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/wordlength.h"

namespace frag = dspshared::systemmessagefragment;
using namespace VELSimCommon;

resource_core::BaseMsgID pamParamField(int index) {
    switch (index) {
        case kParamM: return frag::mapBlkM();
        case kParamOutputForm: return frag::mapBlkOutputType();
        case kParamMapping: return frag::mapBlkMapping();
        case kParamNormalization: return frag::mapBlkNormalization();
        case kParamMinDistance: return frag::mapBlkMinimumDistance();
        case kParamAveragePower: return frag::mapBlkAveragePower();
        case kParamPeakPower: return frag::mapBlkPeakPower();
        case kParamOutputTypeBits: return frag::mapBlkOutputDataTypeBitMode();
        case kParamOutputTypeInteger: return frag::mapBlkOutputDataTypeIntegerMode();
        case kParamDenormMode: return frag::mapBlkFixedpointDenormalizationDataTypeMode();
        case kParamDenormWordLength: return frag::mapBlkFixedpointDenormalizationWordLength();
        case kParamProductMode: return frag::mapBlkFixedpointProductOutputDataTypeMode();
        case kParamProductWordLength: return frag::mapBlkFixedpointProductOutputWordLength();
        case kParamProductRounding: return frag::mapBlkFixedpointProductOutputRoundingMode();
        case kParamProductOverflow: return frag::mapBlkFixedpointProductOutputOverflowMode();
        case kParamSumMode: return frag::mapBlkFixedpointSumDataTypeMode();
        // Index 16 lands here, and so would an index outside the enumeration.
        default: return frag::mapBlkFixedpointSumWordLength();
    }
}

namespace {

constexpr double kUnitTolerance = 1.1920928955078125e-7;  // 2^-23

}  // namespace

double getPamRealParam(SysObjAdaptorSFun* block, int index) {
    const dspParam view(block, ProductPrefix::comm, index, pamParamField(index));
    return view.getRealValueAsDouble(0);
}

int getPamIntParam(SysObjAdaptorSFun* block, int index) {
    return readTruncatedParam(block, index, pamParamField(index));
}

int getMParam(SysObjAdaptorSFun* block) {
    return readMParam(block, kParamM);
}

int getNormalizationParam(SysObjAdaptorSFun* block) {
    return getPamIntParam(block, kParamNormalization);
}

bool isBitOutput(SysObjAdaptorSFun* block) {
    return getOutputTypeParam(block) == 1;
}

bool isGrayMapping(SysObjAdaptorSFun* block) {
    return isMappingSecondChoice(block);
}

// The argument array belongs to this function and is destroyed right after the call. The result
// array is also destroyed here, after its value has been copied out.
double hostSqrt(double x) {
    yxArray_tag* argument = yxCreateDoubleScalar(x);
    yxArray_tag* result = nullptr;
    const int status = zabCallCORVAN(1, &result, 1, &argument, "sqrt");
    yxDestroyArray(argument);
    // The local root is the default, replaced only when the call succeeds with a non-empty double
    // array.
    double value = std::sqrt(x);
    if (status == 0 && result != nullptr && yxIsDouble(result) && !yxIsEmpty(result)) {
        value = yxGetRealElementAsDouble(result, 0);
    }
    // Tested apart from the status, so an array returned in a form not used above is still
    // released.
    if (result != nullptr) {
        yxDestroyArray(result);
    }
    return value;
}

// All three level parameters are read whatever the method, though only one enters the result. M =
// 4 shows the methods agreeing: a distance of 2, an average power of 5 (sqrt(5 * 12 / 15) = 2) and
// a peak power of 9 (3 * 2 / 3 = 2) each give d = 2 and a scale of 1.
double getPAMScaleFactor(SysObjAdaptorSFun* block) {
    const double minDistance = getPamRealParam(block, kParamMinDistance);
    const double averagePower = getPamRealParam(block, kParamAveragePower);
    const double peakPower = getPamRealParam(block, kParamPeakPower);
    const double M = static_cast<double>(getMParam(block));
    double d = 2.0;
    switch (getNormalizationParam(block)) {
        case 1:
            d = minDistance;
            break;
        case 2:
            // M = 65536 already makes M * M equal to 2^32, beyond a 32-bit int.
            d = hostSqrt(averagePower * 12.0 / (M * M - 1.0));  // in double: no overflow for large M
            break;
        case 3:
            d = hostSqrt(peakPower) * 2.0 / (M - 1.0);
            break;
        default:
            break;
    }
    return 2.0 / d;
}

bool isUnitScale(double scale) {
    return scale >= 1.0 - kUnitTolerance && scale <= 1.0 + kUnitTolerance;
}

int getPAMOutputDataTypeId(SysObjAdaptorSFun* block) {
    // The two output forms have separate popups with different ranges, so the popup value has
    // meaning only together with its index.
    const int index = isBitOutput(block) ? kParamOutputTypeBits : kParamOutputTypeInteger;
    const int popup = getPamIntParam(block, index);
    const int id = getOutputDataTypeIdFromPopup(block, index, popup, getMinOutputWordLength(block),
                                                outputDataTypeField(isBitOutput(block)));
    // An id of -1 is handed back as it is, before the override is considered, so an override
    // cannot replace it with another type.
    if (id == -1 || getDTOverrideFlag(block) == DSP_DT_OVERRIDE_OFF) {
        return id;
    }
    return getOverrideOutputDataTypeId(block);
}

int getDenormFactorDataTypeId(SysObjAdaptorSFun* block, double scale) {
    const int inputType = sysobj::bsGetInputPortDataType(block, 0);
    // Without a multiplication the factor needs no type of its own, and the denormalization
    // parameters are not read.
    if (isInputFloat(block, 0) || isUnitScale(scale)) {
        return inputType;
    }
    const int wordLength = getPamIntParam(block, kParamDenormMode) == 1 ? dspGetInputPortWordLength(block, 0)
                                                                         : getPamIntParam(block, kParamDenormWordLength);
    // The fraction length follows from the value of the scale, so a change of M or of the
    // normalization can change this type even when the word length stays the same.
    const int fracLength = dspComputeBestPrecFracLength(scale, wordLength, 1);
    return dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}
