/*
 * Builds the attribute records that describe the filter's values to fixed-point arithmetic, by two
 * routes. Values with a host data type (ports, run-time parameters, work vectors) and the
 * multiplicand pass a type id and complexity to makeFilterDataAttributes, which adds modes and
 * lengths and calls the foundation's builder. Accumulators, tap sums and section values have no
 * such id, so workingValue fills their fields from the dialog's lengths. When input 0 is floating,
 * workingValue turns to the first route instead. Nothing is kept between calls: each one reads the
 * dialog and the host anew.
 */
#include "diffeq/filter_attributes.h"

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/data_attributes.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using VELDSPFixpt::DSPDataAttributesFields;
using VELDSPFixpt::DSPDataAttributesHandle;

namespace {

// In the numbering of getOverflowMode, which is the popup value minus 1, so 0 equals popup value
// 1.
constexpr int kDefaultOverflow = 0;
// In the numbering of getRoundingMode, not of the popup: 3 is floor, the code that function also
// falls back to.
constexpr int kDefaultRounding = 3;
constexpr int kOverrideOff = 2;

// The format of a working value and of the products and accumulations it
// takes part in.
struct Format {
    // Both start at 0, and a word length of 0 means that there is no format.
    int wordLength = 0;
    int fracLength = 0;
};

// One product format for the whole filter. Where numerator and denominator differ in fraction
// length, makeNumDenAccumulatorAttributes asks the pair getter instead.
Format productFormat(SysObjAdaptorSFun* block) {
    Format f;
    getProductOutputWordFracLengths(block, &f.wordLength, &f.fracLength);
    return f;
}

Format accumulatorFormat(SysObjAdaptorSFun* block) {
    Format f;
    getAccumulatorWordFracLengths(block, &f.wordLength, &f.fracLength);
    return f;
}

// A working value: signed, the dialog's modes, override 2. With a floating
// input 0 it is a value of that floating type instead.
DSPDataAttributesHandle workingValue(SysObjAdaptorSFun* block, Format own, Format prod, Format accum,
                                     bool isComplex, const char* label) {
    // This test must come before the fields are filled: they would describe a fixed-point value,
    // while a floating filter has to keep computing in input 0's type. The three formats passed in
    // are ignored on this branch.
    if (VELSimCommon::isInputFloat(block, 0)) {
        return makeFilterDataAttributes(block, sysobj::bsGetInputPortDataType(block, 0), isComplex, label, 0, 0, 0, 0,
                                        "Product output", "Accumulator", kDefaultOverflow, kDefaultRounding,
                                        kOverrideOff);
    }
    DSPDataAttributesFields fields;
    // The cast to unsigned needs a length of 0 or more; -1 would turn into 4294967295. Fraction
    // lengths stay signed, since they may be negative.
    fields.wordLength = static_cast<std::uint32_t>(own.wordLength);
    fields.fracLength = own.fracLength;
    fields.prodWordLength = static_cast<std::uint32_t>(prod.wordLength);
    fields.prodFracLength = prod.fracLength;
    fields.accumWordLength = static_cast<std::uint32_t>(accum.wordLength);
    fields.accumFracLength = accum.fracLength;
    fields.block = block;
    // The getters' codes are cast straight to the enumerations, so their numbering has to stay in
    // step with the enumerators.
    fields.overflow = static_cast<fxpModeOverflow_tag>(getOverflowMode(block));
    fields.rounding = static_cast<fxpModeRounding_tag>(getRoundingMode(block));
    fields.isComplex = isComplex;
    // Signed whatever input 0 is: an unsigned input still gets signed accumulators, tap sums and
    // section values.
    fields.isSigned = true;
    fields.label = label;
    fields.prodLabel = "Product output";
    fields.accumLabel = "Accumulator";
    fields.override = VELSimCommon::DT_OVERRIDE_OFF;
    return DSPDataAttributesHandle(fields);
}

}  // namespace

