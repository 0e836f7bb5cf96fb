// Code generator of the FSK modulator: the initialize function fills the
// phase tables; the output function turns the input into tone indices and
// writes N samples per symbol, single-rate (continuous or discontinuous
// phase) or multirate (an input stage and an output stage under their
// tasks). Every decoded index and every bit is tested: a value outside its
// range ends the step, nothing written and no phase advanced, and records a
// run-time error. Phases are reduced as in the simulation.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGFSKmod : public SIGEMIT::CoreCtx {
public:
    ORVCGFSKmod(SysObjAdaptorSFun* block, void* context, int32_t inputType, int32_t mappingType, int32_t maryNumber,
                double freqSeparation, int32_t samplesPerSymbol, bool singleRate, int32_t symbolsPerFrame,
                int32_t outputWidth, bool continuousPhase, int32_t bitsPerSymbol);
    ~ORVCGFSKmod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    // N samples of one tone, the phase reduced modulo 2 pi at every sample.
    void createToneSamples(const NumRef& outputs, const NumRef& phase, const NumRef& increment, const IdxRef& position,
                           const NumRef& twoPi);
    // Tone indices into inputLookup; clears `valid` on a bad value.
    void createSymbolIndices(const IdxRef& valid);
    void createSingleRateContinuous();
    void createSingleRateDiscontinuous();
    void createMultirateOutputFcn();
    void createMultirateContinuousInput();
    void createMultirateDiscontinuousInput();
    void createMultirateOutputCopy();
    // The advance of every tone's phase by one symbol, reduced.
    void createToneAdvance(const NumRef& twoPi);
    // Records the run-time error when `valid` is 0.
    void createValidityCheck(const IdxRef& valid);

    const CG::FcnHandle* intrinsic(int id) const;
    bool outputIsSingle() const;
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxRef idxRef(const IdxRef& r) const { return IdxRef(toStaticSingletonMatrix(r, 1)); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t inputType;
    int32_t mappingType;
    int32_t maryNumber;
    double freqSeparation;
    int32_t samplesPerSymbol;
    bool singleRate;
    bool continuousPhase;
    int32_t bitsPerSymbol;
    int32_t symbolsPerFrame;
    int32_t outputWidth;
    double symbolPeriod;
    const CG::Type* outputElementType;
    SysObjAdaptorSFun* block;
};
