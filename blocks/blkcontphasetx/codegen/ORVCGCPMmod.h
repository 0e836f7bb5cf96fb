// Code generator of the CPM modulator. The output function maps the symbols
// and runs the polyphase filter (input rate), then integrates the phase and
// writes the samples (output rate), each part under its port's task; the
// initialize function resets the state, runs the prehistory and sets the
// phase offset. Sizes are the generator's fields, written as constants.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGCPMmod : public SIGEMIT::CoreCtx {
public:
    // The settings of the run-time object; symbols per frame and output
    // width arrive twice and are equal. setInitialPhase is always 1.
    ORVCGCPMmod(SysObjAdaptorSFun* block, void* context, int32_t inputType, int32_t mappingType, int32_t maryNumber,
                int32_t bitsPerSymbol, bool isMultirate, bool isMultitasking, int32_t samplesPerSymbol,
                bool isSingleRate, int32_t symbolsPerFrame, int32_t outputWidth, int32_t outBuffLength,
                int32_t tapDelayLength, int32_t symbolsPerFrameAgain, int32_t outputWidthAgain, int32_t pulseLength,
                int32_t prehistoryCount, int32_t phaseOffsetCount, int32_t coefficientCount, int32_t modIndexCount,
                int32_t setInitialPhase);
    ~ORVCGCPMmod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    // One filter step over N symbols of `symbols` from position `start`.
    void emitFilterCode(const NumRef& symbols, const IdxRef& start);
    // One output step into `output` (start is not used).
    void emitPhaseCode(const NumRef& output, const IdxRef& start);
    void emitSymbolMapping(const NumRef& input, const NumRef& symbols, const NumRef& modIdx);
    void emitPrehistoryRun();

    const CG::FcnHandle* intrinsic(int id) const;
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxRef idxRef(const IdxRef& r) const { return IdxRef(toStaticSingletonMatrix(r, 1)); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t inputType;
    int32_t mappingType;
    int32_t maryNumber;
    int32_t bitsPerSymbol;
    bool isMultirate;
    bool isMultitasking;
    int32_t samplesPerSymbol;
    bool isSingleRate;
    int32_t symbolsPerFrame;
    int32_t outputWidth;
    int32_t outBuffLength;
    int32_t tapDelayLength;
    int32_t pulseLength;
    int32_t prehistoryCount;
    int32_t coefficientCount;
    int32_t modIndexCount;
    int32_t setInitialPhase;
    int32_t filterMemory;      // D
    int32_t ringLength;        // 2 N sps
    int32_t samplesPerFrame;   // N sps
    int32_t prehistoryFrames;  // F
    SysObjAdaptorSFun* block;
    const CG::Type* outputScalarType;
};
