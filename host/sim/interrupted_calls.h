// System calls made again where a signal interrupted them.
#pragma once

#include <cerrno>

namespace sim::detail {

// The call's result, made again for as long as it fails with EINTR: a look
// at a file or a removal that a file system lets a signal interrupt (NFS,
// FUSE) is not taken for a failure of its own.
template <class Call>
auto retryingInterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

}  // namespace sim::detail
