/*
 * Computes the numeric limits of the true APP algorithm in both precisions and gives the block the
 * set that fits its output type. createTrueAppConstants is called from mdlSetWorkWidths once six
 * run-time parameters are reserved, since it creates entries but does not reserve them. mdlStart
 * later fetches the values by the same indices and stores their addresses in the decoder record.
 */
#include "workvectors/true_app_constants.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/block_buffer.h"
#include "foundation/raise_error.h"
#include "hostutil/hostutil.h"
#include "messages/messages.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

constexpr int kDouble = 0;
constexpr int kNumConstants = 4;

struct Constant {
    int index;
    const char* name;
};

// Entry i names the parameter that receives values[i] of constantValues, so both must keep the
// same order.
constexpr Constant kConstants[kNumConstants] = {{kRtpIntMax, "trueAPPIntMaxRTP"},
                                                {kRtpFloor, "trueAPPFloorRTP"},
                                                {kRtpIntMaxExp, "trueAPPIntMaxExpRTP"},
                                                {kRtpFloorExp, "trueAPPFloorExpRTP"}};

// IntMax, Floor, exp(IntMax), exp(Floor): 600 and -740 in double; 85 and
// -100 in single, whose exponentials are computed in double and rounded.
template <class T>
void constantValues(T (&values)[kNumConstants], T intMax, T floor) {
    values[0] = intMax;
    values[1] = floor;
    // The limits keep these results finite and above zero: exp(600) is about 3.8e260 in double and
    // exp(85) about 8.2e36 in single, while exp(-740) and exp(-100) are still representable as
    // subnormal numbers.
    values[2] = static_cast<T>(std::exp(static_cast<double>(intMax)));
    values[3] = static_cast<T>(std::exp(static_cast<double>(floor)));
}

}  // namespace

bool createTrueAppConstants(SysObjAdaptorSFun* block, int outputType) {
    const bool isDouble = outputType == kDouble;
    double doubles[kNumConstants];
    float singles[kNumConstants];
    constantValues(doubles, 600.0, -740.0);
    constantValues(singles, 85.0f, -100.0f);
    const int type = isDouble ? kDouble : outputType;
    const std::size_t bytes = isDouble ? sizeof(double) : sizeof(float);

    HostBuffer<void> buffers[kNumConstants];
    const int dims[1] = {1};
    for (int i = 0; i < kNumConstants; ++i) {
        buffers[i].reset(utCalloc(1, bytes));
        // The status test also catches an error recorded by the creation in the previous round, so
        // the loop stops before creating another parameter.
        if (buffers[i] == nullptr || sysobj::bsGetErrorStatus(block) != nullptr) {
            raiseError<dspshared::system::memoryAllocationFailed>(block);
            return false;
        }
        if (isDouble) {
            *static_cast<double*>(buffers[i].get()) = doubles[i];
        } else {
            *static_cast<float*>(buffers[i].get()) = singles[i];
        }
        VELSimCommon::ConvertDTypeAndCreateRTP(block, buffers[i].get(), 1, dims, type, 0, kConstants[i].index,
                                               kConstants[i].name, type, 0, 0, 0, nullptr);
    }
    // No further round follows the fourth creation, so its failure is seen only here.
    return sysobj::bsGetErrorStatus(block) == nullptr;
}
