// The standard descriptors as the process found them (see
// sim/standard_descriptors.h).
#include "sim/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

namespace {
bool closed[3] = {false, false, false};

// A failure other than EBADF still counts as open, so only a number that names no descriptor gets
// filled.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }
}  // namespace

void fillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) closed[fd] = !isOpen(fd);
    for (int fd = 0; fd <= 2; ++fd) {
        if (!closed[fd]) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // open takes the lowest free number, normally fd itself; dup2 is for when a lower one
        // stayed free.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool closedAtStart(int fd) { return fd >= 0 && fd <= 2 && closed[fd]; }

}  // namespace sim
