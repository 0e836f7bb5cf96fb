// Everything a block's code generator includes: the generator bases
// (SIGEMIT::CoreCtx, ORVCG::ORVCGCtx), the construction facade and its
// values, intrinsics, library functions and SIGEMIT::LibGenerator.
#pragma once

#include <codegen/sigemit.h>
