// The second-order-section generator until it exists: its filters
// generate no code yet.
#include "codegen/generator_args.h"

namespace diffeq {

void runBiquadGenerator(SysObjAdaptorSFun*, void*, const BiquadArgs&) {}

}  // namespace diffeq
