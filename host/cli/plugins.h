// The deliverables on the plug-in search path, as `corvan list` shows them.
#pragma once

#include <string>
#include <vector>

#include "sim/errors.h"

namespace cli {

using DeliverableKind = sim::DeliverableKind;

struct Deliverable {
    std::string name;
    std::string path;
    DeliverableKind kind;  // other: a library of a deliverable's name that does not load
    std::string failure;   // why it does not load (kind other)
};

// What a loadable deliverable is: a block exports mdlInitializeSizes, a
// host-callable function only zabFunction.
DeliverableKind deliverableKind(const std::string& name);

// Every deliverable found on the search path, by name; where two folders
// hold the same name, the first (the one that loads) is listed. A library
// named as a deliverable that does not load is listed too, with the
// loader's reason (kind other); memory that runs out while the libraries
// are loaded is std::bad_alloc.
std::vector<Deliverable> findDeliverables();

// What to tell someone who named a block or function (kind) that is not on
// the search path: the nearest names of that kind found there, how to list
// them and how to build one. Lines, each ending in a line break.
std::string notFoundHint(const std::string& name, DeliverableKind kind);

}  // namespace cli
