// The second-order-section generator run by the entry: built as a local
// object and run once.
#include "callbackbridge/bs.h"
#include "codegen/ORVCGBiquad.h"
#include "codegen/denominator_width_error.h"
#include "codegen/generator_args.h"
#include "diffeq/filter_params.h"

namespace diffeq {

void runBiquadGenerator(SysObjAdaptorSFun* block, void* context, const BiquadArgs& a) {
    ORVCGBiquad generator(block, context, a.accNumId, a.prodNumId, a.accDenId, a.prodDenId, a.sectionInId,
                          a.sectionOutId, a.multiplicandTypeId, a.numSections, a.numChannels, a.frameLength,
                          a.roundingMode, a.overflowMode, a.structure);
    constructCodeNamingDenominator(block, generator, {a.prodNumId, a.accNumId, a.prodDenId, a.accDenId},
                                   a.structure == kDF1T);
}

}  // namespace diffeq
