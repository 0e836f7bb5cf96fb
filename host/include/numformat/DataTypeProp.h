// Data-type descriptions for the fixed-point type rules and conversions.
#pragma once

#include <cstdint>

#include "numformat/HardwareTypes.h"

// A fixed-point type: real value = stored * slopeAdjust * 2^fixedExponent + bias.
// Binary-point types have slopeAdjust 1 and bias 0, fixedExponent = -FL.
struct fxpDataTypeProp {
    bool isSigned = false;
    int wordLength = 0;
    int fixedExponent = 0;
    double slopeAdjust = 1.0;
    double bias = 0.0;
};

// The type of a quotient dividend / divisor (binary-point types):
// signed when either operand is; FL = max(FLa, FLb); integer bits =
// (WLa - FLa) + FLb + excess, excess being excessBitsMode bits (blocks pass
// 2); WL = that sum clamped to 1..128. result.fixedExponent = -FL, slope 1, bias 0.
void fxpDataTypeRuleDiv(const fxpBlockProperties& properties, fxpDataTypeProp& result,
                        const fxpDataTypeProp& dividend, const fxpDataTypeProp& divisor,
                        const fxpProdHardware& hardware, int excessBitsMode);

// The real-world value of a stored integer of the type:
// storedInt * slopeAdjust * 2^fixedExponent + bias. For an unsigned 64-bit type
// storedInt holds the bit pattern.
double fhpConvertFat2RwvDbl(std::int64_t storedInt, const fxpDataTypeProp& type);
