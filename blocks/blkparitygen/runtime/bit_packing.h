// The encoder's bits travel as bytes 0/1 between the ports and the kernel.
#pragma once

#include <cstdint>

// Stores the K input elements of type `type` (ids 0 to 8) as bytes; false
// at the first element other than 0 or 1 (the earlier ones stay stored).
// Boolean input is copied unchecked; another type id stores nothing.
bool packInputBits(int8_t* destination, const void* input, int32_t K, int type);

// Writes the N bytes, read as signed 8-bit values, converted to the output
// type (ids 0 to 8); another type id writes nothing.
void unpackOutputBits(void* output, const int8_t* bytes, int32_t N, int type);
