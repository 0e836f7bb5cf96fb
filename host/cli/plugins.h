// The deliverables on the plug-in search path, as `corvan list` shows them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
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

// A folder of the search path that cannot be opened or read, and why
// (the system's text for the error).
struct UnreadableFolder {
    std::string path;
    std::string cause;
};

struct SearchPathContents {
    std::vector<Deliverable> deliverables;     // by name
    std::vector<UnreadableFolder> unreadable;  // in the order of the path
};

// Every deliverable found on the search path, by name; where two folders
// hold the same name, the first (the one that loads) is listed. A library
// named as a deliverable that does not load is listed too, with the
// loader's reason (kind other). A folder that does not exist holds none; one
// that cannot be read is named with the cause. Memory that runs out while
// the folders are read or the libraries loaded is std::bad_alloc.
SearchPathContents findDeliverables();

// What to tell someone who named a block or function (kind) that is not on
// the search path: the nearest names of that kind found there, the folders
// that cannot be read, how to list them and how to build one. Lines, each
// ending in a line break.
std::string notFoundHint(const std::string& name, DeliverableKind kind);

// "corvan NAME: ERROR" and the hint for the block or function `name` (kind)
// that is not on the search path, made whole before any of it is put (in
// one write): memory that runs out while the hint is made (every plug-in
// of the path is loaded for it) leaves the error whole, with the shorter
// hint of how to list and build the plug-ins. Takes no memory but for
// the hint.
void putNotFound(std::ostream& os, std::string_view error, const std::string& name, DeliverableKind kind);

}  // namespace cli
