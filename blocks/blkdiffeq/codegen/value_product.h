// The product of two filter values, as the filter objects form it: exact,
// then put into the default product type (the parts of a complex product
// into the default accumulator type) with the current rounding and
// overflow modes. A value of a built-in integer type (an input, state or
// coefficient format of 8, 16 or 32 bits and fraction length 0) is read in
// the binary-point form of its format: by C's rules the product of two
// such values would stay a C int, skip the product format and wrap at 32
// bits. Index arithmetic keeps the operators and C's rules.
#pragma once

#include <codegen/facade.h>

namespace diffeq {

inline CG::ExprH valueProduct(const CG::CoreConstructionFacade& g, const CG::ExprH& a, const CG::ExprH& b) {
    return g.asBinaryPoint(a) * g.asBinaryPoint(b);
}

}  // namespace diffeq
