/*
 * Passes block data and both fixed-point modes unchanged to ORVCGCtx.
 */
#include "cgctx/commCGCtx.h"

commCGCtx::commCGCtx(void* blockData, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
    : ORVCG::ORVCGCtx(blockData, rounding, overflow) {}

commCGCtx::~commCGCtx() = default;
