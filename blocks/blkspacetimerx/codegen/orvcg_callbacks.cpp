// The code-generation callbacks of the OSTBC combiner: the whole block, and
// the output-size code of variable-size inputs.
#include <cstdint>
#include <memory>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGOstbcComb.h"
#include "codegen/fixpt_width_error.h"
#include "filter/logging.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_params.h"
#include "params/combiner_params.h"
#include "params/fixpt_checks.h"
#include "params/word_lengths.h"
#include "ports/combiner_ports.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

int fixptId(SysObjAdaptorSFun* block, const LengthPair& p) {
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, static_cast<int>(p.wl), p.fl, 2);
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const std::uint8_t numRx = getNumReceiveAntennas(block);
    const double rate = getCodeRate(block);
    const CombinerFrameShape shape = getCombinerFrameShape(block);
    const std::int32_t len01 = shape.rows * shape.slots;

    // A floating input computes wholly in its own type, logging or not, as
    // the simulation's caches do.
    CGOstbcComb::TypeIds ids{};
    if (VELSimCommon::isInputFloat(block, 0)) {
        const int t = bsGetInputPortDataType(block, 0);
        ids = {t, t, t, t, t, t};
    } else {
        CombinerFixptLengths L;
        computeCombinerFixptLengths(block, L);
        if (bsGetErrorStatus(block) != nullptr) return;
        ids = {fixptId(block, L.P),  fixptId(block, L.Q),  fixptId(block, L.A),
               fixptId(block, L.EP), fixptId(block, L.EQ), fixptId(block, L.EA)};
    }
    auto generator = std::make_unique<CGOstbcComb>(
        block, context, numTx, numRx, static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
        isInputPortVarSize(block, 0), shape.rows, shape.slots, len01, len01 * numTx, ids,
        getCombinerOverflowMode(block), getCombinerRoundingMode(block));
    try {
        generator->constructCode();
    } catch (const CG::FixptWidthError& e) {
        // A sum of formats whose fraction lengths lie far apart (an
        // accumulator far finer than the products, say) needs more bits
        // than generated code holds.
        refuseFixptCodeTooWide(block, {0, 1}, specifiedLengthParams(block), std::to_string(e.bits()));
    }
}

void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    CGOstbcComb generator(block, context, numTx, getNumReceiveAntennas(block),
                          static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), getCodeRate(block),
                          isInputPortVarSize(block, 0), 0, 0, 0, 0, CGOstbcComb::TypeIds{}, FXP_OVERFLOW_WRAP,
                          FXP_ROUND_FLOOR);
    generator.constructOutputDimsCode();
}
