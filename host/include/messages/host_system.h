// Message classes of namespace host::system, one per row of catalogue/host_system.def.
#pragma once

#include "messages/MessageClass.h"

namespace host::system {
#define MSG_NS "host:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/host_system.def"
#undef MSG
#undef MSG_NS
}  // namespace host::system
