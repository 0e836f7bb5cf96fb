// Code generator of an IIR filter in direct form I, I transposed, II or II
// transposed with more than one numerator or denominator coefficient: the
// initialization function loads the initial conditions into the state work
// vectors and resets the circular indices; the output function filters
// every channel's frame with the emitter of the structure.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGIIR : public SIGEMIT::CoreCtx {
public:
    ORVCGIIR(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs, bool normalizeByA0, int32_t accNumId,
             int32_t prodNumId, int32_t accDenId, int32_t prodDenId, int32_t multiplicandTypeId, int32_t numOrder,
             int32_t denOrder, int32_t numChannels, int32_t frameLength, int roundingMode, int overflowMode,
             int32_t structure);
    ~ORVCGIIR() override;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    // value = value / a0 of the current sample's set (complex a0: divided by
    // |a0|^2, then multiplied by conj(a0)).
    void emitA0Normalization(const NumRef& value, const IdxRef& sampleIdx, const NumRef& den);

    // Whether the statements being built are the denominator's (its default
    // product and accumulator types in force): after a generation that
    // stopped, whether it stopped in a denominator statement.
    bool buildingDenominator() const { return denominatorStatements; }

private:
    static constexpr const char* kPath = "toolbox/dsp/src/sfun/shared/diffeqcore_iir_cg";

    // Initial conditions. A vector of n elements for m states per channel is
    // read as ic[0] (n = 1), ic[j] (n = m) or ic[j + m*i] (otherwise).
    void emitDelayLineInitialConditions(int stateVector, int icParam, int32_t length, int32_t icCount,
                                        bool zeroLast);
    // Floating-point direct forms I and I transposed: numerator states, a
    // zero, denominator states, a zero per channel in one work vector.
    void emitNumDenInitialConditions(int stateVector, int numIcParam, int denIcParam);
    // Fixed-point direct forms I and I transposed: zero and pole states in
    // their own work vectors (the transposed form one more of each, zero).
    void emitZeroPoleInitialConditions(int zeroVector, int poleVector, int numIcParam, int denIcParam,
                                       bool transposed);
    NumVal initialCondition(const NumRef& ic, int32_t icCount, int32_t perChannel, const IdxRef& i,
                            const IdxRef& j) const;

    // Output code by structure.
    void emitDF1OutputFloat(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den);
    void emitDF1Output(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den);
    void emitDF1TOutputFloat(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den);
    void emitDF1TOutput(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den);
    void emitDF2OutputFloat(const NumRef& input, const NumRef& output, const NumRef& states,
                            const CG::Type* stateType, const NumRef& num, const NumRef& den);
    void emitDF2Output(const NumRef& input, const NumRef& output, const NumRef& states, const CG::Type* stateType,
                       const NumRef& num, const NumRef& den);
    void emitDF2TOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& num,
                        const NumRef& den);

    // Coefficient 0 of sample i's set: element 0 for frame-constant
    // coefficients, else element i*(order + 1).
    NumRef firstCoefficient(const NumRef& coeffs, const IdxRef& i, int32_t order) const;
    // After a sample: both running coefficient indices back to 1 (one set
    // per frame), or on by one to b1 and a1 of the next sample's set.
    void emitNextSampleCoefficientIndices(const IdxRef& numIdx, const IdxRef& denIdx, int line);
    // if (idx > bound) idx = reset; / if (idx < 0) idx = reset;
    void emitWrapAbove(const IdxRef& idx, int32_t bound, int32_t reset, int line);
    void emitWrapBelowZero(const IdxRef& idx, int32_t reset, int line);

    // The default product and accumulator types of numerator and of
    // denominator statements, and which of the two are being built.
    void useNumeratorTypes();
    void useDenominatorTypes();

    // The leading coefficient of sample `sampleIdx`'s set.
    NumRef a0Of(const NumRef& den, const IdxRef& sampleIdx) const;

    SysObjAdaptorSFun* block;
    int32_t multiplicandTypeId;
    bool dialogCoeffs;
    bool normalizeByA0;
    int32_t frameLength;
    int32_t numChannels;
    int32_t numOrder;
    int32_t denOrder;
    int32_t delayLineLength;
    int32_t minOrder;
    int32_t structure;
    bool denCoeffsComplex;
    bool frameConstantCoeffs;
    const CG::Type* numAccumType;
    const CG::Type* numProdType;
    const CG::Type* denAccumType;
    const CG::Type* denProdType;
    const CG::Type* numAccumRealType;
    const CG::Type* denAccumRealType;
    bool denominatorStatements = false;
};
