// Generated index arithmetic of the OSTBC generators: an index moved by
// constant multiples of two strides, and the agreement check of a size.
#pragma once

#include <codegen/codegen.h>

namespace ostbc_codegen {

using IdxRef = SIGEMIT::CoreCtx::IdxRef;
using ExprH = SIGEMIT::CoreCtx::ExprH;

// index = (index +/- |d1| x stride1) +/- |d2| x stride2: a zero step leaves
// its term out, a step of 1 is the bare stride, a larger one a double
// constant multiplied from the left. Nothing is emitted when both are 0.
void moveIndex(SIGEMIT::CoreCtx& g, const IdxRef& index, int d1, const IdxRef& stride1, int d2,
               const IdxRef& stride2, const char* path, int line);

// The agreement check (library function 2) of a value against "zero": a
// remainder that must vanish, or a condition that must not hold.
void emitSizeCheck(SIGEMIT::CoreCtx& g, const ExprH& value, const IdxRef& zero, const char* path, int line);

}  // namespace ostbc_codegen
