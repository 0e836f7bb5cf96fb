/*
 * Compares the element count of the initial states with the register's length and puts both counts
 * into the error.
 */
#include "seqgen/initial_states.h"

#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"

namespace seqgen {

bool initialStatesCountFits(SysObjAdaptorSFun* block, int statesIndex, int polynomialIndex, int cells) {
    const yxArray_tag* states = sysobj::bsGetSFcnParam(block, statesIndex);
    // A missing parameter counts as 0 elements, so it is refused for a register that has cells.
    const auto count = static_cast<std::int64_t>(states == nullptr ? 0 : yxGetNumberOfElements(states));
    if (count == 1 || count == cells) return true;
    // The polynomial's count is worked out as cells + 1, not read from its parameter: 6 cells show
    // as 7 elements.
    raiseErrorWithValues<comm::system::initStatesGenPolyMismatch>(
        block,
        paramCountText(statesIndex, count) + ", " + paramCountText(polynomialIndex, std::int64_t{cells} + 1) +
            " (a register of " + std::to_string(cells) + " cells)",
        VELSimCommon::dspParamField(statesIndex, dspshared::systemmessagefragment::mapBlkInitialStates()));
    return false;
}

}  // namespace seqgen
