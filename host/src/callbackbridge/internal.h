// Helpers shared by the implementation files of the block interface.
#pragma once

#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "hostutil/buffer_limit.h"

namespace sysobj::host::detail {

// Records a host error ("host:system:<name>") for the block.
void hostError(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text);

// The port, or null after recording host:system:portIndexOutOfRange.
PortRecord* inputPort(SysObjAdaptorSFun* S, int port, const char* call);
PortRecord* outputPort(SysObjAdaptorSFun* S, int port, const char* call);
// The same without recording anything (getters).
const PortRecord* findInput(const SysObjAdaptorSFun* S, int port);
const PortRecord* findOutput(const SysObjAdaptorSFun* S, int port);

// Largest buffer the host allocates for one signal, work vector or
// run-time parameter (bytes).
constexpr long long kMaxBufferBytes = hostutil::kMaxBufferBytes;

}  // namespace sysobj::host::detail
