// Code generator of the PN sequence generator: the register load of the
// initialize function, the output function (the register stepped bit by
// bit, packed into words when asked, with the size input's checks) and the
// output-size code of an output that follows a reference input.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGPNSeq : public SIGEMIT::CoreCtx {
public:
    ORVCGPNSeq(SysObjAdaptorSFun* block, void* context, int32_t registerLength, bool initialStatesFromPort,
               bool maskFromPort, bool variableSize, bool hasReset, int32_t samplesPerFrame, bool packed,
               int32_t bitsPerWord, bool signedOutput);
    ~ORVCGPNSeq() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    // The frame's locals: the feedback and output bits, the frame length,
    // and whether the reset is read per sample (or word).
    struct FrameLocals {
        NumRef tmp;
        NumRef tmp2;
        IdxRef outLen;
        bool resetPerSample;
    };
    // A reset read once per step reloads the register here; then the
    // locals, with the frame length (the current output size when
    // variable, at outLenLine; else samples per frame, two lines on).
    FrameLocals emitFrameStart(const IdxRef& i, int reloadLine, int outLenLine);
    void emitLoadInitialStates(const NumRef& target, const IdxRef& counter);
    void emitFrame();
    void emitBitFrame();
    void emitPackedFrame();
    // A reload of the register when reset[index] is nonzero.
    void emitConditionalReload(const ExprH& index, const IdxRef& counter, int openLine, int closeLine);
    // One register step: tmp the feedback bit, tmp2 the output bit, then the
    // shift; the output bit is written to target.
    void emitRegisterStep(const NumRef& target, const IdxRef& i, const NumRef& tmp, const NumRef& tmp2, int firstLine);
    // The size input's checks (each failure calls the agreement check at
    // its own line), then the output size and the frame.
    void emitSizeChecksAndFrame();
    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    NumRef maskRef();

    SysObjAdaptorSFun* block;
    int32_t registerLength;
    bool initialStatesFromPort;
    bool maskFromPort;
    bool variableSize;
    bool hasReset;
    int32_t samplesPerFrame;
    bool packed;
    int32_t bitsPerWord;
    bool signedOutput;
};
