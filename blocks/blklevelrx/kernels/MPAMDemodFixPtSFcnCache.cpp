/*
 * Decides fixed-point M-PAM symbols one element at a time. The constructor binds an index kernel
 * and a writer, and outputs() calls them in turn, with symbolIndex carrying the result from one to
 * the other. The scaled and unscaled kernels differ in how they load the sum; fixptSymbolIndex
 * does the rest for both. The destructor merges the logs and then frees the values.
 */
#include "kernels/MPAMDemodFixPtSFcnCache.h"

#include "foundation/minmax_log_merge.h"

using VELDSPFixpt::Fixpt;

// The test for integer bits comes first, so zeroIndex is bound whatever the scaling. The
// needsScaling flag is still stored, because the destructor depends on it.
template <class T>
MPAMDemodFixPtSFcnCache<T>::MPAMDemodFixPtSFcnCache(SysObjAdaptorSFun* owner, const PamFixptValues& values, void* out,
                                                    std::int32_t mMinusOne, std::int32_t elements, std::int32_t bits,
                                                    bool needsScaling, bool isGray, bool isBit, bool sumHasIntegerBits,
                                                    bool varSize)
    : MPAMDemodBaseClass(owner, elements, varSize),
      indexKernel(!sumHasIntegerBits ? &zeroIndex : (needsScaling ? &decideFixptIndexScaled : &decideFixptIndexUnscaled)),
      writer(choosePamWriter<MPAMDemodFixPtSFcnCache, T>(isGray, isBit)),
      input(values.input),
      factor(values.factor),
      product(values.product),
      mMinusOneValue(values.mMinusOne),
      maxSum(values.maxSum),
      oneHalf(values.oneHalf),
      sum(values.sum),
      iqIndex(values.iqIndex),
      output(static_cast<T*>(out)),
      mMinus1(mMinusOne),
      k(bits),
      needsScaling(needsScaling) {}

template <class T>
MPAMDemodFixPtSFcnCache<T>::~MPAMDemodFixPtSFcnCache() {
    MinMaxLogMap map;
    // The product is null at unit scale and then has no log to merge.
    if (needsScaling) {
        mergeMinMaxOverflowLogs(product, map, true);
    }
    mergeMinMaxOverflowLogs(sum, map, true);
    // Comes after the merging, which still reads the product and the sum. Deleting a null factor
    // or product does nothing.
    for (Fixpt* value : {input, factor, product, mMinusOneValue, maxSum, oneHalf, sum, iqIndex}) {
        delete value;
    }
}

template <class T>
void MPAMDemodFixPtSFcnCache<T>::decideFixptIndexScaled(MPAMDemodFixPtSFcnCache* self) {
    const Fixpt& x = (*self->input)[self->n];
    (*self->product)[0] = (*self->factor)[0] * x.real();  // the dialog's rounding and overflow
    (*self->sum)[0] = *self->product;
    self->symbolIndex = fixptSymbolIndex(self);
}

template <class T>
void MPAMDemodFixPtSFcnCache<T>::decideFixptIndexUnscaled(MPAMDemodFixPtSFcnCache* self) {
    const Fixpt& x = (*self->input)[self->n];
    (*self->sum)[0] = x.real();
    self->symbolIndex = fixptSymbolIndex(self);
}

template <class T>
void MPAMDemodFixPtSFcnCache<T>::zeroIndex(MPAMDemodFixPtSFcnCache* self) {
    self->symbolIndex = 0;
}

template <class T>
std::int32_t MPAMDemodFixPtSFcnCache<T>::fixptSymbolIndex(MPAMDemodFixPtSFcnCache* self) {
    Fixpt& s = (*self->sum)[0];
    // The sum is changed in place, so a kernel must load it afresh before each call.
    s += (*self->mMinusOneValue)[0].value();
    if (!s.isPositive()) {
        return 0;
    }
    // Compared before the half is added, since the bound applies to the sum without it.
    if (s.value() >= (*self->maxSum)[0].value()) {
        return self->mMinus1;
    }
    s += (*self->oneHalf)[0].value();
    Fixpt& index = (*self->iqIndex)[0];
    index = s;  // floor to a 32-bit integer, saturating
    // The floored integer counts in half index steps, so the shift drops its lowest bit: 4 and 5
    // both give index 2.
    return static_cast<std::int32_t>(index.getSignedValue() >> 1);
}

// The header declares these same instances extern; both sides use the one container list, so a
// storage type added there is also instantiated here.
#define PAM_FIXPT_INSTANTIATE(T) template class MPAMDemodFixPtSFcnCache<T>;
PAM_FIXPT_CONTAINERS(PAM_FIXPT_INSTANTIATE)
#undef PAM_FIXPT_INSTANTIATE
