#include "plugins.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>

#include "hostcall/shared_library.h"
#include "sim/nearest_names.h"

namespace cli {

DeliverableKind deliverableKind(const std::string& name) {
    const hostcall::SharedLibrary lib(name);
    if (lib.symbol("mdlInitializeSizes")) return DeliverableKind::block;
    if (lib.symbol("zabFunction")) return DeliverableKind::function;
    return DeliverableKind::other;
}

std::vector<Deliverable> findDeliverables() {
    namespace fs = std::filesystem;
    std::vector<Deliverable> found;
    std::set<std::string> seen;
    for (const std::string& dir : hostcall::SharedLibrary::searchPath()) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".so") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string name = file.stem().string();
            // The host's own libraries (libyx.so ...) are not deliverables.
            if (name.rfind("lib", 0) == 0 || !hostcall::SharedLibrary::isValidName(name) || !seen.insert(name).second) continue;
            try {
                const DeliverableKind kind = deliverableKind(name);
                if (kind != DeliverableKind::other) found.push_back({name, hostcall::SharedLibrary(name).path(), kind});
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                // not loadable: not listed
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
