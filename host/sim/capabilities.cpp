// The process's capabilities and groups (see capabilities.h).
#include "capabilities.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace sim::detail {

bool hasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    // A number outside the 64 bits of the two words would index past data, so it gets the same
    // answer as a failed call: yes for effective root, no for others.
    if (capability < 0 || capability >= 32 * _LINUX_CAPABILITY_U32S_3 || ::syscall(SYS_capget, &header, data) != 0)
        return ::geteuid() == 0;
    // Each word holds 32 capabilities: number 33 is bit 1 of data[1].
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    // A list that has grown since it was counted makes this call give -1; the loop then does not
    // run and the answer is no.
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

}  // namespace sim::detail
