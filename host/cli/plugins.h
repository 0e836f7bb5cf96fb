// The deliverables on the plug-in search path, as `corvan list` shows them.
#pragma once

#include <string>
#include <vector>

namespace cli {

enum class DeliverableKind { block, function, other };

struct Deliverable {
    std::string name;
    std::string path;
    DeliverableKind kind;
};

// What a loadable deliverable is: a block exports mdlInitializeSizes, a
// host-callable function only zabFunction.
DeliverableKind deliverableKind(const std::string& name);

// Every deliverable found on the search path, by name; where two folders
// hold the same name, the first (the one that loads) is listed.
std::vector<Deliverable> findDeliverables();

}  // namespace cli
