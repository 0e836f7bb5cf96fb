// The run-time objects of the M-PSK demodulator, kept as the block's user
// data from mdlStart to mdlTerminate.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"
#include "kernels/PskDemodRecord.h"

class MPSKDemodBaseClass;
using PskRunner = void (*)(MPSKDemodBaseClass* cache);

// Base of every M-PSK demodulator cache: the runner mdlOutputs calls, and the
// block the object belongs to.
class MPSKDemodBaseClass : public DSPSFcnCache {
public:
    MPSKDemodBaseClass(PskRunner runnerFn, SysObjAdaptorSFun* owner) : runner(runnerFn), block(owner) {}
    // Samples processed per step.
    virtual void setWidth(int width) = 0;

    PskRunner runner;
    SysObjAdaptorSFun* block;
};

// Floating-point cache: one step runs the record's step function. Every
// pointer in the record points into host memory; nothing is freed here.
class MPSKDemodFltPtClass : public MPSKDemodBaseClass {
public:
    MPSKDemodFltPtClass(PskRunner runnerFn, SysObjAdaptorSFun* owner, const PskDemodRecord& rec)
        : MPSKDemodBaseClass(runnerFn, owner), record(rec) {}
    void outputs() override;
    void setWidth(int width) override;

    PskDemodRecord record;
};

// The runner of the block's input: runOutputsVarSize for a variable-size
// input, else runPskOutputs.
PskRunner pskRunnerFor(SysObjAdaptorSFun* block);
// Runner of a fixed-size input: one frame, a bad port variance reported.
void runPskOutputs(MPSKDemodBaseClass* cache);
// Runner of a variable-size input: the current width first.
void runOutputsVarSize(MPSKDemodBaseClass* cache);
