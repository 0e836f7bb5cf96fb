// The frame both timing-recovery code generators are built on: the members
// they share, the initialize function (clearing "Phase" and "Input") and the
// output function, sample-based (reset, output and input sections in their
// tasks) or frame-based (reset decision, history and phase carry, reversed
// frame store), around the block's own detector loop. The generated code
// computes what the shared step routines of blocks/common/timrec compute, in
// the same order, so the two agree bit for bit.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class TimRecCodeGen : public SIGEMIT::CoreCtx {
public:
    // What differs between the linear and the MSK generator.
    struct Variant {
        const char* sourcePath;     // tag of every emitted statement
        int carriedPhases;          // estimates carried from step to step (2 or 3)
        bool sampleWindowIsNewer;   // sample form reads the symbol one symbol newer
        bool phaseAsMatrixInSampleSection;  // "Phase" through getDWorkNumRefAsMatrix there
    };

    TimRecCodeGen(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol, std::int32_t resetMode,
                  const Variant& variant);
    ~TimRecCodeGen() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

protected:
    // The block's detector loop over N symbols of a history of W samples;
    // emits nothing when the block's setting selects no detector.
    virtual void emitDetector(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H) = 0;

    void emitClearStates();
    // dest = H[i].re + (x - floor(x)) * (H[i - 1].re - H[i].re), both
    // indices kept inside the history.
    void emitInterpolatedRe(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest);
    void emitInterpolatedIm(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest);
    void emitSymbolOutputs(std::int32_t N, std::int32_t W, const NumRef& P, const NumRef& H, const NumRef& Y,
                           const NumRef& D);
    void emitFrameBasedOutput();
    void emitSampleBasedOutput();

    // Pieces of the detector loops.
    // The symbol index m (an index expression) as a value of the element type.
    NumVal symbolValue(const ExprH& m) const;
    // (W - sps - 1) - (int32) floor(position): the history element at or
    // before a position counted from H[W - sps - 1].
    ExprH historyIndexOf(std::int32_t W, const NumRef& position);
    // P[k + c] = P[k + c - 1] + g * eK, wrapped into [-0.5, 0.5]; a result
    // that is not finite keeps P[k + c - 1].
    void emitPhaseUpdate(const NumRef& P, const NumRef& g, const NumRef& eK, const IdxRef& k, const NumRef& numT);

    NumVal floorOf(const ExprH& x);
    // An index kept inside 0 .. W - 1 of the history.
    ExprH clampedHistoryIndex(const ExprH& e) const;
    IdxVal int32Const(std::int64_t v) const { return idxConst(v, sint32T()); }
    NumRef phaseRef() { return toStaticSingletonMatrix(getDWorkNumRef(0), 1); }
    NumRef historyRef() { return toStaticSingletonMatrix(getDWorkNumRef(1), 1); }
    NumRef gainRef() { return toStaticSingletonMatrix(getParamNumRef(0), 1); }

    SysObjAdaptorSFun* block;
    std::int32_t samplesPerSymbol;
    std::int32_t resetMode;
    const CG::ScalarType* elementType;
    Variant variant;
    std::int32_t historyWidth;
    const char* path;

private:
    void emitInterpolated(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest, bool imaginary);
};
