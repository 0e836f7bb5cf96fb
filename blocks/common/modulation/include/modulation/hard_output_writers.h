// The output writers of hard-decision demodulators: one symbol index, mapped
// binary, Gray or user-defined, written as bits (most significant first) or
// as one integer, into any output element type. One templated family serves
// every demodulator. A writer reaches its block's record through a field
// policy (below); the default one serves records with the fields
//   std::int32_t symbolIndex, position, numBitsPerSymbol;
//   const std::int32_t* mapping;   // user mapping, M labels
//   void* output;
// and leaves the position to the caller. Writers take two leading pointers
// that callers pass as null.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum class HardOutputForm { bits, integers };
enum class SymbolMapping { binary, gray, user };

// How a writer reads and advances a record. A block whose record names its
// fields otherwise passes a policy of its own with the same members
// (mapping() only where it takes user-mapped writers).
template <class Record>
struct DefaultHardOutputFields {
    static std::int32_t index(const Record* r) { return r->symbolIndex; }
    static std::int32_t position(const Record* r) { return r->position; }
    static int bitsPerSymbol(const Record* r) { return r->numBitsPerSymbol; }
    static void* output(const Record* r) { return r->output; }
    static const std::int32_t* mapping(const Record* r) { return r->mapping; }
    // Called after every symbol written.
    static void advance(Record*) {}
};

namespace hard_output_detail {

template <SymbolMapping Map, class Fields, class Record>
inline std::int32_t mappedValue(const Record* r) {
    const std::int32_t a = Fields::index(r);
    if constexpr (Map == SymbolMapping::binary) {
        return a;
    } else if constexpr (Map == SymbolMapping::gray) {
        return a ^ (a / 2);
    } else {
        return Fields::mapping(r)[a];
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

template <class Record, HardOutputForm Form, SymbolMapping Map, class T,
          class Fields = DefaultHardOutputFields<Record>>
void writeHardDecision(const void*, const void*, Record* r) {
    std::int32_t value = hard_output_detail::mappedValue<Map, Fields>(r);
    T* out = static_cast<T*>(Fields::output(r));
    const std::ptrdiff_t position = Fields::position(r);
    if constexpr (Form == HardOutputForm::bits) {
        const int k = Fields::bitsPerSymbol(r);
        T* bits = out + static_cast<std::ptrdiff_t>(k) * position;
        for (int i = 0; i < k; ++i) {
            bits[k - 1 - i] = hard_output_detail::toElement<T>(value % 2);
            value /= 2;
        }
    } else {
        out[position] = hard_output_detail::toElement<T>(value);
    }
    Fields::advance(r);
}

template <class Record>
using HardOutputWriter = void (*)(const void*, const void*, Record*);

// Element types of the nine output slots: boolean (one byte), int8, uint8,
// int16, uint16, int32, uint32, double, single.
inline constexpr int kHardOutputSlots = 9;

// The writers of one form and mapping, by slot; slots 0 (boolean) and 2
// (uint8) hold the same uint8 writer.
template <class Record, HardOutputForm Form, SymbolMapping Map, class Fields = DefaultHardOutputFields<Record>>
constexpr std::array<HardOutputWriter<Record>, kHardOutputSlots> hardOutputSlotRow() {
    return {&writeHardDecision<Record, Form, Map, std::uint8_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::int8_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::uint8_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::int16_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::uint16_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::int32_t, Fields>,
            &writeHardDecision<Record, Form, Map, std::uint32_t, Fields>,
            &writeHardDecision<Record, Form, Map, double, Fields>,
            &writeHardDecision<Record, Form, Map, float, Fields>};
}

// The slot of an output container type: double 7, single 8, int8 1, uint8 2,
// int16 3, uint16 4, int32 5, uint32 6, anything else (boolean, open) 0.
int hardOutputSlotOfContainer(int containerTypeId);

// The 54 writers in the order of hardOutputWriterIndex.
template <class Record>
constexpr std::array<HardOutputWriter<Record>, 6 * kHardOutputSlots> hardOutputWriterRows() {
    const std::array<std::array<HardOutputWriter<Record>, kHardOutputSlots>, 6> groups = {
        hardOutputSlotRow<Record, HardOutputForm::bits, SymbolMapping::binary>(),
        hardOutputSlotRow<Record, HardOutputForm::bits, SymbolMapping::gray>(),
        hardOutputSlotRow<Record, HardOutputForm::bits, SymbolMapping::user>(),
        hardOutputSlotRow<Record, HardOutputForm::integers, SymbolMapping::binary>(),
        hardOutputSlotRow<Record, HardOutputForm::integers, SymbolMapping::gray>(),
        hardOutputSlotRow<Record, HardOutputForm::integers, SymbolMapping::user>()};
    std::array<HardOutputWriter<Record>, 6 * kHardOutputSlots> rows{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t s = 0; s < kHardOutputSlots; ++s) {
            rows[g * kHardOutputSlots + s] = groups[g][s];
        }
    }
    return rows;
}

// Writer index: 27 * (integer output) + 18 * (user mapping) + 9 * (Gray
// mapping) + hardOutputSlotOfContainer(containerTypeId).
int hardOutputWriterIndex(bool integerOutput, int mappingPopup, int containerTypeId);
