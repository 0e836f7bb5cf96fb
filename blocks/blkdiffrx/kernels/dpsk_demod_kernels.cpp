/*
 * Demodulates M-DPSK one symbol per call, in double or single precision. A symbol kernel compares
 * the next input sample with the previous one and leaves the nearest table index in the record,
 * then a writer kernel turns that index into an integer or bits. They must run in that order for
 * each element, since symbolIndex is all that passes between them. The decision advances inputPos
 * and the writer advances outputPos; neither is reset here, so both must start at zero in each
 * step. One table holds the kernels of both kinds.
 */
#include "kernels/dpsk_demod_kernels.h"

#include <cmath>
#include <cstddef>

#include "modulation/hard_output_writers.h"

namespace {

// The writers reach the record through its own field names and advance
// outputPos after every symbol.
struct DemodFields {
    static std::int32_t index(const DPSKDemodRecord* r) { return r->symbolIndex; }
    static std::int32_t position(const DPSKDemodRecord* r) { return r->outputPos; }
    static int bitsPerSymbol(const DPSKDemodRecord* r) { return r->symbolBits; }
    static void* output(const DPSKDemodRecord* r) { return r->outputSignal; }
    static void advance(DPSKDemodRecord* r) { ++r->outputPos; }
};

template <class T>
struct Constants;
template <>
struct Constants<double> {
    static constexpr double twoPi = 6.283185307179586;
    static constexpr double pi = 3.141592653589793;
};
template <>
struct Constants<float> {
    static constexpr float twoPi = 6.2831855f;
    static constexpr float pi = 3.1415927f;
};

template <class T>
inline void decideSymbol(DPSKDemodRecord* r) {
    constexpr T twoPi = Constants<T>::twoPi;
    constexpr T pi = Constants<T>::pi;
    const std::ptrdiff_t n = r->inputPos;
    const T* x = static_cast<const T*>(r->inputSignal) + 2 * n;
    T* p = static_cast<T*>(r->prevSymbol);
    const T xr = x[0];
    const T xi = x[1];
    // The sample times the conjugate of the reference, written out in real parts. The sample is
    // copied to xr and xi first, and the reference is overwritten only after both products are
    // formed.
    const T re = p[0] * xr + p[1] * xi;
    const T im = p[0] * xi - p[1] * xr;
    T theta = static_cast<T>(std::atan2(static_cast<double>(im), static_cast<double>(re)));
    p[0] = xr;
    p[1] = xi;
    r->inputPos = static_cast<std::int32_t>(n + 1);

    // After these two steps theta lies in the turn that starts at the rotation, as the table
    // comparison expects.
    if (theta < 0) {
        theta += twoPi;
    }
    if (theta < *static_cast<const T*>(r->inPhData)) {
        theta += twoPi;
    }
    const T* table = static_cast<const T*>(r->modDemapData);
    T* distance = static_cast<T*>(r->phDiff);
    T best = std::fabs(theta - table[0]);
    if (best > pi) {
        best = twoPi - best;
    }
    std::int32_t index = 0;
    // Entry 0 has already seeded best, so the search starts at 1 and distance[0] is not written.
    // The strict comparison keeps the lower index on a tie.
    for (std::int32_t i = 1; i < r->M; ++i) {
        const T d = std::fabs(theta - table[i]);
        distance[i] = d > pi ? twoPi - d : d;
        if (distance[i] < best) {
            best = distance[i];
            index = i;
        }
    }
    r->symbolIndex = index;
}

template <HardOutputForm Form, SymbolMapping Map>
constexpr auto writerRow() {
    return hardOutputSlotRow<DPSKDemodRecord, Form, Map, DemodFields>();
}

constexpr std::array<DPSKDemodKernel, kDpskDemodKernelEntries> buildTable() {
    // The row order is fixed by dpskDemodWriterEntry: integers add two rows and binary mapping
    // adds one.
    const std::array<std::array<DPSKDemodKernel, kHardOutputSlots>, 4> rows = {
        writerRow<HardOutputForm::bits, SymbolMapping::gray>(),
        writerRow<HardOutputForm::bits, SymbolMapping::binary>(),
        writerRow<HardOutputForm::integers, SymbolMapping::gray>(),
        writerRow<HardOutputForm::integers, SymbolMapping::binary>()};
    std::array<DPSKDemodKernel, kDpskDemodKernelEntries> table{};
    for (std::size_t g = 0; g < rows.size(); ++g) {
        for (std::size_t s = 0; s < kHardOutputSlots; ++s) {
            table[g * kHardOutputSlots + s] = rows[g][s];
        }
    }
    table[kDpskDemodSymbolEntry] = &decideDPSKSymbolDouble;
    table[kDpskDemodSymbolEntry + 1] = &decideDPSKSymbolSingle;
    return table;
}

}  // namespace

const std::array<DPSKDemodKernel, kDpskDemodKernelEntries> dpskDemodKernelTable = buildTable();

int dpskDemodWriterEntry(bool integerOutput, bool binaryMapping, int containerTypeId) {
    // Relies on nine slots per row, the layout buildTable makes with kHardOutputSlots. Integer
    // output with binary mapping and slot 3 gives 18 + 9 + 3 = 30.
    return 18 * (integerOutput ? 1 : 0) + 9 * (binaryMapping ? 1 : 0) + hardOutputSlotOfContainer(containerTypeId);
}

void decideDPSKSymbolDouble(const void*, const void*, DPSKDemodRecord* r) {
    decideSymbol<double>(r);
}

void decideDPSKSymbolSingle(const void*, const void*, DPSKDemodRecord* r) {
    decideSymbol<float>(r);
}