DSPDataAttributesHandle makeFilterDataAttributes(SysObjAdaptorSFun* block, int dataTypeId, bool isComplex,
                                                 const char* label, int prodWordLength, int prodFracLength,
                                                 int accumWordLength, int accumFracLength, const char* prodLabel,
                                                 const char* accumLabel, int defaultOverflow, int defaultRounding,
                                                 int override) {
    // Modes and lengths go by two separate tests. A type id of 2 or more that isDataTypeFixpt
    // rejects gets the caller's default modes and still the dialog's product and accumulator
    // lengths.
    const bool fixpt = VELSimCommon::isDataTypeFixpt(block, dataTypeId);
    const int overflow = fixpt ? getOverflowMode(block) : defaultOverflow;
    const int rounding = fixpt ? getRoundingMode(block) : defaultRounding;
    if (dataTypeId >= 2) {
        // Word length 0 is the marker for "not given", and the getter then replaces both lengths.
        // With 40 and 30 in the dialog, a caller's 0 and 10 become 40 and 30, while 32 and 10 stay
        // as they are. The parameters are local copies, so the caller's values do not change.
        if (accumWordLength == 0) {
            getAccumulatorWordFracLengths(block, &accumWordLength, &accumFracLength);
        }
        if (prodWordLength == 0) {
            getProductOutputWordFracLengths(block, &prodWordLength, &prodFracLength);
        }
    }
    // The call below passes the accumulator lengths ahead of the product lengths, the reverse of
    // this function's own parameter order. All four are plain ints, so a swap would compile
    // unnoticed.
    int typeId = dataTypeId;
    unsigned char complex = isComplex ? 1 : 0;
    // The foundation's builder zeroes the lengths of double and single types
    // and names their storage.
    return makeDataAttributesHandle(block, typeId, complex, label, accumWordLength, accumFracLength, prodWordLength,
                                    prodFracLength, prodLabel, accumLabel, static_cast<fxpModeOverflow_tag>(overflow),
                                    static_cast<fxpModeRounding_tag>(rounding),
                                    static_cast<VELSimCommon::overrideDType>(override));
}

// Unlike the output, run-time parameter and work vector versions, this one has no override
// argument and passes kOverrideOff itself.
DSPDataAttributesHandle makeFilterInputAttributes(SysObjAdaptorSFun* block, int port, const char* label,
                                                  int prodWordLength, int prodFracLength, int accumWordLength,
                                                  int accumFracLength, const char* prodLabel, const char* accumLabel,
                                                  int defaultOverflow, int defaultRounding) {
    return makeFilterDataAttributes(block, sysobj::bsGetInputPortDataType(block, port),
                                    VELSimCommon::isInputComplex(block, port), label, prodWordLength, prodFracLength,
                                    accumWordLength, accumFracLength, prodLabel, accumLabel, defaultOverflow,
                                    defaultRounding, kOverrideOff);
}

DSPDataAttributesHandle makeFilterOutputAttributes(SysObjAdaptorSFun* block, int port, const char* label,
                                                   int prodWordLength, int prodFracLength, int accumWordLength,
                                                   int accumFracLength, const char* prodLabel, const char* accumLabel,
                                                   int defaultOverflow, int defaultRounding, int override) {
    return makeFilterDataAttributes(block, sysobj::bsGetOutputPortDataType(block, port),
                                    VELSimCommon::isOutputComplex(block, port), label, prodWordLength, prodFracLength,
                                    accumWordLength, accumFracLength, prodLabel, accumLabel, defaultOverflow,
                                    defaultRounding, override);
}

// rtpIndex counts run-time parameters; it is not one of the dialog indices in param_indices.h.
DSPDataAttributesHandle makeFilterRtpAttributes(SysObjAdaptorSFun* block, int rtpIndex, const char* label,
                                                int prodWordLength, int prodFracLength, int accumWordLength,
                                                int accumFracLength, const char* prodLabel, const char* accumLabel,
                                                int defaultOverflow, int defaultRounding, int override) {
    return makeFilterDataAttributes(block, VELSimCommon::GetRTPDTypeId(block, rtpIndex),
                                    VELSimCommon::GetRTPIsComplex(block, rtpIndex), label, prodWordLength,
                                    prodFracLength, accumWordLength, accumFracLength, prodLabel, accumLabel,
                                    defaultOverflow, defaultRounding, override);
}

