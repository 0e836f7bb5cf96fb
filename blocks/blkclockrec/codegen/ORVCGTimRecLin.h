// Code generator of the linear timing-phase recovery block: the shared
// timing-recovery frame with the detector loop chosen in the dialog
// (1 midpoint, 2 early-late, 3 sign-based; any other value emits none).
#pragma once

#include <cstdint>

#include "foundation/callback_export.h"
#include "timrec_codegen/TimRecCodeGen.h"

class ORVCGTimRecLin : public TimRecCodeGen {
public:
    ORVCGTimRecLin(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol,
                   std::int32_t detectorChoice, std::int32_t resetMode);
    ~ORVCGTimRecLin() override = default;

protected:
    void emitDetector(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H) override;

private:
    void emitDetectorLoop1(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H);
    void emitDetectorLoop2(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H);
    void emitDetectorLoop3(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H);
    // The loop all three share; `detector` picks points, error and "numT".
    void emitDetectorLoop(int detector, std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                          const NumRef& H);

    // The whole dialog value (read saturating): values outside 1..3 select
    // no detector, as in the simulation.
    std::int32_t detectorChoice;
};

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);
