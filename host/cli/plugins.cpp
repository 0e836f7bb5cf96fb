#include "plugins.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>
#include <string_view>

#include "failure_report.h"
#include "hostcall/shared_library.h"
#include "libyx/shown_text.h"
#include "report.h"
#include "sim/nearest_names.h"

namespace cli {

namespace {

// The names of the ".so" files in a folder, sorted; where the folder
// cannot be opened or read, also why (`failure`; a folder that does not
// exist holds none and is no failure; one whose reading fails part way
// gives the names read before). Read with the system's calls: the standard
// library's folder iterator ends the program where memory runs out while it
// makes an entry. Memory that runs out, the process's or the system's, is
// std::bad_alloc.
std::vector<std::string> libraryNamesIn(const std::string& dir, std::string& failure) {
    std::vector<std::string> names;
    const auto failed = [&failure](int error) {
        if (error == ENOMEM) throw std::bad_alloc();
        failure = std::strerror(error);
    };
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) {
        if (errno != ENOENT) failed(errno);
        return names;
    }
    try {
        for (;;) {
            errno = 0;
            const struct dirent* entry = ::readdir(folder);
            if (!entry) {
                if (errno != 0) failed(errno);
                break;
            }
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

SearchPathContents findDeliverables() {
    SearchPathContents found;
    std::set<std::string> seen, folders;
    for (const std::string& dir : hostcall::SharedLibrary::searchPath()) {
        if (!folders.insert(dir).second) continue;  // a folder named twice is read once
        std::string failure;
        for (const std::string& name : libraryNamesIn(dir, failure)) {
            // The host's own libraries (libyx.so ...) are not deliverables.
            if (name.rfind("lib", 0) == 0 || !hostcall::SharedLibrary::isValidName(name) || !seen.insert(name).second) continue;
            try {
                const hostcall::SharedLibrary lib(name);
                const DeliverableKind kind = kindOf(lib);
                if (kind != DeliverableKind::other) found.deliverables.push_back({name, lib.path(), kind, ""});
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                found.deliverables.push_back({name, dir + "/" + name + ".so", DeliverableKind::other, e.what()});
            }
        }
        if (!failure.empty()) found.unreadable.push_back({dir, failure});
    }
    std::sort(found.deliverables.begin(), found.deliverables.end(),
              [](const Deliverable& x, const Deliverable& y) { return x.name < y.name; });
    return found;
}

namespace {
// How to list and build the plug-ins of a kind: the end of every hint.
const char* listAndBuild(DeliverableKind kind) {
    return kind == DeliverableKind::block
               ? "'corvan list' prints the blocks found on the plug-in search path; to build one of\n"
                 "this project's blocks: cmake --build --preset release --target NAME (./scripts/build-all\n"
                 "builds them all)\n"
               : "'corvan list' prints the functions found on the plug-in search path; to build one of\n"
                 "this project's functions: cmake --build --preset release --target NAME (./scripts/build-all\n"
                 "builds them all)\n";
}
}  // namespace

std::string notFoundHint(const std::string& name, DeliverableKind kind) {
    const SearchPathContents found = findDeliverables();
    std::vector<std::string> known;
    for (const Deliverable& d : found.deliverables)
        if (d.kind == kind) known.push_back(d.name);
    std::string text = sim::didYouMean(name, known, 3);
    if (!text.empty()) text += "\n";
    // A folder that cannot be read may hold it.
    for (const UnreadableFolder& f : found.unreadable)
        text += "the folder " + yx::quoted(f.path) + " of the plug-in search path cannot be read: " + f.cause + "\n";
    return text + listAndBuild(kind);
}

void putNotFound(std::ostream& os, std::string_view error, const std::string& name, DeliverableKind kind) {
    std::string hint;
    try {
        hint = notFoundHint(name, kind);
    } catch (const std::bad_alloc&) {
        hint.clear();  // the shorter hint: how to list and build them
    }
    putMessage(os, {commandName(), ": ", error, "\n", hint.empty() ? listAndBuild(kind) : std::string_view(hint)});
}

}  // namespace cli
