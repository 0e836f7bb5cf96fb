// Message classes of namespace comm::system for sizes beyond a block's own
// limits, one per row of catalogue/comm_system_limits.def (the catalogue
// lists them with the namespace's other rows).
#pragma once

#include "messages/MessageClass.h"

namespace comm::system {
#define MSG_NS "comm:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/comm_system_limits.def"
#undef MSG
#undef MSG_NS
}  // namespace comm::system
