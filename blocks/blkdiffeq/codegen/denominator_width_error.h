// A sum of the filter's values whose exact value needs more bits than
// generated code holds, met while a denominator statement was being built
// with formats of the denominator's own (coefficient source 3: the
// denominator's product output, accumulator and state fraction lengths are
// parameters 31 to 33). The refusal names those formats, as the tap-sum
// refusal names the tap-sum format: moving the numerator's would not help.
#pragma once

#include <codegen/fixpt_width_error.h>

#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/codegen_type_ids.h"
#include "diffeq/filter_params.h"

namespace diffeq {

class DenominatorWidthError : public CG::FixptWidthError {
public:
    // The data type ids of the denominator's product output, accumulator and
    // states; the states' is kNoTypeId where they do not take parameter 33.
    DenominatorWidthError(int bits, int32_t prodTypeId, int32_t accumTypeId, int32_t stateTypeId)
        : CG::FixptWidthError(bits), prodTypeId_(prodTypeId), accumTypeId_(accumTypeId), stateTypeId_(stateTypeId) {}
    int32_t prodTypeId() const { return prodTypeId_; }
    int32_t accumTypeId() const { return accumTypeId_; }
    int32_t stateTypeId() const { return stateTypeId_; }

private:
    int32_t prodTypeId_;
    int32_t accumTypeId_;
    int32_t stateTypeId_;
};

// The numerator's and the denominator's product output and accumulator
// type ids.
struct NumDenFormatIds {
    int32_t prodNum, accNum, prodDen, accDen;
};

// The denominator states' type id where they take parameter 33: direct
// form I transposed in filter-object mode with the state word length (44)
// and fraction lengths (45, 33 for the denominator); else kNoTypeId.
inline int32_t denominatorStateTypeId(SysObjAdaptorSFun* block, bool transposedDF1) {
    if (!transposedDF1 || !isFilterObjectMode(block) || readFilterMode(block, kParamStateMode) != 0) return kNoTypeId;
    return sysobj::bsGetDWorkDataType(block, 1);
}

// Runs the IIR or section generator once. A width error met in a
// denominator statement while the denominator has formats of its own
// (filter-object mode, parameters 31 to 33 unlike the numerator's) leaves as
// a DenominatorWidthError, naming the states' type where they take
// parameter 33.
template <class Generator>
void constructCodeNamingDenominator(SysObjAdaptorSFun* block, Generator& generator, const NumDenFormatIds& ids,
                                    bool transposedDF1) {
    try {
        generator.constructCode();
    } catch (const CG::FixptWidthError& e) {
        if (!generator.buildingDenominator() || !isFilterObjectMode(block)) throw;
        const int32_t stateId = denominatorStateTypeId(block, transposedDF1);
        const bool stateApart = stateId != kNoTypeId && readFilterMode(block, kParamDenStateFracLength) !=
                                                            readFilterMode(block, kParamStateMode + 2);
        if (ids.prodDen == ids.prodNum && ids.accDen == ids.accNum && !stateApart) throw;
        throw DenominatorWidthError(e.bits(), ids.prodDen, ids.accDen, stateId);
    }
}

}  // namespace diffeq
