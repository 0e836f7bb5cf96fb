#include "hostcall/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "hostutil/memory_shortfall.h"
#include "libyx/shown_text.h"
namespace hostcall {

bool SharedLibrary::isValidName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::vector<std::string> SharedLibrary::searchPath() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("CORVAN_PLUGIN_PATH")) {
        std::string s(env);
        std::size_t start = 0;
        while (start <= s.size()) {
            const std::size_t end = s.find(':', start);
            const std::string dir = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty()) dirs.push_back(dir);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    dirs.push_back(CORVAN_LIB_DIR);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back((exe.parent_path().parent_path() / "lib").string());
    return dirs;
}

namespace {

// The loader's account of a library it could not load says that memory
// ran out: the address space could not take its segments, or the loader's
// own tables could not be made.
bool loaderSaysMemory(const std::string& why) {
    for (const char* sign : {"Cannot allocate memory", "cannot allocate", "out of memory", "cannot map zero-fill pages"})
        if (why.find(sign) != std::string::npos) return true;
    // A segment that could not be mapped, where the loader gives no other reason.
    return why.ends_with("failed to map segment from shared object");
}

// A library whose start (or the start of one it needs) ran out of memory
// notes a shortfall (hostutil/memory_shortfall.h) instead of throwing, and
// may lack what it would have registered: it is closed, and memory ran out
// (not tried again: a library that cannot be unloaded would not start anew).
void* openStarted(const std::string& path) {
    const std::uint64_t shortfalls = hostutil::memoryShortfalls();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle || hostutil::memoryShortfalls() == shortfalls) return handle;
    ::dlclose(handle);
    throw std::bad_alloc();
}

// Where memory runs out inside the loader, its account is whatever step
// failed ("cannot create shared object descriptor", or a dependency it
// then takes for missing). So a library that does not load is tried once
// more: memory that ran out for a moment lets it load now; where it fails
// again and memory is short (the loader says so, or a small block cannot
// be had), that is the reason.
void* openLibrary(const std::string& path) {
    if (void* handle = openStarted(path)) return handle;
    const std::string first = ::dlerror();
    if (void* handle = openStarted(path)) return handle;
    const std::string again = ::dlerror();
    void* volatile room = std::malloc(std::size_t{1} << 16);  // (not folded away)
    const bool memoryShort = room == nullptr;
    std::free(room);
    if (memoryShort || loaderSaysMemory(first) || loaderSaysMemory(again)) throw std::bad_alloc();
    throw std::runtime_error("cannot load " + yx::shownText(path) + ": " + yx::shownText(first));
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    if (!isValidName(name)) throw std::runtime_error("invalid deliverable name " + yx::quoted(name));
    for (const std::string& dir : searchPath()) {
        const std::string candidate = dir + "/" + name + ".so";
        if (::access(candidate.c_str(), R_OK) != 0) {
            if (errno == ENOMEM) throw std::bad_alloc();  // the system ran out of memory as it looked
            continue;
        }
        handle_ = openLibrary(candidate);
        path_ = candidate;
        return;
    }
    throw std::runtime_error("no deliverable named " + yx::quoted(name) + " in the plug-in search path");
}

SharedLibrary::~SharedLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::symbol(const char* symbolName) const { return ::dlsym(handle_, symbolName); }

}  // namespace hostcall
