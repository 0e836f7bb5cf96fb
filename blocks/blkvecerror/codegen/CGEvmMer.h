// Code generator of the EVM/MER block: an output function with the
// measurement, worst case, percentile and symbol count of the dialog, and an
// initialize function that clears the histogram and the count. The emitted
// arithmetic is that of the run-time steps, term for term.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGEvmMer : public SIGEMIT::CoreCtx {
public:
    CGEvmMer(SysObjAdaptorSFun* block, void* context, std::int32_t numSymbols, double rangeLow, double rangeHigh);
    ~CGEvmMer() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    void emitRmsEvmByReference();
    void emitRmsEvmByPower();
    void emitPerSymbolEvmByReference();
    void emitPerSymbolEvmByPower();
    void emitMaxEvm();
    void emitRmsMer();
    void emitPerSymbolMer();
    void emitMinMer();
    void emitPercentile();
    void emitSymbolCount();

    SysObjAdaptorSFun* block;
    std::int32_t numSymbols;  // N
    double rangeLow;          // 0 (EVM) or -100 (MER)
    double rangeHigh;         // 400 (EVM) or 100 (MER)

private:
    NumRef flat(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    // The scalar type of output `port` (of every division and intrinsic call
    // feeding it).
    const CG::Type* outputScalarT(int port);
    NumVal intrinsic(int id, const GenericVal& x, const CG::Type* t);
    // Part j of an input element as a double.
    NumVal part(const NumRef& signal, const IdxRef& j, bool imaginary);
    // |rx[j] - ref[j]|^2 and |ref[j]|^2, real-part term first.
    NumVal errorPower(const IdxRef& j);
    NumVal referencePower(const IdxRef& j);
    // for j = 0; j < N; ++j
    void beginSymbolLoop(const IdxRef& j, int line);
    // The loop that sums the frame's error powers into tmpError and, given
    // tmpSum, its reference powers; with store, each error power goes to
    // "meas" first and is summed from there.
    struct FrameSumLines {
        int loop, store, error, sum, end;
    };
    void emitFrameSums(const NumRef& tmpError, const NumRef* tmpSum, const IdxRef& j, bool store,
                       const FrameSumLines& lines);
    // The step's percentile output port, and the histogram's bin count.
    int percentilePortIndex();
    std::int32_t numBins() const;
};
