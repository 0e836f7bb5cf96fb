// Message classes of namespace dspshared::systemmessagefragment, one per row of catalogue/dspshared_systemmessagefragment.def.
#pragma once

#include "messages/MessageClass.h"

namespace dspshared::systemmessagefragment {
#define MSG_NS "dspshared:systemmessagefragment"
#define MSG(name, kinds, text) RESOURCE_CORE_MSG_CLASS(name, kinds, text)
#include "messages/catalogue/dspshared_systemmessagefragment.def"
#undef MSG
#undef MSG_NS
}  // namespace dspshared::systemmessagefragment
