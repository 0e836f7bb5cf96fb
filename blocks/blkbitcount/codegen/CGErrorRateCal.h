// Code generator of the error-rate block (result to the output port): the
// initialize function clears the counters and builds the selection flags of
// modes 1 and 2; the output function checks the current widths, applies
// the reset, builds the flags of mode 3, counts, writes [rate, errors,
// symbols] and requests the stop.
//
// Every failing check of the emitted code calls the agreement check and
// skips the rest of the step, as the simulation ends its step at the error:
// no flag write, no counting, no totals, no output, no stop request.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGErrorRateCal : public SIGEMIT::CoreCtx {
public:
    struct Settings {
        std::int32_t mode;         // 1 entire frame, 2 dialog selection, 3 port selection
        bool hasResetPort;
        std::int32_t rxDelay;      // p0
        std::int32_t startDelay;   // p0 + p1
        bool stopOnLimit;          // p7
        std::int32_t selPortWidth; // width of input 2 (mode 3)
        std::int32_t numSelected;  // elements of "Subframe" (mode 2)
        std::int32_t maxWidth;     // the larger of the widths of inputs 0 and 1
        bool txScalar;
        bool rxScalar;
        bool varSize;              // input 0 is variable-size
        bool numErrEmpty;          // "NumErr" has no element: no error target
        bool maxBitsEmpty;         // "MaxBits" has no element: no symbol target
    };

    CGErrorRateCal(SysObjAdaptorSFun* block, void* context, const Settings& settings);
    ~CGErrorRateCal() override = default;

    void setImplementedFcns() override;
    void generateInitializeFcn() override;
    void generateOutputFcn() override;
    void generateCountingLoop();

private:
    // The variable-size width check; leaves the branch of agreeing widths
    // open (the caller closes it).
    void beginVariableWidthCheck(const IdxRef& width);
    // Mode 2 with variable size: every "Subframe" position within the
    // current width, else the check; leaves the passing branch open.
    void beginDialogSelectionCheck(const IdxRef& width);
    void emitReset();
    // Mode 3: the flags from input 2, each position tested as a double
    // before it is converted; leaves the passing branch open.
    void beginPortSelection(const IdxRef& width);
    void emitStopRequest();
    void callCheck(const ExprH& value, const ExprH& expected, int line);

    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(std::int64_t v) const { return idxConst(v, sint32T()); }
    NumRef subframe() { return ref(getParamNumRef(settings.stopOnLimit ? 2 : 0)); }

    SysObjAdaptorSFun* block;
    Settings settings;
};
