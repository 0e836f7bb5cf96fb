// The output writers of hard-decision demodulators: one symbol index, mapped
// binary, Gray or user-defined, written as bits (most significant first) or
// as one integer, into any output element type. One templated family serves
// every demodulator; its state record only needs the fields
//   std::int32_t symbolIndex, position, numBitsPerSymbol;
//   const std::int32_t* mapping;   // user mapping, M labels
//   void* output;
// Writers take two leading pointers that callers pass as null.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum class HardOutputForm { bits, integers };
enum class SymbolMapping { binary, gray, user };

namespace hard_output_detail {

template <SymbolMapping Map, class Record>
inline std::int32_t mappedValue(const Record* r) {
    const std::int32_t a = r->symbolIndex;
    if constexpr (Map == SymbolMapping::binary) {
        return a;
    } else if constexpr (Map == SymbolMapping::gray) {
        return a ^ (a / 2);
    } else {
        return r->mapping[a];
    }
}

// Floating types take the exact value; integer containers its low bits.
template <class T>
inline T toElement(std::int32_t value) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        return static_cast<T>(static_cast<std::uint32_t>(value));  // modular
    }
}

}  // namespace hard_output_detail

template <class Record, HardOutputForm Form, SymbolMapping Map, class T>
void writeHardDecision(const void*, const void*, Record* r) {
    std::int32_t value = hard_output_detail::mappedValue<Map>(r);
    T* out = static_cast<T*>(r->output);
    if constexpr (Form == HardOutputForm::bits) {
        const int k = r->numBitsPerSymbol;
        T* bits = out + static_cast<std::ptrdiff_t>(k) * r->position;
        for (int i = 0; i < k; ++i) {
            bits[k - 1 - i] = hard_output_detail::toElement<T>(value % 2);
            value /= 2;
        }
    } else {
        out[r->position] = hard_output_detail::toElement<T>(value);
    }
}

template <class Record>
using HardOutputWriter = void (*)(const void*, const void*, Record*);

// Element types of the nine output slots: boolean (one byte), int8, uint8,
// int16, uint16, int32, uint32, double, single.
inline constexpr int kHardOutputSlots = 9;

namespace hard_output_detail {

template <class Record, HardOutputForm Form, SymbolMapping Map>
constexpr std::array<HardOutputWriter<Record>, kHardOutputSlots> slotRow() {
    return {&writeHardDecision<Record, Form, Map, std::uint8_t>,  &writeHardDecision<Record, Form, Map, std::int8_t>,
            &writeHardDecision<Record, Form, Map, std::uint8_t>,  &writeHardDecision<Record, Form, Map, std::int16_t>,
            &writeHardDecision<Record, Form, Map, std::uint16_t>, &writeHardDecision<Record, Form, Map, std::int32_t>,
            &writeHardDecision<Record, Form, Map, std::uint32_t>, &writeHardDecision<Record, Form, Map, double>,
            &writeHardDecision<Record, Form, Map, float>};
}

}  // namespace hard_output_detail

// The 54 writers in the order of hardOutputWriterIndex.
template <class Record>
constexpr std::array<HardOutputWriter<Record>, 6 * kHardOutputSlots> hardOutputWriterRows() {
    using hard_output_detail::slotRow;
    const std::array<std::array<HardOutputWriter<Record>, kHardOutputSlots>, 6> groups = {
        slotRow<Record, HardOutputForm::bits, SymbolMapping::binary>(),
        slotRow<Record, HardOutputForm::bits, SymbolMapping::gray>(),
        slotRow<Record, HardOutputForm::bits, SymbolMapping::user>(),
        slotRow<Record, HardOutputForm::integers, SymbolMapping::binary>(),
        slotRow<Record, HardOutputForm::integers, SymbolMapping::gray>(),
        slotRow<Record, HardOutputForm::integers, SymbolMapping::user>()};
    std::array<HardOutputWriter<Record>, 6 * kHardOutputSlots> rows{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t s = 0; s < kHardOutputSlots; ++s) {
            rows[g * kHardOutputSlots + s] = groups[g][s];
        }
    }
    return rows;
}

// Writer index: 27 * (integer output) + 18 * (user mapping) + 9 * (Gray
// mapping) + the slot of the output container type (double 7, single 8,
// int8 1, uint8 2, int16 3, uint16 4, int32 5, uint32 6, anything else 0).
int hardOutputWriterIndex(bool integerOutput, int mappingPopup, int containerTypeId);
