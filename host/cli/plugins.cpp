#include "plugins.h"

#include <dirent.h>

#include <algorithm>
#include <new>
#include <set>
#include <string_view>

#include "hostcall/shared_library.h"
#include "sim/nearest_names.h"

namespace cli {

namespace {

// The names of the ".so" files in a folder (none where it cannot be read),
// sorted. Read with the system's calls: the standard library's folder
// iterator ends the program where memory runs out while it makes an entry.
std::vector<std::string> libraryNamesIn(const std::string& dir) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return names;
    try {
        while (const struct dirent* entry = ::readdir(folder)) {
            const std::string_view file = entry->d_name;
            if (file.size() > 3 && file.ends_with(".so")) names.emplace_back(file.substr(0, file.size() - 3));
        }
    } catch (...) {
        ::closedir(folder);
        throw;
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

DeliverableKind kindOf(const hostcall::SharedLibrary& lib) {
    if (lib.symbol("mdlInitializeSizes")) return DeliverableKind::block;
    if (lib.symbol("zabFunction")) return DeliverableKind::function;
    return DeliverableKind::other;
}
}  // namespace

DeliverableKind deliverableKind(const std::string& name) { return kindOf(hostcall::SharedLibrary(name)); }

std::vector<Deliverable> findDeliverables() {
    std::vector<Deliverable> found;
    std::set<std::string> seen;
    for (const std::string& dir : hostcall::SharedLibrary::searchPath()) {
        for (const std::string& name : libraryNamesIn(dir)) {
            // The host's own libraries (libyx.so ...) are not deliverables.
            if (name.rfind("lib", 0) == 0 || !hostcall::SharedLibrary::isValidName(name) || !seen.insert(name).second) continue;
            try {
                const hostcall::SharedLibrary lib(name);
                const DeliverableKind kind = kindOf(lib);
                if (kind != DeliverableKind::other) found.push_back({name, lib.path(), kind, ""});
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                found.push_back({name, dir + "/" + name + ".so", DeliverableKind::other, e.what()});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Deliverable& x, const Deliverable& y) { return x.name < y.name; });
    return found;
}

std::string notFoundHint(const std::string& name, DeliverableKind kind) {
    const std::string what = kind == DeliverableKind::block ? "blocks" : "functions";
    std::vector<std::string> known;
    for (const Deliverable& d : findDeliverables())
        if (d.kind == kind) known.push_back(d.name);
    std::string text = sim::didYouMean(name, known, 3);
    if (!text.empty()) text += "\n";
    return text + "'corvan list' prints the " + what + " found on the plug-in search path; to build one of\n"
                  "this project's " + what + ": cmake --build --preset release --target NAME (./scripts/build-all\n"
                  "builds them all)\n";
}

}  // namespace cli
