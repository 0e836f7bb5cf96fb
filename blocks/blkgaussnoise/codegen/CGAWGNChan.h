// Code generator of the AWGN channel: an initialize function that fills
// "STDDEV" from the run-time parameters of the mode, and an output function
// that adds the scaled noise input to the signal.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGAWGNChan : public SIGEMIT::CoreCtx {
public:
    CGAWGNChan(SysObjAdaptorSFun* block, void* context, int32_t numChannels, int32_t frameLength);
    ~CGAWGNChan() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    int32_t numChannels;    // C
    int32_t frameLength;    // N, elements per channel
    const CG::Type* elementType;
    SysObjAdaptorSFun* block;

private:
    NumRef flat(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    // idx = 0 for a one-element run-time parameter, else idx = i.
    void appendIndex(const IdxRef& idx, int rtp, const IdxRef& i, int line);
    // Ts / N (the element period) and sqrt(2) as the simulation computes
    // them in the element type.
    double elementPeriod() const;
    double sqrtTwo() const;
    bool isSingle() const;
    NumVal call(int intrinsic, const GenericVal& a);
    NumVal call(int intrinsic, const GenericVal& a, const GenericVal& b);
    void generateDecibelMode(int mode, const IdxRef& i, const NumRef& ten, const NumRef& std);
    void generateNoiseLoop(const NumRef& y, const NumRef& x, const NumRef& n, const NumRef& scale, const IdxRef& i,
                           const IdxRef& j, const IdxRef& k, bool divide, const NumRef& sqrtTwo, int firstLine);
};
