// mdlCheckParameters: P, r and the initial state are real integer scalars,
// C a real integer scalar greater than 0. r is kept within 0 .. 32 (the
// register and the table are 32 bits wide) and P and the initial state
// within the 64-bit integer range they are read into.
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/crc_params.h"

namespace {

using VELSimCommon::dspParamCheckerID;

// The int64 range as doubles: -2^63 is exact, 2^63 - 1024 is the largest
// double below 2^63.
constexpr double kLowestInt64 = -9223372036854775808.0;
constexpr double kHighestInt64 = 9223372036854774784.0;

// Each failure names the field as the block's page does: by its fragment,
// or by name for the first three, whose fragments name only a position
// ("The second input").
template <class Field>
bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index, const Field& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    dspParamCheckerID checker = initIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBoundsDouble(kLowestInt64, kHighestInt64);
    if (!passes(checker, block, kParamPolynomial, "Generator polynomial P")) return;
    checker.setBounds(0, kMaxCrcLength);
    if (!passes(checker, block, kParamCrcLength, "r, checksum bits per segment")) return;
    checker.setBoundsDouble(kLowestInt64, kHighestInt64);
    if (!passes(checker, block, kParamInitialState, "Initial state")) return;
    checker.setRelation(5);
    checker.setBound(0);
    passes(checker, block, kParamChecksumsPerFrame, dspshared::systemmessagefragment::mapBlkChecksumPerFrame());
}
