// The base of every M-PAM demodulator cache (kept as the block's user data
// from mdlStart to mdlTerminate) and the writer choice the caches share.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"
#include "modulation/hard_output_writers.h"

class MPAMDemodBaseClass;
using PamRunStep = void (*)(MPAMDemodBaseClass* cache);

// The run step mdlOutputs calls, the block, and the elements per step.
class MPAMDemodBaseClass : public DSPSFcnCache {
public:
    // varSize: the count is refreshed from the current input width each step.
    MPAMDemodBaseClass(SysObjAdaptorSFun* owner, std::int32_t elements, bool varSize);

    PamRunStep runStep;
    SysObjAdaptorSFun* block;
    std::int32_t count;
};

// Runner of a fixed-size input (a bad port variance reported; never thrown here).
void runPamOutputs(MPAMDemodBaseClass* cache);
// Runner of a variable-size input: the current width first.
void runOutputsVarSize(MPAMDemodBaseClass* cache);

// How the shared writers read a cache: the element being processed is the
// output position.
template <class Cache>
struct PamWriterFields {
    static std::int32_t index(const Cache* c) { return c->symbolIndex; }
    static std::int32_t position(const Cache* c) { return c->n; }
    static int bitsPerSymbol(const Cache* c) { return c->k; }
    static void* output(const Cache* c) { return c->output; }
    static void advance(Cache*) {}
};

// The writer of a cache storing T: Gray or binary, bits or one integer.
template <class Cache, class T>
HardOutputWriter<Cache> choosePamWriter(bool isGray, bool isBit) {
    using F = PamWriterFields<Cache>;
    if (isGray) {
        return isBit ? &writeHardDecision<Cache, HardOutputForm::bits, SymbolMapping::gray, T, F>
                     : &writeHardDecision<Cache, HardOutputForm::integers, SymbolMapping::gray, T, F>;
    }
    return isBit ? &writeHardDecision<Cache, HardOutputForm::bits, SymbolMapping::binary, T, F>
                 : &writeHardDecision<Cache, HardOutputForm::integers, SymbolMapping::binary, T, F>;
}
