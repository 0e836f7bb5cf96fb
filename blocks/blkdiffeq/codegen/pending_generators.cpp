// The FIR/all-pole generator until it exists: such a filter reports that it
// generates no code, rather than generating code that does nothing.
#include "codegen/generator_args.h"
#include "messages/messages.h"
#include "velshared/errors.h"

namespace diffeq {

void runPolesOrZerosGenerator(SysObjAdaptorSFun* block, void*, const PolesOrZerosArgs&) {
    VELSimCommon::dspError(block, dsp::system::filterCodeGenUnavailable());
}

}  // namespace diffeq
