/*
 * Converts between the ports' built-in types and the 0/1 bytes used for encoding. Each direction
 * switches on the type id once and then runs a loop instantiated for that type, so no element
 * needs a type test. Packing can refuse a value, while unpacking only converts. The caller must
 * supply buffers that hold K or N elements.
 */
#include "runtime/bit_packing.h"

#include <cstring>

namespace {

template <class T>
bool packChecked(int8_t* destination, const void* input, int32_t K) {
    const T* in = static_cast<const T*>(input);
    for (int32_t i = 0; i < K; ++i) {
        // The comparison comes before the conversion, so 0.5 is refused instead of being truncated
        // to 0.
        if (!(in[i] == T(0) || in[i] == T(1))) return false;  // a NaN fails too
        destination[i] = static_cast<int8_t>(in[i]);
    }
    return true;
}

template <class T>
void unpack(void* output, const int8_t* bytes, int32_t N) {
    T* out = static_cast<T*>(output);
    for (int32_t i = 0; i < N; ++i) out[i] = static_cast<T>(bytes[i]);
}

}  // namespace

bool packInputBits(int8_t* destination, const void* input, int32_t K, int type) {
    switch (type) {
        case 0: return packChecked<double>(destination, input, K);
        case 1: return packChecked<float>(destination, input, K);
        case 2: return packChecked<int8_t>(destination, input, K);
        case 3: return packChecked<uint8_t>(destination, input, K);
        case 4: return packChecked<int16_t>(destination, input, K);
        case 5: return packChecked<uint16_t>(destination, input, K);
        case 6: return packChecked<int32_t>(destination, input, K);
        case 7: return packChecked<uint32_t>(destination, input, K);
        // Booleans take one byte each, so K elements are K bytes.
        case 8: std::memcpy(destination, input, static_cast<size_t>(K)); return true;
        // True means that no bad element was found, not that the destination was written.
        default: return true;
    }
}

void unpackOutputBits(void* output, const int8_t* bytes, int32_t N, int type) {
    switch (type) {
        case 0: unpack<double>(output, bytes, N); break;
        case 1: unpack<float>(output, bytes, N); break;
        case 2: unpack<int8_t>(output, bytes, N); break;
        case 3: unpack<uint8_t>(output, bytes, N); break;
        case 4: unpack<int16_t>(output, bytes, N); break;
        case 5: unpack<uint16_t>(output, bytes, N); break;
        case 6: unpack<int32_t>(output, bytes, N); break;
        case 7: unpack<uint32_t>(output, bytes, N); break;
        case 8: unpack<uint8_t>(output, bytes, N); break;
        default: break;
    }
}