DSPDataAttributesHandle makeFilterDWorkAttributes(SysObjAdaptorSFun* block, int dworkIndex, const char* label,
                                                  int prodWordLength, int prodFracLength, int accumWordLength,
                                                  int accumFracLength, const char* prodLabel, const char* accumLabel,
                                                  int defaultOverflow, int defaultRounding, int override) {
    // The host reports complexity as an integer code, and only 1 counts as complex; any other code
    // gives a real record.
    return makeFilterDataAttributes(block, sysobj::bsGetDWorkDataType(block, dworkIndex),
                                    sysobj::bsGetDWorkComplexSignal(block, dworkIndex) == 1, label, prodWordLength,
                                    prodFracLength, accumWordLength, accumFracLength, prodLabel, accumLabel,
                                    defaultOverflow, defaultRounding, override);
}

DSPDataAttributesHandle makeAccumulatorAttributes(SysObjAdaptorSFun* block, int isComplex) {
    const Format accum = accumulatorFormat(block);
    // The accumulator format is passed twice: as the value's own format and as the format of
    // accumulations it takes part in. Only isComplex equal to 1 gives a complex record, so another
    // nonzero value would not do.
    return workingValue(block, accum, productFormat(block), accum, isComplex == 1, "Accumulator");
}

DSPDataAttributesHandle makeNumDenAccumulatorAttributes(SysObjAdaptorSFun* block, int isDenominator,
                                                        int isComplex) {
    // Word lengths are common to both sides and only the fraction length is chosen. With word
    // length 40, numerator 30 and denominator 28, a nonzero isDenominator gives 40 and 28. The
    // product format is picked the same way, so the two always describe the same side.
    Format accum;
    int accumNum = 0;
    int accumDen = 0;
    getAccumulatorNumDenFracLengths(block, &accum.wordLength, &accumNum, &accumDen);
    accum.fracLength = isDenominator ? accumDen : accumNum;
    Format prod;
    int prodNum = 0;
    int prodDen = 0;
    getProductOutputNumDenFracLengths(block, &prod.wordLength, &prodNum, &prodDen);
    prod.fracLength = isDenominator ? prodDen : prodNum;
    return workingValue(block, accum, prod, accum, isComplex == 1, "Accumulator");
}

DSPDataAttributesHandle makeTapSumAttributes(SysObjAdaptorSFun* block) {
    Format tapSum;
    getTapSumWordFracLengths(block, &tapSum.wordLength, &tapSum.fracLength);
    // A tap sum adds input samples before any coefficient is applied, so its complexity follows
    // input 0 and not the output.
    return workingValue(block, tapSum, productFormat(block), accumulatorFormat(block),
                        VELSimCommon::isInputComplex(block, 0), "Tap sum");
}

DSPDataAttributesHandle makeMultiplicandAttributes(SysObjAdaptorSFun* block) {
    // The multiplicand has a data type id of its own, so it needs no workingValue:
    // getMultiplicandDataTypeId already returns input 0's type when that is floating. For an
    // invalid mode the id is 0 and a message is pending, so the returned record does not show that
    // the mode was refused.
    return makeFilterDataAttributes(block, getMultiplicandDataTypeId(block), VELSimCommon::isOutputComplex(block, 0),
                                    "Multiplicand", 0, 0, 0, 0, "Product output", "Accumulator", kDefaultOverflow,
                                    kDefaultRounding, kOverrideOff);
}

DSPDataAttributesHandle makeSectionIOAttributes(SysObjAdaptorSFun* block, int isOutput) {
    Format in;
    Format out;
    // The getter fills both ends of a section in one call, and isOutput then picks one. With input
    // 16 and 14 and output 18 and 12, isOutput 0 gives 16 and 14. Complexity follows output 0 for
    // either end, so complex coefficients on a real input are covered.
    getSectionIOWordFracLengths(block, &in.wordLength, &in.fracLength, &out.wordLength, &out.fracLength);
    return workingValue(block, isOutput ? out : in, productFormat(block), accumulatorFormat(block),
                        VELSimCommon::isOutputComplex(block, 0), isOutput ? "Section output" : "Section input");
}
