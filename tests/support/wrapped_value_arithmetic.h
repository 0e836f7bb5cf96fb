// A static check of generated C: the signal values' sums, differences,
// products and negations that a unit forms through unsigned wrapping casts,
// as in
//
//   acc = (int32_t)((uint32_t)acc + (uint32_t)term);
//   p = (int32_t)((uint32_t)x * (uint32_t)h);
//
// Such a form wraps at the container's width whatever the block's overflow
// mode, so a saturating setting must have none. Index and counter
// arithmetic keeps that form (C's rules, without undefined overflow).
//
// Values are found in the text: the input and output ports (ctx->u0,
// ctx->y0 ...) and, within each function, every variable assigned from a
// value (subscripts apart); a name used as a subscript or as a loop counter
// is an index and never a value.
#pragma once

#include <string>
#include <vector>

namespace sweep {

// Each wrapping form whose operands hold a value, with its statement
// ("expression  in: statement"); none for a clean unit.
std::vector<std::string> wrappedValueArithmetic(const std::string& cSource);

}  // namespace sweep
