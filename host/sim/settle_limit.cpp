/*
 * Words the error for a propagation that passed its change limit, from the kind of attribute, the
 * limit and the last block changed.
 */
#include "settle_limit.h"

#include "internal.h"

namespace sim::detail {

// The message needs a plural noun in what ("their propagation"); for 10 items it states a limit of
// 104.
void ChangeLimit::refuse(SysObjAdaptorSFun* S, const std::string& what) const {
    hostError(S, "propagationUnsettled", {what, std::to_string(limit_)},
              "The " + what + " of the model did not settle: their propagation changed the ports of its blocks more "
              "than " + std::to_string(limit_) +
                  " times (the host's limit: four times the model's ports, rates and blocks, and 64), the last "
                  "change at block '" + S->name + "', whose callbacks keep changing what others set.");
}

}  // namespace sim::detail
