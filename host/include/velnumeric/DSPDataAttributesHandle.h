// The attributes of a fixed-point value: its own format, the formats of the
// products and accumulations it takes part in as left operand, its rounding
// and overflow modes, and its log labels.
#pragma once

#include <cstdint>
#include <string>

#include "numformat/FxpModes.h"
#include "velnumeric/OverrideDType.h"

struct SysObjAdaptorSFun;

namespace VELDSPFixpt {

// What the storage behind a value holds. Values of floating kinds compute in
// their precision and still log minimum and maximum.
enum class FixptStorage : std::uint8_t { fixedPoint = 0, doubleFloat = 1, singleFloat = 2 };

// Every field of a handle by name, for construction by meaning:
//   DSPDataAttributesHandle h({.wordLength = 16, .fracLength = 15, ...});
struct DSPDataAttributesFields {
    std::uint32_t wordLength = 0;        // own format
    std::int32_t fracLength = 0;
    std::uint32_t prodWordLength = 0;    // a real product p*q with this value as p
    std::int32_t prodFracLength = 0;     // (each real partial product of a complex one)
    std::uint32_t accumWordLength = 0;   // partial products of a complex product combined
    std::int32_t accumFracLength = 0;
    SysObjAdaptorSFun* block = nullptr;  // whose logging settings apply
    fxpModeOverflow_tag overflow = FXP_OVERFLOW_WRAP;
    fxpModeRounding_tag rounding = FXP_ROUND_FLOOR;
    bool isComplex = false;
    bool isSigned = true;
    std::string label;
    std::string prodLabel = "Product output";
    std::string accumLabel = "Accumulator";
    VELSimCommon::overrideDType override = VELSimCommon::DT_OVERRIDE_OFF;
    FixptStorage storage = FixptStorage::fixedPoint;
};

class DSPDataAttributesHandle {
public:
    // Arguments in this order: own, product, accumulator pairs; block; modes;
    // complex, signed; labels of the value, its products, its accumulations;
    // override kind. storage names a floating type (double or single data):
    // the lengths of such a handle are not used.
    DSPDataAttributesHandle(std::uint32_t wordLength, std::int32_t fracLength, std::uint32_t prodWordLength,
                            std::int32_t prodFracLength, std::uint32_t accumWordLength, std::int32_t accumFracLength,
                            SysObjAdaptorSFun* block, fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding,
                            bool isComplex, bool isSigned, std::string label, std::string prodLabel,
                            std::string accumLabel, VELSimCommon::overrideDType override,
                            FixptStorage storage = FixptStorage::fixedPoint);
    explicit DSPDataAttributesHandle(DSPDataAttributesFields fields);
    DSPDataAttributesHandle(const DSPDataAttributesHandle&) = default;
    DSPDataAttributesHandle& operator=(const DSPDataAttributesHandle&) = default;
    ~DSPDataAttributesHandle();

    const std::string& getLabel() const { return f_.label; }
    const std::string& getProdLabel() const { return f_.prodLabel; }
    const std::string& getAccumLabel() const { return f_.accumLabel; }
    std::uint32_t getWordLength() const { return f_.wordLength; }
    std::int32_t getFracLength() const { return f_.fracLength; }
    std::uint32_t getProdWordLength() const { return f_.prodWordLength; }
    std::int32_t getProdFracLength() const { return f_.prodFracLength; }
    std::uint32_t getAccumWordLength() const { return f_.accumWordLength; }
    std::int32_t getAccumFracLength() const { return f_.accumFracLength; }
    SysObjAdaptorSFun* getBlock() const { return f_.block; }
    fxpModeOverflow_tag getOverflowMode() const { return f_.overflow; }
    fxpModeRounding_tag getRoundingMode() const { return f_.rounding; }
    bool isComplex() const { return f_.isComplex; }
    bool isSigned() const { return f_.isSigned; }
    VELSimCommon::overrideDType getOverride() const { return f_.override; }
    FixptStorage getStorage() const { return f_.storage; }
    const DSPDataAttributesFields& fields() const { return f_; }

private:
    DSPDataAttributesFields f_;
};

}  // namespace VELDSPFixpt
