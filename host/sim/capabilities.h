// What the process may do to files beyond its user's rights, asked before
// anything is changed, so that a step the process may not take is left out
// or refused at the start, never found at the end.
#pragma once

#include <sys/types.h>

namespace sim::detail {

// The capability (CAP_CHOWN, CAP_FOWNER ...) is in the process's effective
// set; where the system does not tell, root is taken to have every one.
bool hasCapability(int capability);

// The group is the process's effective group or one of its supplementary
// groups (a file's owner may give the file such a group).
bool inGroup(gid_t group);

}  // namespace sim::detail
