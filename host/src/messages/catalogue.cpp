/*
 * Assembles one constant table of message descriptors by including each definition list under its
 * own namespace macro, and searches it by full identifier.
 */
#include <algorithm>

#include "messages/BaseMsgID.h"

namespace resource_core {
namespace {

// Adjacent literals join into "namespace:name". sizeof counts the terminating zero, hence the
// minus 1 for the namespace length. MSG_NS is expanded at each use, so it must be defined around
// every include.
#define MSG(name, kinds, text) MsgDescriptor{MSG_NS ":" #name, sizeof(MSG_NS) - 1, text, ArgKinds::kinds},
const MsgDescriptor kCatalogue[] = {
#define MSG_NS "comm:system"
#include "messages/catalogue/comm_system.def"
#undef MSG_NS
#define MSG_NS "dspshared:system"
#include "messages/catalogue/dspshared_system.def"
#undef MSG_NS
#define MSG_NS "dsp:system"
#include "messages/catalogue/dsp_system.def"
#undef MSG_NS
#define MSG_NS "dspshared:systemmessagefragment"
#include "messages/catalogue/dspshared_systemmessagefragment.def"
#undef MSG_NS
#define MSG_NS "velshared:system"
#include "messages/catalogue/velshared_system.def"
#undef MSG_NS
#define MSG_NS "host:system"
#include "messages/catalogue/host_system.def"
#undef MSG_NS
};
#undef MSG

}  // namespace

std::span<const MsgDescriptor> catalogue() { return kCatalogue; }

// Scans linearly and yields the first match, or null for an unknown identifier.
const MsgDescriptor* findMessage(std::string_view identifier) {
    const auto it = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                 [&](const MsgDescriptor& d) { return identifier == d.identifier; });
    return it == std::end(kCatalogue) ? nullptr : &*it;
}

}  // namespace resource_core
