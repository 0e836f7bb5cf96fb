/*
 * Reads modulator symbols from bits or integers and turns them into samples of an accumulated
 * phase. For each sample a symbol kernel has to run first, as it leaves in the record's
 * symbolIndex the index with which the output kernel fetches its phase step. The kernels advance
 * the record's input and output positions themselves, and prevPhase carries the phase from one
 * sample to the next. A symbol kernel that throws has not produced a usable index, so the output
 * kernel must not follow it.
 */
#include "kernels/dpsk_mod_kernels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "callbackbridge/types.h"
#include "modulation/hard_output_writers.h"
#include "modulation/symbol_value_checks.h"

namespace {

// A value that passed its test, as the index (exact; floating values truncate).
template <class T>
inline std::int32_t toIndex(T v) {
    return static_cast<std::int32_t>(v);
}

inline void grayDecode(DPSKModRecord* r) {
    r->symbolIndex = grayWordToIndex(r->symbolIndex, r->symbolBits);
}

// k bits, most significant first. The position advances and the word
// doubles before the element is tested.
template <class T, bool Gray>
struct BitReader {
    static void run(const void*, DPSKModRecord* r) {
        const T* in = static_cast<const T*>(r->inputSignal);
        r->symbolIndex = 0;
        for (std::int32_t b = 0; b < r->symbolBits; ++b) {
            const T v = in[r->inputPos];
            ++r->inputPos;
            r->symbolIndex *= 2;
            if (!isBitValue(v)) {
                throw SetIndexBinaryInputError{};
            }
            // Bits 1, 1, 0 build 1, 3, 6; the Gray reader then turns 6 into index 4.
            r->symbolIndex += toIndex(v);
        }
        if constexpr (Gray) {
            grayDecode(r);
        }
    }
};

// One integer in 0 .. M - 1.
template <class T, bool Gray>
struct IndexReader {
    static void run(const void*, DPSKModRecord* r) {
        const T v = static_cast<const T*>(r->inputSignal)[r->inputPos];
        ++r->inputPos;
        // The range is tested in the input's own type, before the conversion, so a fraction or a
        // value too large for 32 bits is never converted. On a throw symbolIndex keeps its earlier
        // value.
        if (!isSymbolInRange(v, r->M)) {
            throw SetIndexIntegerInputError{};
        }
        r->symbolIndex = toIndex(v);
        if constexpr (Gray) {
            grayDecode(r);
        }
    }
};

using SlotRow = std::array<DPSKModSymbolKernel, 9>;

template <template <class, bool> class Family, bool Gray>
constexpr SlotRow slotRow() {
    // The order must match the slots that dpskModInputSlot returns. Slots 0 and 2 share the uint8
    // reader, because boolean elements are read as bytes.
    return {&Family<std::uint8_t, Gray>::run,  &Family<std::int8_t, Gray>::run,   &Family<std::uint8_t, Gray>::run,
            &Family<std::int16_t, Gray>::run,  &Family<std::uint16_t, Gray>::run, &Family<std::int32_t, Gray>::run,
            &Family<std::uint32_t, Gray>::run, &Family<double, Gray>::run,        &Family<float, Gray>::run};
}

constexpr std::array<DPSKModKernelEntry, kDpskModKernelEntries> buildTable() {
    std::array<DPSKModKernelEntry, kDpskModKernelEntries> table{};
    table[0].output = &writePhaseDouble;
    table[1].output = &writePhaseSingle;
    // This order must agree with dpskModSymbolGroup: bits before integers, and Gray before binary
    // within each.
    const std::array<SlotRow, 4> groups = {slotRow<BitReader, true>(), slotRow<BitReader, false>(),
                                           slotRow<IndexReader, true>(), slotRow<IndexReader, false>()};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t s = 0; s < 9; ++s) {
            // The last pass, g = 3 and s = 8, fills entry 2 + 27 + 8 = 37, the end of the table.
            table[2 + 9 * g + s].symbol = groups[g][s];
        }
    }
    return table;
}

}  // namespace

const std::array<DPSKModKernelEntry, kDpskModKernelEntries> dpskModKernelTable = buildTable();

int dpskModSymbolGroup(bool bitInput, bool grayMapping) {
    return (bitInput ? 0 : 2) + (grayMapping ? 0 : 1);
}

// The slot must be 0 to 8. A slot of -1 would land on the entry just before the group, so callers
// have to rule it out first.
int dpskModSymbolEntry(int group, int slot) {
    return 2 + 9 * group + slot;
}

int dpskModInputSlot(int inputTypeId) {
    return builtInTypeSlot(inputTypeId);
}

std::int32_t grayWordToIndex(std::int32_t g, int k) {
    if (k < 2) {
        return g;
    }
    // Unsigned shifts bring in zeros from the left. For k = 4 the word 13 becomes 13 ^ 6 = 11,
    // then 11 ^ 2 = 9.
    auto u = static_cast<std::uint32_t>(g);
    for (int s = 1; s < k; s *= 2) {
        u ^= u >> s;
    }
    return static_cast<std::int32_t>(u);
}

void writePhaseDouble(const void*, const void*, DPSKModRecord* r) {
    const std::ptrdiff_t n = r->outputPos++;
    double* prev = static_cast<double*>(r->prevPhase);
    // The reduced phase is what gets stored, so the sum stays within a few turns however many
    // samples are written.
    const double phase =
        std::fmod(static_cast<const double*>(r->modmapData)[r->symbolIndex] + *prev, 6.283185307179586);
    creal_T* out = static_cast<creal_T*>(r->outputSignal);
    out[n].re = std::cos(phase);
    out[n].im = std::sin(phase);
    *prev = phase;
}

void writePhaseSingle(const void*, const void*, DPSKModRecord* r) {
    const std::ptrdiff_t n = r->outputPos++;
    float* prev = static_cast<float*>(r->prevPhase);
    // Both operands are float, so the single-precision fmod is chosen and the phase carried to the
    // next sample is a float; double is used just for the cosine and sine.
    const float phase = std::fmod(static_cast<const float*>(r->modmapData)[r->symbolIndex] + *prev, 6.2831855f);
    creal32_T* out = static_cast<creal32_T*>(r->outputSignal);
    out[n].re = static_cast<float>(std::cos(static_cast<double>(phase)));
    out[n].im = static_cast<float>(std::sin(static_cast<double>(phase)));
    *prev = phase;
}
