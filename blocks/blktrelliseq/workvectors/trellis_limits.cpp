/*
 * Works out the trellis's table sizes and refuses those that are too large. The state count is
 * bounded first, then the derived widths are formed in 64 bits and held to the 32-bit limit. sizes
 * is written only once every test has passed.
 */
#include "workvectors/trellis_limits.h"

#include <limits>

#include "messages/messages.h"
#include "mlse/MlseTrellis.h"
#include "velshared/velshared.h"

namespace {

constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool checkTrellisSizes(SysObjAdaptorSFun* block, std::int32_t m, std::int32_t l, std::int32_t sps, std::int32_t depth,
                       MlseSizes& sizes) {
    // N is tested in double, before any conversion: M^L may lie far beyond
    // every integer type.
    const double n = l >= 0 && m >= 1 ? trellisStateCount(m, l) : 0.0;
    // The negated form also refuses NaN. A negative memory or an empty constellation arrives as 0
    // and fails here too.
    if (!(n >= 1.0 && n <= kMaxMlseStates)) {
        VELSimCommon::dspError(block, comm::system::trellisStatesTooBig());
        return false;
    }
    const auto states = static_cast<std::int64_t>(n);
    // With M 4, L 2, sps 4 and depth 16 there are 16 states, 64 branches, 256 expected outputs,
    // 272 survivors and 12 taps.
    const std::int64_t branches = states * m;
    const std::int64_t expected = branches * sps;
    const std::int64_t survivors = states * (std::int64_t{depth} + 1);
    const std::int64_t taps = (std::int64_t{l} + 1) * sps;
    if (expected > kMaxWidth || survivors > kMaxWidth || taps > kMaxWidth) {
        VELSimCommon::dspError(block, comm::system::trellisStatesTooBig());
        return false;
    }
    // A warning does not stop the block; the sizes are still filled in.
    if (n > kLargeMlseStates) {
        VELSimCommon::dspWarning(block, comm::system::excessiveTrellisMemory());
    }
    sizes.states = static_cast<std::int32_t>(states);
    sizes.branches = static_cast<std::int32_t>(branches);
    sizes.expected = static_cast<std::int32_t>(expected);
    sizes.survivors = static_cast<std::int32_t>(survivors);
    sizes.taps = static_cast<std::int32_t>(taps);
    return true;
}
