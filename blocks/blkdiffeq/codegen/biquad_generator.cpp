// The second-order-section generator run by the entry: built as a local
// object and run once. On the fixed-point path (a fixed-point input, or a
// floating input with logging on) direct form I transposed has no code so
// far and generates none there, as before.
#include "callbackbridge/bs.h"
#include "codegen/ORVCGBiquad.h"
#include "codegen/generator_args.h"
#include "diffeq/filter_params.h"

namespace diffeq {

void runBiquadGenerator(SysObjAdaptorSFun* block, void* context, const BiquadArgs& a) {
    if (!canUseFloatFastPath(block, 0) && a.structure == kDF1T) return;
    ORVCGBiquad generator(block, context, a.accNumId, a.prodNumId, a.accDenId, a.prodDenId, a.sectionInId,
                          a.sectionOutId, a.multiplicandTypeId, a.numSections, a.numChannels, a.frameLength,
                          a.roundingMode, a.overflowMode, a.structure);
    generator.constructCode();
}

}  // namespace diffeq
