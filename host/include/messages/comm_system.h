// Message classes of namespace comm::system, one per row of catalogue/comm_system.def.
#pragma once

#include "messages/MessageClass.h"

namespace comm::system {
#define MSG_NS "comm:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/comm_system.def"
#undef MSG
#undef MSG_NS
}  // namespace comm::system
