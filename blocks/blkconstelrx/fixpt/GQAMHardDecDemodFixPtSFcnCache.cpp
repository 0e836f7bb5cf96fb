/*
 * Finds the constellation point nearest to each symbol and writes its index. outputs() drives two
 * function pointers per symbol: decideFcn stores its result in nearestIndex, and writeFcn then
 * reads it together with symbolIndex, so the order of the two calls matters. Both rest on members
 * of the object as their shared state. squaredDistance takes its indices as arguments instead,
 * which lets another cache use it without running outputs().
 */
#include "fixpt/GQAMHardDecDemodFixPtSFcnCache.h"

#include "foundation/minmax_log_merge.h"

using VELDSPFixpt::Fixpt;

// Counts the significant bits of M - 1, the largest index: M = 16 gives 15, binary 1111, so 4
// bits; M = 5 gives 4, binary 100, so 3 bits.
std::int32_t qamBitsForPoints(std::int32_t M) {
    std::int32_t bits = 0;
    for (std::uint32_t v = M > 1 ? static_cast<std::uint32_t>(M - 1) : 0u; v != 0; v >>= 1) {
        ++bits;
    }
    return bits == 0 ? 1 : bits;
}

GQAMHardDecDemodFixPtSFcnBase::GQAMHardDecDemodFixPtSFcnBase(const QamHardFixptValues& values,
                                                             std::int32_t numPoints, std::int32_t numSymbols)
    : decideFcn(&decideNearestFixpt),
      v(values),
      numPoints(numPoints),
      numSymbols(numSymbols),
      bitsPerSymbol(qamBitsForPoints(numPoints)) {}

GQAMHardDecDemodFixPtSFcnBase::~GQAMHardDecDemodFixPtSFcnBase() {
    MinMaxLogMap map;
    for (Fixpt* value : {v.constellation, v.accum1, v.prodInComplex, v.prodOutReal, v.prodOutImag, v.accum2Dist}) {
        if (value != nullptr) {
            mergeMinMaxOverflowLogs(value, map, true);
        }
    }
    for (Fixpt* value : {v.input, v.constellation, v.accum1, v.prodInComplex, v.prodInReal, v.prodInImag,
                         v.prodInFactor, v.prodOutReal, v.prodOutImag, v.accum2Dist, v.accum2Real, v.accum2Imag,
                         v.accum2Min}) {
        delete value;
    }
}

// Overwrites the accumulator and product scratch on each call, so the result survives in target
// alone. If the types hold every step exactly, input 1+2i and point 3-1i give the difference
// -2+3i, the squares 4 and 9, and target 13.
void GQAMHardDecDemodFixPtSFcnBase::squaredDistance(Fixpt& target, std::int32_t symbol, std::int32_t point) {
    Fixpt& acc1 = (*v.accum1)[0];
    acc1 = (*v.input)[symbol];
    acc1 -= (*v.constellation)[point].value();
    Fixpt& prodIn = (*v.prodInComplex)[0];
    prodIn = acc1;
    Fixpt& re = (*v.prodInReal)[0];
    Fixpt& im = (*v.prodInImag)[0];
    Fixpt& factor = (*v.prodInFactor)[0];
    re = prodIn.real();
    im = prodIn.imag();
    // factor is reused for both squares, so the real product must be taken before the imaginary
    // part is loaded.
    factor = re;
    (*v.prodOutReal)[0] = re * factor;
    factor = im;
    (*v.prodOutImag)[0] = im * factor;
    (*v.accum2Real)[0] = *v.prodOutReal;
    (*v.accum2Imag)[0] = *v.prodOutImag;
    target[0] = *v.accum2Real;
    target += v.accum2Imag->value();
}

void GQAMHardDecDemodFixPtSFcnBase::decideNearestFixpt(GQAMHardDecDemodFixPtSFcnBase* self) {
    Fixpt& dist = (*self->v.accum2Dist)[0];
    Fixpt& best = (*self->v.accum2Min)[0];
    // Point 0 seeds the minimum without a bounds check, so the constellation needs at least one
    // point. best is a separate value because dist is overwritten for each candidate.
    self->squaredDistance(dist, self->symbolIndex, 0);
    best = dist;
    self->nearestIndex = 0;
    for (std::int32_t p = 1; p < self->numPoints; ++p) {
        self->squaredDistance(dist, self->symbolIndex, p);
        if (dist.value() < best.value()) {
            best = dist;
            self->nearestIndex = p;
        }
    }
}

template <class T>
GQAMHardDecDemodFixPtSFcnCache<T>::GQAMHardDecDemodFixPtSFcnCache(const QamHardFixptValues& values, void* output,
                                                                  std::int32_t numPoints, std::int32_t numSymbols,
                                                                  bool bitOutput)
    : GQAMHardDecDemodFixPtSFcnBase(values, numPoints, numSymbols) {
    // Integer output needs numSymbols elements in the buffer, bit output numSymbols *
    // bitsPerSymbol.
    writeFcn = bitOutput ? &writeIndexBits : &writeIndexValue;
    outputData = output;
}

template <class T>
void GQAMHardDecDemodFixPtSFcnCache<T>::outputs() {
    for (symbolIndex = 0; symbolIndex < numSymbols; ++symbolIndex) {
        decideFcn(this);
        writeFcn(this);
    }
}

template <class T>
void GQAMHardDecDemodFixPtSFcnCache<T>::writeIndexValue(GQAMHardDecDemodFixPtSFcnBase* self) {
    // The cast narrows, so T must be able to hold M - 1; an int8 container reaches index 127, that
    // is M = 128.
    static_cast<T*>(self->outputData)[self->symbolIndex] = static_cast<T>(self->nearestIndex);
}

template <class T>
void GQAMHardDecDemodFixPtSFcnCache<T>::writeIndexBits(GQAMHardDecDemodFixPtSFcnBase* self) {
    T* group = static_cast<T*>(self->outputData) + static_cast<std::int64_t>(self->symbolIndex) * self->bitsPerSymbol;
    std::uint32_t n = static_cast<std::uint32_t>(self->nearestIndex);
    // Filling from the last slot backwards puts the most significant bit first: index 6 with 4
    // bits is written as 0, 1, 1, 0.
    for (std::int32_t b = self->bitsPerSymbol - 1; b >= 0; --b) {
        group[b] = static_cast<T>(n & 1u);
        n >>= 1;
    }
}

// The header declares the same container list extern, so a type added to that list gets its
// definition here as well.
#define GQAM_FIXPT_INSTANTIATE(T) template class GQAMHardDecDemodFixPtSFcnCache<T>;
GQAM_FIXPT_CONTAINERS(GQAM_FIXPT_INSTANTIATE)
#undef GQAM_FIXPT_INSTANTIATE
