/*
 * Runs registration, then propagation, with dimensions proposed before type and complexity; a
 * non-empty error string skips all the later steps.
 */
#include "harness_steps.h"

namespace boxcar_test {

std::string proposeRealInput(cbtest::CallbackHarness& h, const std::vector<int>& dims, int dataType) {
    std::string error = h.registerAndCheck();
    if (!error.empty()) return error;
    h.beginPropagation();
    error = h.proposeInputDims(0, dims);
    if (error.empty()) error = h.proposeInputType(0, dataType);
    if (error.empty()) error = h.proposeInputComplexity(0, 0);
    return error;
}

}  // namespace boxcar_test
