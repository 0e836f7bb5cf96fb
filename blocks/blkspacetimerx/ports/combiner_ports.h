// Port rules of the OSTBC combiner shared by its callbacks, its run-time
// caches and its generator.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// The dimensions mode proposed to one input goes to both inputs and the
// output (registered with bsRegMdlSetInputPortDimensionsModeFcn).
FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);
inline constexpr auto setCombinerDimsMode = &mdlSetInputPortDimsMode;

// Rows R combined independently and received time slots L per row, from
// the compiled dimensions [r, c, ...] of input 0: a two-dimensional input
// with c equal to numRx is one row of r slots, anything else r rows of c.
struct CombinerFrameShape {
    std::int32_t rows;
    std::int32_t slots;
};
CombinerFrameShape getCombinerFrameShape(SysObjAdaptorSFun* block);

// The output-size function of variable-size inputs.
void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
// The same sizes as generated code (codegen/orvcg_callbacks.cpp).
void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);
