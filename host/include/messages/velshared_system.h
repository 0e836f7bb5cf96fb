// Message classes of namespace velshared::system, one per row of catalogue/velshared_system.def.
#pragma once

#include "messages/MessageClass.h"

namespace velshared::system {
#define MSG_NS "velshared:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/velshared_system.def"
#undef MSG
#undef MSG_NS
}  // namespace velshared::system
