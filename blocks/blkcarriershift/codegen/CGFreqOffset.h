// Code generator of the phase/frequency offset block: the initialize
// function clears "omegatTnow"; the output function rotates every element
// by exp(j(2*pi*w + phi)) and advances the accumulators modulo 1, in the
// kernels' order. Shape, layouts and the time between rows are fixed in
// the code; the signals, "Phase", "Freq" and "omegatTnow" stay run-time
// references.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "carriershift/offset_layout.h"

class CGFreqOffset : public SIGEMIT::CoreCtx {
public:
    CGFreqOffset(SysObjAdaptorSFun* block, void* context, double sampleStep, std::int32_t numChannels,
                 std::int32_t numRows);
    ~CGFreqOffset() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    void emitFreqOffsetOutput(bool oneColumn, bool oneRow, OffsetLayout phase, OffsetLayout freq, bool fromPort);
    void emitRotation(const NumRef& u, const NumRef& y, const NumRef& f, const NumRef& p, const NumRef& w);

    SysObjAdaptorSFun* block;
    double sampleStep;
    std::int32_t numChannels;
    std::int32_t numRows;
};
