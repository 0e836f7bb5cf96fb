// Message classes of namespace dspshared::system, one per row of catalogue/dspshared_system.def.
#pragma once

#include "messages/MessageClass.h"

namespace dspshared::system {
#define MSG_NS "dspshared:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/dspshared_system.def"
#undef MSG
#undef MSG_NS
}  // namespace dspshared::system
