// The floating-point run-time caches of the M-PAM demodulator.
#pragma once

#include <complex>
#include <cstdint>

#include "callbackbridge/types.h"
#include "kernels/MPAMDemodBaseClass.h"
#include "kernels/pam_decisions.h"

// Floating-point cache for input samples C = std::complex<R> and output
// elements T: one index kernel and one writer, bound at construction.
template <class C, class R, class T>
class MPAMDemodFltPtSFcnCache : public MPAMDemodBaseClass {
public:
    using Kernel = void (*)(MPAMDemodFltPtSFcnCache* self);
    using Writer = HardOutputWriter<MPAMDemodFltPtSFcnCache>;

    // Keeps the input, scale and output pointers without copying or owning the data, so the
    // buffers must outlive the cache. The kernel and writer are chosen once here, which keeps
    // these choices out of the element loop.
    MPAMDemodFltPtSFcnCache(SysObjAdaptorSFun* owner, const void* in, const void* scaleData, void* out,
                            std::int32_t mMinusOne, std::int32_t elements, std::int32_t bits, bool needsScaling,
                            bool isGray, bool isBit, bool varSize)
        : MPAMDemodBaseClass(owner, elements, varSize),
          indexKernel(needsScaling ? &decideIndexScaled : &decideIndexUnscaled),
          writer(choosePamWriter<MPAMDemodFltPtSFcnCache, T>(isGray, isBit)),
          input(static_cast<const C*>(in)),
          scale(static_cast<const R*>(scaleData)),
          output(static_cast<T*>(out)),
          mMinus1(mMinusOne),
          k(bits) {}

    // The kernel and the writer share only the cache: n selects the element, and the kernel must
    // run first because the writer reads the symbolIndex it leaves.
    void outputs() override {
        for (n = 0; n < count; ++n) {
            indexKernel(this);
            writer(nullptr, nullptr, this);
        }
    }

    // Only the real part is read.
    static void decideIndexScaled(MPAMDemodFltPtSFcnCache* self) {
        // Moves levels that lie 2 apart onto whole indices. With M = 4 and scale 2, a sample of
        // 0.45 gives (0.9 + 3) * 0.5 = 1.95, which rounds to 2; a sample of -2.5 gives -1 and is
        // clamped to 0.
        const R v = (self->input[self->n].real() * (*self->scale) + static_cast<R>(self->mMinus1)) * static_cast<R>(0.5);
        self->symbolIndex = roundClampIndex<R>(v, self->mMinus1);
    }
    static void decideIndexUnscaled(MPAMDemodFltPtSFcnCache* self) {
        // The same mapping without the product; the scale pointer is not dereferenced here.
        const R v = (static_cast<R>(self->mMinus1) + self->input[self->n].real()) * static_cast<R>(0.5);
        self->symbolIndex = roundClampIndex<R>(v, self->mMinus1);
    }

    Kernel indexKernel;
    Writer writer;
    const C* input;
    // A single factor for all elements, read only by the scaled kernel.
    const R* scale;
    T* output;
    std::int32_t n = 0;
    std::int32_t symbolIndex = 0;
    std::int32_t mMinus1;
    std::int32_t k;
};
