// A pair sum of the symmetric and antisymmetric FIR whose exact value needs
// more bits than generated code holds. Only the tap-sum format meets the
// input there, so the refusal names that format (by its data type id).
#pragma once

#include <codegen/fixpt_width_error.h>

#include <cstdint>

namespace diffeq {

class TapSumWidthError : public CG::FixptWidthError {
public:
    TapSumWidthError(int bits, int32_t tapSumTypeId) : CG::FixptWidthError(bits), tapSumTypeId_(tapSumTypeId) {}
    int32_t tapSumTypeId() const { return tapSumTypeId_; }

private:
    int32_t tapSumTypeId_;
};

}  // namespace diffeq
