/*
 * Gathers the word lengths, modes, labels and storage choice of a signal into one record held by
 * the handle, from separate values or from a ready record, moving the strings in.
 */
#include "velnumeric/DSPDataAttributesHandle.h"

#include <utility>

namespace VELDSPFixpt {

// The braces fill f_ by position, so this list must keep its order; isComplex and isSigned, both
// bool, would swap without a compile error.
DSPDataAttributesHandle::DSPDataAttributesHandle(
    std::uint32_t wordLength, std::int32_t fracLength, std::uint32_t prodWordLength, std::int32_t prodFracLength,
    std::uint32_t accumWordLength, std::int32_t accumFracLength, SysObjAdaptorSFun* block,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, bool isComplex, bool isSigned, std::string label,
    std::string prodLabel, std::string accumLabel, VELSimCommon::overrideDType override, FixptStorage storage)
    : f_{wordLength, fracLength, prodWordLength, prodFracLength, accumWordLength, accumFracLength, block, overflow,
         rounding, isComplex, isSigned, std::move(label), std::move(prodLabel), std::move(accumLabel), override,
         storage}
{
}

DSPDataAttributesHandle::DSPDataAttributesHandle(DSPDataAttributesFields fields) : f_(std::move(fields)) {}

DSPDataAttributesHandle::~DSPDataAttributesHandle() = default;

}  // namespace VELDSPFixpt
