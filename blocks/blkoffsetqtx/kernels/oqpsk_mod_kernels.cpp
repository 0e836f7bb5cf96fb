#include "kernels/oqpsk_mod_kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "modulation/hard_output_writers.h"
#include "modulation/symbol_value_checks.h"

namespace {

constexpr std::int32_t kSymbols = 4;

// Two bits, the first the high bit of the symbol.
template <class T>
std::int32_t readBitPairIndex(OQPSKModRecord* r) {
    const T* in = static_cast<const T*>(r->inputSignal);
    r->symbolIndex = 0;
    for (int b = 0; b < 2; ++b) {
        r->symbolIndex <<= 1;
        const T v = in[r->inputPos];
        ++r->inputPos;
        if (!isBitValue(v)) {
            throw SetIndexBitInputError{};
        }
        r->symbolIndex += static_cast<std::int32_t>(v);
    }
    return r->symbolIndex;
}

// One integer 0..3 (tested before any conversion).
template <class T>
std::int32_t readIntegerIndex(OQPSKModRecord* r) {
    r->symbolIndex = 0;
    const T v = static_cast<const T*>(r->inputSignal)[r->inputPos];
    ++r->inputPos;
    if (!isSymbolInRange(v, kSymbols)) {
        throw SetIndexIntegerInputError{};
    }
    r->symbolIndex = static_cast<std::int32_t>(v);
    return r->symbolIndex;
}

// Moves real element `from` of src to real element `to` of dst: whole
// values of a floating type, or elementSize bytes.
template <class T>
struct TypedElements {
    static void move(const OQPSKModRecord*, void* dst, std::ptrdiff_t to, const void* src, std::ptrdiff_t from) {
        static_cast<T*>(dst)[to] = static_cast<const T*>(src)[from];
    }
};
struct ByteElements {
    static void move(const OQPSKModRecord* r, void* dst, std::ptrdiff_t to, const void* src, std::ptrdiff_t from) {
        const auto size = static_cast<std::ptrdiff_t>(r->elementSize);
        std::memcpy(static_cast<char*>(dst) + to * size, static_cast<const char*>(src) + from * size,
                    static_cast<std::size_t>(size));
    }
};

// Symbol k of the frame: out[2k] = (I of k, Q of k - 1), out[2k + 1] =
// (I of k, Q of k); "lookup" keeps (I, Q) of k for the next symbol.
template <class E>
void writeSymbolPair(OQPSKModRecord* r, int) {
    const std::ptrdiff_t k = r->outputPos++;
    const std::ptrdiff_t s = r->symbolIndex;
    void* out = r->outputSignal;
    void* lookup = r->lookupData;
    const void* modmap = r->modmapData;
    E::move(r, out, 4 * k + 1, lookup, 1);
    E::move(r, out, 4 * k, modmap, 2 * s);
    E::move(r, lookup, 0, modmap, 2 * s);
    E::move(r, lookup, 1, modmap, 2 * s + 1);
    E::move(r, out, 4 * k + 3, lookup, 1);
    E::move(r, out, 4 * k + 2, modmap, 2 * s);
}

// Input hit: slot idx[0] takes the new in-phase value beside the previous
// quadrature value, the other slot the whole new point, and idx[1] points
// at the first of them. Output hit: the sample of slot idx[1], which then
// moves on.
template <class E>
void writeHalfSymbol(OQPSKModRecord* r, int taskId) {
    std::int8_t* idx = r->idxData;
    void* lookup = r->lookupData;
    if (sysobj::bsIsSampleHit(r->block, r->inputSampleTimeIndex, taskId)) {
        const std::ptrdiff_t s = r->symbolIndex;
        const std::int8_t d = idx[0];
        E::move(r, lookup, 2 * d, r->modmapData, 2 * s);
        idx[0] = static_cast<std::int8_t>((d + 1) % 2);
        E::move(r, lookup, 2 * idx[0], r->modmapData, 2 * s);
        E::move(r, lookup, 2 * idx[0] + 1, r->modmapData, 2 * s + 1);
        idx[1] = static_cast<std::int8_t>(idx[0] == 0 ? 1 : 0);
    }
    if (sysobj::bsIsSampleHit(r->block, r->outputSampleTimeIndex, taskId)) {
        E::move(r, r->outputSignal, 0, lookup, 2 * idx[1]);
        E::move(r, r->outputSignal, 1, lookup, 2 * idx[1] + 1);
        idx[1] = static_cast<std::int8_t>((idx[1] + 1) % 2);
    }
}

}  // namespace

const std::array<OQPSKModSymbolKernel, kOqpskSymbolKernels> oqpskSymbolKernelTable = [] {
    std::array<OQPSKModSymbolKernel, kOqpskSymbolKernels> table{};
    const std::array<OQPSKModSymbolKernel, 9> bits = {
        &readBitPairIndex<std::uint8_t>,  &readBitPairIndex<std::int8_t>,   &readBitPairIndex<std::uint8_t>,
        &readBitPairIndex<std::int16_t>,  &readBitPairIndex<std::uint16_t>, &readBitPairIndex<std::int32_t>,
        &readBitPairIndex<std::uint32_t>, &readBitPairIndex<double>,        &readBitPairIndex<float>};
    const std::array<OQPSKModSymbolKernel, 9> integers = {
        &readIntegerIndex<std::uint8_t>,  &readIntegerIndex<std::int8_t>,   &readIntegerIndex<std::uint8_t>,
        &readIntegerIndex<std::int16_t>,  &readIntegerIndex<std::uint16_t>, &readIntegerIndex<std::int32_t>,
        &readIntegerIndex<std::uint32_t>, &readIntegerIndex<double>,        &readIntegerIndex<float>};
    for (std::size_t s = 0; s < 9; ++s) {
        table[s] = bits[s];
        table[9 + s] = integers[s];
    }
    return table;
}();

const std::array<OQPSKModOutputKernel, kOqpskOutputKernels> oqpskOutputKernelTable = {
    &writeSymbolPair<ByteElements>,         &writeHalfSymbol<ByteElements>,
    &writeSymbolPair<TypedElements<double>>, &writeSymbolPair<TypedElements<float>>,
    &writeHalfSymbol<TypedElements<double>>, &writeHalfSymbol<TypedElements<float>>};

int oqpskSymbolKernelIndex(bool integerInput, int containerTypeId) {
    const int slot = builtInTypeSlot(containerTypeId);
    return slot < 0 ? -1 : 9 * (integerInput ? 1 : 0) + slot;
}

int oqpskOutputKernelIndex(bool floatOutput, bool singleOutput, bool multirate) {
    if (floatOutput) {
        return 2 + (singleOutput ? 1 : 0) + 2 * (multirate ? 1 : 0);
    }
    return multirate ? 1 : 0;
}
