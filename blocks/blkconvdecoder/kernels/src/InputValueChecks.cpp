/*
 * Verifies that hard or soft decision values are whole numbers from 0 to 2^bits - 1 before they
 * are decoded. The scan stops at the first bad value and throws its zero-based index and the value
 * as a double; empty input passes.
 */
#include "vitdec/InputValueChecks.h"

#include <cmath>

namespace {

template <typename T>
void checkFloating(const T* values, int32_t count, int32_t bits)
{
    const double limit = std::pow(2.0, static_cast<double>(bits));
    for (int32_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(values[i]);
        // With bits = 3 the values 0 to 7 pass, while 8, 2.5 and -1 throw. The negated comparison
        // also rejects positive infinity, which equals its own floor.
        if (std::isnan(x) || std::floor(x) != x || !(x < limit) || x < 0.0) {
            throw VitRuntimeError{i, x};
        }
    }
}

template <typename T>
void checkInteger(const T* values, int32_t count, int32_t bits)
{
    const double limit = std::pow(2.0, static_cast<double>(bits));
    for (int32_t i = 0; i < count; ++i) {
        // A double holds every integer of up to 32 bits exactly, so one comparison serves signed
        // and unsigned types.
        const double x = static_cast<double>(values[i]);
        if (!(x < limit) || x < 0.0) {
            throw VitRuntimeError{i, x};
        }
    }
}

} // namespace

void checkInputValuesDouble(const double* values, int32_t count, int32_t bits) { checkFloating(values, count, bits); }
void checkInputValuesSingle(const float* values, int32_t count, int32_t bits) { checkFloating(values, count, bits); }
void checkInputValuesInt8(const int8_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
void checkInputValuesUint8(const uint8_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
void checkInputValuesInt16(const int16_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
void checkInputValuesUint16(const uint16_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
void checkInputValuesInt32(const int32_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
void checkInputValuesUint32(const uint32_t* values, int32_t count, int32_t bits) { checkInteger(values, count, bits); }
