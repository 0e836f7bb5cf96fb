// Message classes of namespace dsp::system, one per row of catalogue/dsp_system.def.
#pragma once

#include "messages/MessageClass.h"

namespace dsp::system {
#define MSG_NS "dsp:system"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/dsp_system.def"
#undef MSG
#undef MSG_NS
}  // namespace dsp::system
