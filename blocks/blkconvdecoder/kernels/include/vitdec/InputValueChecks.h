// Verification of hard and soft decisions before a frame is decoded: every
// value must be an integer in [0, 2^b). The first value that is not throws
// VitRuntimeError; the values are never modified.
#pragma once

#include <cstdint>

// Thrown by value by the input-value checks; the decoder's step reports it
// with the position (from 0 within the frame) and the value of the bad input.
struct VitRuntimeError {
    int32_t index = 0;
    double value = 0.0;
};

void checkInputValuesDouble(const double* values, int32_t count, int32_t bits);
void checkInputValuesSingle(const float* values, int32_t count, int32_t bits);
void checkInputValuesInt8(const int8_t* values, int32_t count, int32_t bits);
void checkInputValuesUint8(const uint8_t* values, int32_t count, int32_t bits);
void checkInputValuesInt16(const int16_t* values, int32_t count, int32_t bits);
void checkInputValuesUint16(const uint16_t* values, int32_t count, int32_t bits);
void checkInputValuesInt32(const int32_t* values, int32_t count, int32_t bits);
void checkInputValuesUint32(const uint32_t* values, int32_t count, int32_t bits);

// The check of one element type, for templates over the input type.
inline void checkInputValues(const double* v, int32_t count, int32_t bits) { checkInputValuesDouble(v, count, bits); }
inline void checkInputValues(const float* v, int32_t count, int32_t bits) { checkInputValuesSingle(v, count, bits); }
inline void checkInputValues(const int8_t* v, int32_t count, int32_t bits) { checkInputValuesInt8(v, count, bits); }
inline void checkInputValues(const uint8_t* v, int32_t count, int32_t bits) { checkInputValuesUint8(v, count, bits); }
inline void checkInputValues(const int16_t* v, int32_t count, int32_t bits) { checkInputValuesInt16(v, count, bits); }
inline void checkInputValues(const uint16_t* v, int32_t count, int32_t bits)
{
    checkInputValuesUint16(v, count, bits);
}
inline void checkInputValues(const int32_t* v, int32_t count, int32_t bits) { checkInputValuesInt32(v, count, bits); }
inline void checkInputValues(const uint32_t* v, int32_t count, int32_t bits)
{
    checkInputValuesUint32(v, count, bits);
}
