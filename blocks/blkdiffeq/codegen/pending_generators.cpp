// The FIR/all-pole generator until it exists: its filters generate no code
// yet.
#include "codegen/generator_args.h"

namespace diffeq {

void runPolesOrZerosGenerator(SysObjAdaptorSFun*, void*, const PolesOrZerosArgs&) {}

}  // namespace diffeq
