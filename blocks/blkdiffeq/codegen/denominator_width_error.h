// A sum of the filter's values whose exact value needs more bits than
// generated code holds, met while a denominator statement was being built
// in formats of the denominator's own (coefficient source 3: the
// denominator's product output, accumulator and state fraction lengths are
// parameters 31 to 33). The refusal names those formats, as the tap-sum
// refusal names the tap-sum format: moving the numerator's would not help.
#pragma once

#include <codegen/builder.h>
#include <codegen/fixpt_width_error.h>

#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/codegen_type_ids.h"

namespace diffeq {

class DenominatorWidthError : public CG::FixptWidthError {
public:
    // The data type ids of the denominator's product output, accumulator and
    // states; the states' is -10 where they do not take parameter 33 (every
    // structure but direct form I transposed).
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

// Whether the default product or accumulator type in force is the
// denominator's where it differs from the numerator's.
inline bool denominatorTypesInForce(const CG::Modes& m, const CG::Type* numProd, const CG::Type* numAccum,
                                    const CG::Type* denProd, const CG::Type* denAccum) {
    const bool prodApart = denProd != numProd && m.prodType == CG::Type::cast(denProd);
    const bool accumApart = denAccum != numAccum && m.accumType == CG::Type::cast(denAccum);
    return prodApart || accumApart;
}

// Runs the IIR or section generator once. A width error met while its
// denominator types are in force leaves as a DenominatorWidthError, naming
// the states' type (work vector 1) when they take parameter 33.
template <class Generator>
void constructCodeNamingDenominator(SysObjAdaptorSFun* block, Generator& generator, int32_t prodDenId,
                                    int32_t accDenId, bool denStatesOwnFormat) {
    try {
        generator.constructCode();
    } catch (const CG::FixptWidthError& e) {
        if (!generator.denominatorTypesInForce()) throw;
        const int32_t stateId = denStatesOwnFormat ? sysobj::bsGetDWorkDataType(block, 1) : kNoTypeId;
        throw DenominatorWidthError(e.bits(), prodDenId, accDenId, stateId);
    }
}

}  // namespace diffeq
