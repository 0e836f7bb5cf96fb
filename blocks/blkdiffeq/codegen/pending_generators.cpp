// The FIR/all-pole and second-order-section generators until they exist:
// such a filter reports that it generates no code, rather than generating
// code that does nothing.
#include "codegen/generator_args.h"
#include "messages/messages.h"
#include "velshared/errors.h"

namespace diffeq {

void runPolesOrZerosGenerator(SysObjAdaptorSFun* block, void*, const PolesOrZerosArgs&) {
    VELSimCommon::dspError(block, dsp::system::filterCodeGenUnavailable());
}

void runBiquadGenerator(SysObjAdaptorSFun* block, void*, const BiquadArgs&) {
    VELSimCommon::dspError(block, dsp::system::filterCodeGenUnavailable());
}

}  // namespace diffeq
