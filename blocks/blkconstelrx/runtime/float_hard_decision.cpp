/*
 * Decides symbols one at a time through the shared record. The step loop sets symbolIndex, the
 * search leaves the closest point in nearestIndex, and a writer from the kernel table stores that
 * index in the output. The search has to run before the writer, which reads its result.
 */
#include "runtime/float_hard_decision.h"

#include "callbackbridge/types.h"
#include "modulation/hard_output_writers.h"
#include "runtime/float_soft_decision.h"

namespace {

// The writers' view of the record: the decided point at the symbol's place.
struct GqamWriterFields {
    static std::int32_t index(const GQAMDemodUserData* r) { return r->nearestIndex; }
    static std::int32_t position(const GQAMDemodUserData* r) { return r->symbolIndex; }
    static int bitsPerSymbol(const GQAMDemodUserData* r) { return r->bitsPerSymbol; }
    static void* output(const GQAMDemodUserData* r) { return r->outputSignal; }
    // Empty because the loop in stepHardDecision already moves symbolIndex; moving it here as well
    // would skip symbols.
    static void advance(GQAMDemodUserData*) {}
};

template <class Complex, class Real>
void nearestPoint(GQAMDemodUserData* r) {
    const Complex x = static_cast<const Complex*>(r->inputSignal)[r->symbolIndex];
    const Complex* c = static_cast<const Complex*>(r->constellationData);
    const auto distance = [&](std::int32_t i) -> Real {
        const Real di = x.im - c[i].im;
        const Real dr = x.re - c[i].re;
        return di * di + dr * dr;
    };
    // Point 0 is the starting candidate, so at least one point must exist. With a NaN symbol every
    // comparison is false and index 0 stays.
    r->nearestIndex = 0;
    Real best = distance(0);
    for (std::int32_t i = 1; i < r->numPoints; ++i) {
        const Real d = distance(i);
        if (best > d) {
            best = d;
            r->nearestIndex = i;
        }
    }
}

std::array<GQAMKernelFcn, kGqamKernelCount> buildKernelTable() {
    using Rec = GQAMDemodUserData;
    const auto ints = hardOutputSlotRow<Rec, HardOutputForm::integers, SymbolMapping::binary, GqamWriterFields>();
    const auto bits = hardOutputSlotRow<Rec, HardOutputForm::bits, SymbolMapping::binary, GqamWriterFields>();
    std::array<GQAMKernelFcn, kGqamKernelCount> table{};
    for (std::size_t s = 0; s < kHardOutputSlots; ++s) {
        table[s] = ints[s];
        table[kHardOutputSlots + s] = bits[s];
    }
    // The bits of e are the three flags: e = 6 is dialog variance, approximate, double, at entry
    // 24.
    for (int e = 0; e < 8; ++e) {
        table[kGqamLlrEntry0 + static_cast<std::size_t>(e)] = llrWrapper((e & 4) != 0, (e & 2) != 0, (e & 1) != 0);
    }
    return table;
}

}  // namespace

void nearestPointDouble(GQAMDemodUserData* r) {
    nearestPoint<creal_T, double>(r);
}

void nearestPointSingle(GQAMDemodUserData* r) {
    nearestPoint<creal32_T, float>(r);
}

void stepHardDecision(GQAMDemodUserData* r) {
    for (r->symbolIndex = 0; r->symbolIndex < r->numSymbols; ++r->symbolIndex) {
        r->nearestPointFcn(r);
        r->kernelFcn(nullptr, nullptr, r);
    }
}

const std::array<GQAMKernelFcn, kGqamKernelCount> gqamKernelTable = buildKernelTable();

int gqamWriterEntry(bool bitOutput, int containerTypeId) {
    // Bit writers follow the nine integer writers, so uint16 (slot 4) as bits gives 9 + 4 = 13.
    return (bitOutput ? kHardOutputSlots : 0) + hardOutputSlotOfContainer(containerTypeId);
}
