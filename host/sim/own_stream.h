// The process's own open streams, however a path names them.
#pragma once

#include <string>

namespace sim::detail {

// The file descriptor that a path names when it names one of the process's
// open streams: a path through /dev/fd, /proc/self/fd, /proc/thread-self/fd
// or /proc/PID/fd of this process (/dev/stdout and /dev/stderr are links to
// such paths), also by way of symbolic links; or a file that is the one
// standard output or standard error writes to (the same device and inode;
// not the /dev/null put in place of a closed one,
// sim/standard_descriptors.h). -1 for any other path. The descriptor need
// not be open.
int ownStreamDescriptor(const std::string& path);

// The stream as a message names it: "standard output" (0 to 2), else
// "descriptor N".
std::string streamName(int fd);

}  // namespace sim::detail
