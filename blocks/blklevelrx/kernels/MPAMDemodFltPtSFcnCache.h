// The run-time objects of the M-PAM demodulator, kept as the block's user
// data from mdlStart to mdlTerminate.
#pragma once

#include <complex>
#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"
#include "kernels/pam_decisions.h"
#include "modulation/hard_output_writers.h"

class MPAMDemodBaseClass;
using PamRunStep = void (*)(MPAMDemodBaseClass* cache);

// Base of every M-PAM demodulator cache: the run step mdlOutputs calls, the
// block, and the elements per step.
class MPAMDemodBaseClass : public DSPSFcnCache {
public:
    // varSize: the count is refreshed from the current input width each step.
    MPAMDemodBaseClass(SysObjAdaptorSFun* owner, std::int32_t elements, bool varSize);

    PamRunStep runStep;
    SysObjAdaptorSFun* block;
    std::int32_t count;
};

// Runner of a fixed-size input (a bad port variance reported; never thrown here).
void runPamOutputs(MPAMDemodBaseClass* cache);
// Runner of a variable-size input: the current width first.
void runOutputsVarSize(MPAMDemodBaseClass* cache);

// How the shared writers read this cache: the element being processed is the
// output position.
template <class Cache>
struct PamWriterFields {
    static std::int32_t index(const Cache* c) { return c->symbolIndex; }
    static std::int32_t position(const Cache* c) { return c->n; }
    static int bitsPerSymbol(const Cache* c) { return c->k; }
    static void* output(const Cache* c) { return c->output; }
    static void advance(Cache*) {}
};

// Floating-point cache for input samples C = std::complex<R> and output
// elements T: one index kernel and one writer, bound at construction.
template <class C, class R, class T>
class MPAMDemodFltPtSFcnCache : public MPAMDemodBaseClass {
public:
    using Kernel = void (*)(MPAMDemodFltPtSFcnCache* self);
    using Writer = HardOutputWriter<MPAMDemodFltPtSFcnCache>;

    MPAMDemodFltPtSFcnCache(SysObjAdaptorSFun* owner, const void* in, const void* scaleData, void* out,
                            std::int32_t mMinusOne, std::int32_t elements, std::int32_t bits, bool needsScaling,
                            bool isGray, bool isBit, bool varSize)
        : MPAMDemodBaseClass(owner, elements, varSize),
          indexKernel(needsScaling ? &decideIndexScaled : &decideIndexUnscaled),
          writer(chooseWriter(isGray, isBit)),
          input(static_cast<const C*>(in)),
          scale(static_cast<const R*>(scaleData)),
          output(static_cast<T*>(out)),
          mMinus1(mMinusOne),
          k(bits) {}

    void outputs() override {
        for (n = 0; n < count; ++n) {
            indexKernel(this);
            writer(nullptr, nullptr, this);
        }
    }

    // Only the real part is read.
    static void decideIndexScaled(MPAMDemodFltPtSFcnCache* self) {
        const R v = (self->input[self->n].real() * (*self->scale) + static_cast<R>(self->mMinus1)) * static_cast<R>(0.5);
        self->symbolIndex = roundClampIndex<R>(v, self->mMinus1);
    }
    static void decideIndexUnscaled(MPAMDemodFltPtSFcnCache* self) {
        const R v = (static_cast<R>(self->mMinus1) + self->input[self->n].real()) * static_cast<R>(0.5);
        self->symbolIndex = roundClampIndex<R>(v, self->mMinus1);
    }

    Kernel indexKernel;
    Writer writer;
    const C* input;
    const R* scale;
    T* output;
    std::int32_t n = 0;
    std::int32_t symbolIndex = 0;
    std::int32_t mMinus1;
    std::int32_t k;

private:
    template <HardOutputForm Form, SymbolMapping Map>
    static constexpr Writer writerOf() {
        return &writeHardDecision<MPAMDemodFltPtSFcnCache, Form, Map, T, PamWriterFields<MPAMDemodFltPtSFcnCache>>;
    }
    static Writer chooseWriter(bool isGray, bool isBit) {
        if (isGray) {
            return isBit ? writerOf<HardOutputForm::bits, SymbolMapping::gray>()
                         : writerOf<HardOutputForm::integers, SymbolMapping::gray>();
        }
        return isBit ? writerOf<HardOutputForm::bits, SymbolMapping::binary>()
                     : writerOf<HardOutputForm::integers, SymbolMapping::binary>();
    }
};
