// The standard descriptors 0 to 2 as the process found them.
#pragma once

namespace sim {

// Opens /dev/null on each of the descriptors 0 to 2 that is closed, so that
// no file the process opens takes its number, and remembers which were
// closed: a path that names one of them (/dev/stdout with standard output
// closed) then names a descriptor that is not open (own_stream.h), not the
// /dev/null put there. Called once, first thing, before anything opens a
// file.
void fillClosedStandardDescriptors();

// Descriptor fd was one of 0 to 2 that fillClosedStandardDescriptors()
// found closed.
bool closedAtStart(int fd);

}  // namespace sim
