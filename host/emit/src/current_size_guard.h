// The check that opens the output and output-size functions of a block with
// variable-size inputs.
#pragma once

#include <codegen/ir.h>

#include <string>
#include <vector>

namespace emit::detail {

// One statement per dimension of each variable-size input: a current size
// outside 0..its maximum counts an error and returns before the function
// reads or writes anything else. dimsFields: the context's field of each
// input's current sizes. Empty for a block without variable-size inputs.
std::string currentSizeGuard(const CG::BlockDesc& desc, const std::vector<std::string>& dimsFields);

}  // namespace emit::detail
