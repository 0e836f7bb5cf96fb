// Code generator of a cascade of second-order sections in direct form I, I
// transposed, II or II transposed: the initialization function loads the
// section states from the initial conditions; the output function runs
// every channel's frame through the sections with the emitter of the
// structure. The floating-point emitters follow the simulation's section
// objects operation for operation.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGBiquad : public SIGEMIT::CoreCtx {
public:
    ORVCGBiquad(SysObjAdaptorSFun* block, void* context, int32_t accNumId, int32_t prodNumId, int32_t accDenId,
                int32_t prodDenId, int32_t sectionInId, int32_t sectionOutId, int32_t multiplicandTypeId,
                int32_t numSections, int32_t numChannels, int32_t frameLength, int roundingMode, int overflowMode,
                int32_t structure);
    ~ORVCGBiquad() override;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    // One whole-reference assignment for 1 or numChannels x 2 x numSections
    // values, else every channel's states from the same per-channel values.
    void emitInitialConditions(int workVector, int parameter, int icCount);

    // Whether the statements being built are the denominator's (its default
    // product and accumulator types in force): after a generation that
    // stopped, whether it stopped in a denominator statement.
    bool buildingDenominator() const { return denominatorStatements; }

    // Floating-point output code by structure (u input, y output, c the five
    // coefficients of each section, g the scale values).
    void emitDF1FltptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps, const NumRef& c,
                            const NumRef& g);
    void emitDF1TFltptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps, const NumRef& c,
                             const NumRef& g);
    void emitDF2FltptOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs,
                            const NumRef& scaleValues);
    void emitDF2TFltptOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& coeffs,
                             const NumRef& scaleValues);

    // Fixed-point output code (b numerators, a denominators, g scale
    // values).
    void emitDF1TFixptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps, const NumRef& b,
                             const NumRef& a, const NumRef& g, const CG::Type* multiplicandType);
    void emitDF1FixptOutput(const NumRef& u, const NumRef& y, const NumRef& zs, const NumRef& ps, const NumRef& b,
                            const NumRef& a, const NumRef& g);
    void emitDF2FixptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                            const CG::Type* stateType, const NumRef& numCoeffs, const NumRef& denCoeffs,
                            const NumRef& scaleValues);
    void emitDF2TFixptOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                             const NumRef& numCoeffs, const NumRef& denCoeffs, const NumRef& scaleValues);

private:
    static constexpr const char* kPath = "toolbox/dsp/src/sfun/shared/diffeqcore_sos_cg";

    // The loop counters of every emitter: "i" (samples), "j" (sections), "k"
    // (channels), declared in that order, and "ioIdx" = 0.
    struct FrameLoop {
        IdxRef i, j, k, ioIdx;
    };
    // Declares the counters and opens the channel loop over k.
    FrameLoop beginChannelLoop(int line);
    // Opens the sample loop over i.
    void beginSampleLoop(const FrameLoop& f, int line);
    // Appends ++ioIdx, closes the sample loop and the channel loop.
    void endFrameLoops(const FrameLoop& f, int line);

    // The per-section indices: floating point, declared with their values
    // ("memIdx" = offset + 2 x j, "cfIdx" = 5 x j, "numIdx" = cfIdx,
    // "denIdx" = numIdx + 3); fixed point, declared and then assigned
    // ("memIdx" = memOffset + 2 x j, "numIdx" = 3 x j, "denIdx" = 2 x j).
    struct SectionIndices {
        IdxRef memIdx, numIdx, denIdx;
    };
    SectionIndices declareSectionIndices(const IdxRef& offset, const IdxRef& j, int line);
    SectionIndices declareFixptSectionIndices(const IdxRef& memOffset, const IdxRef& j, int line);
    // The default product and accumulator types of numerator and of
    // denominator statements, and which of the two are being built.
    void useNumeratorTypes();
    void useDenominatorTypes();
    void emitGainOnly(const NumRef& input, const NumRef& output, const NumRef& scaleValues, const FrameLoop& f);

    SysObjAdaptorSFun* block;
    int32_t multiplicandTypeId;
    int32_t frameLength;
    int32_t numChannels;
    int32_t numSections;
    int32_t structure;
    const CG::Type* numAccumType;
    const CG::Type* numProdType;
    const CG::Type* denAccumType;
    const CG::Type* denProdType;
    const CG::Type* sectionInType;
    const CG::Type* sectionOutType;
    const CG::Type* numAccumRealType;
    const CG::Type* denAccumRealType;
    bool denominatorStatements = false;
};
