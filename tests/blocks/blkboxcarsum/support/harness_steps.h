// Steps of the per-callback harness that the block's tests share.
#pragma once

#include <string>
#include <vector>

#include "callback_harness.h"

namespace boxcar_test {

// Registers and checks the dialog, then proposes input 0's dimensions,
// data type and real complexity; the first error ("" when none).
std::string proposeRealInput(cbtest::CallbackHarness& h, const std::vector<int>& dims, int dataType);

}  // namespace boxcar_test
