// The FIR/all-pole and second-order-section generators until they exist:
// their filters generate no code yet.
#include "codegen/generator_args.h"

namespace diffeq {

void runPolesOrZerosGenerator(SysObjAdaptorSFun*, void*, const PolesOrZerosArgs&) {}

void runBiquadGenerator(SysObjAdaptorSFun*, void*, const BiquadArgs&) {}

}  // namespace diffeq
