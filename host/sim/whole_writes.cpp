// Writes that take whatever the descriptor is (see sim/whole_writes.h).
#include "sim/whole_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "sim/kept_signal.h"

namespace sim {

namespace {

// The loop of both: `kept`, where given, says that an ending signal came,
// which stops the writing while nothing of the text is written yet.
int writeOut(int fd, const char* data, std::size_t n, const detail::EndingSignalKept* kept) {
    std::size_t done = 0;
    while (done < n) {
        if (kept && done == 0 && kept->came()) return EINTR;
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w == 0) return EIO;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // Full for now: wait until it takes more. A descriptor that fails
        // meanwhile (a pipe nobody reads any more) says why at the next write.
        struct pollfd writable {fd, POLLOUT, 0};
        if (::poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

int writeAll(int fd, const char* data, std::size_t n) { return writeOut(fd, data, n, nullptr); }

int writeWholeLines(int fd, const char* data, std::size_t n) {
    const detail::EndingSignalKept kept;
    return writeOut(fd, data, n, &kept);
}

}  // namespace sim
