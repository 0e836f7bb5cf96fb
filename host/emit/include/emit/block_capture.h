// What generation and the parity runner need from a block the simulator has
// set up: its storage description (types, widths, names) and live buffers.
#pragma once

#include <codegen/ir.h>
#include <emit/parity.h>

struct SysObjAdaptorSFun;

namespace emit {

// Ports ("u0", "y0", ...), work vectors (by identifier, else by name) and
// run-time parameters (by name), with their types and maximum widths.
CG::BlockDesc describeBlock(const SysObjAdaptorSFun& block);

// Data-type ids, fixed-point ones through the host's registry.
CG::TypeResolver hostTypeResolver();

// The live buffers of a started block (inputs read from their drivers).
BlockStorage blockStorage(SysObjAdaptorSFun& block);

}  // namespace emit
