/*
 * Writes the C statements that reject a current input size out of range, one cg_size_ok call per
 * dimension of each variable-size input.
 */
#include "current_size_guard.h"

#include <algorithm>
#include <cstdint>

namespace emit::detail {

std::string currentSizeGuard(const CG::BlockDesc& desc, const std::vector<std::string>& dimsFields)
{
    std::string text;
    for (size_t i = 0; i < desc.inputs.size() && i < dimsFields.size(); ++i) {
        const CG::StorageDesc& p = desc.inputs[i];
        if (!p.varDims) continue;
        for (int d = 0; d < p.numDims; ++d) {
            const size_t k = static_cast<size_t>(d);
            // Where dims has no entry, dimension 0 gets the whole width and later ones 1: width 6
            // with two dimensions gives limits 6 and 1.
            const int64_t max = k < p.dims.size() ? p.dims[k] : (d == 0 ? p.width : 1);
            const std::string field = dimsFields[i];
            text += "    if (!cg_size_ok(&ctx->status, ctx->" + field + "[" + std::to_string(d) + "], " +
                    std::to_string(std::clamp<int64_t>(max, 0, INT32_MAX)) + ", \"" + field + "\", " + std::to_string(d) +
                    ")) return;\n";
        }
    }
    if (!text.empty()) text = "    /* a current input size outside 0..its maximum: an error, and nothing is written */\n" + text;
    return text;
}

}  // namespace emit::detail
