/*
 * Derives the fixed-point type of a quotient from its operand types, and turns a stored integer
 * into its real value through slope, exponent and bias.
 */
#include "numformat/DataTypeProp.h"

#include <algorithm>
#include <cmath>

void fxpDataTypeRuleDiv(const fxpBlockProperties&, fxpDataTypeProp& result, const fxpDataTypeProp& dividend,
                        const fxpDataTypeProp& divisor, const fxpProdHardware&, int excessBitsMode)
{
    const long long fracA = -static_cast<long long>(dividend.fixedExponent);
    const long long fracB = -static_cast<long long>(divisor.fixedExponent);
    const long long frac = std::max(fracA, fracB);
    // A 16-bit dividend with 8 fraction bits over an 8-bit divisor with 4 gives 8 + 4 = 12 integer
    // bits and, with 8 fraction bits, a 20-bit result.
    const long long intBits = (dividend.wordLength - fracA) + fracB + std::max(excessBitsMode, 0);
    result = fxpDataTypeProp{};
    result.isSigned = dividend.isSigned || divisor.isSigned;
    result.wordLength = static_cast<int>(std::clamp<long long>(intBits + frac, 1, 128));
    result.fixedExponent = static_cast<int>(-frac);
}

double fhpConvertFat2RwvDbl(std::int64_t storedInt, const fxpDataTypeProp& type)
{
    // An unsigned word of 64 bits may have its top bit set, which would read as negative without
    // the cast.
    const double stored = (!type.isSigned && type.wordLength >= 64)
                              ? static_cast<double>(static_cast<std::uint64_t>(storedInt))
                              : static_cast<double>(storedInt);
    return std::ldexp(stored * type.slopeAdjust, type.fixedExponent) + type.bias;
}
