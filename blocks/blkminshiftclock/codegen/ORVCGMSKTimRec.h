// Code generator of the MSK timing recovery block: the shared timing-recovery
// frame with three carried phases, the sample-form symbol one symbol newer,
// and the MSK detector loop on squared samples.
#pragma once

#include <cstdint>

#include "foundation/callback_export.h"
#include "timrec_codegen/TimRecCodeGen.h"

class ORVCGMSKTimRec : public TimRecCodeGen {
public:
    ORVCGMSKTimRec(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol, bool negateError,
                   std::int32_t resetMode);
    ~ORVCGMSKTimRec() override = default;

protected:
    void emitDetector(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H) override;

private:
    void emitMSKDetectorLoop(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P, const NumRef& H);

    bool negateError;
};

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);
