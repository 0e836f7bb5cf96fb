// Code generator of FIR and all-pole filters: the initialization function
// loads the initial conditions into the states (and resets the circular
// index of the direct forms); the output function filters every channel's
// frame with the emitter of the filter type and structure.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCG_POLES_OR_ZEROS : public SIGEMIT::CoreCtx {
public:
    ORVCG_POLES_OR_ZEROS(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs, bool normalizeByA0,
                         int32_t accId, int32_t prodId, int32_t tapSumId, int32_t numChannels, int32_t frameLength,
                         int roundingMode, int overflowMode, int32_t filterType, int32_t structure);
    ~ORVCG_POLES_OR_ZEROS() override;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    // value = value / a0 of the current sample's set (complex a0: divided by
    // |a0|^2, then multiplied by conj(a0)).
    void emitA0Normalization(const NumRef& value, const IdxRef& sampleIdx, const NumRef& coefficients);

    // Whether an output emitter exists for the filter type and structure.
    static bool hasOutputEmitter(int32_t filterType, int32_t structure);

private:
    static constexpr const char* kPath = "toolbox/dsp/src/sfun/shared/diffeqcore_fir_cg";

    // The n initial states of every channel from run-time parameter 0, read
    // as ic[0] (one value), ic[j] (n values) or ic[j + n*i]; with zeroLast
    // the channel's state n is set to zero.
    void emitInitialConditions(int32_t n, bool zeroLast);

    void emitFirDFOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs);
    void emitFirDFTOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs);
    void emitAllPoleDFOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs);
    void emitAllPoleDFOutputFloat(const NumRef& input, const NumRef& output, const NumRef& states,
                                  const NumRef& coeffs);
    void emitAllPoleDFTOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs);
    void emitFirLatticeOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs);
    void emitAllPoleLatticeOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                  const NumRef& coeffs);
    void emitFirSymmetricOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                const NumRef& coeffs);
    // tapsum += states[base + offset] (symmetric) or -= (antisymmetric).
    void emitTapSumPairTerm(const NumRef& tapsum, const NumRef& states, const IdxRef& base, const IdxRef& offset,
                            bool symmetric);
    // K[cfIdx] of a backward product: conjugated when the coefficients are
    // complex.
    NumVal backwardCoefficient(const NumRef& coeffs, const IdxRef& cfIdx) const;

    SysObjAdaptorSFun* block;
    bool dialogCoeffs;
    bool normalizeByA0;
    int32_t frameLength;
    int32_t numChannels;
    int32_t statesPerChannel;
    int32_t filterType;
    int32_t structure;
    int32_t tapSumTypeId;
    bool coeffsComplex;
    bool frameConstantCoeffs;
    const CG::Type* accumType;
    const CG::Type* prodType;
    const CG::Type* accumRealType;
};
