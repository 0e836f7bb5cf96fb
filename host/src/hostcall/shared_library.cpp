#include "hostcall/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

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

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    if (!isValidName(name)) throw std::runtime_error("invalid deliverable name '" + name + "'");
    for (const std::string& dir : searchPath()) {
        const std::string candidate = dir + "/" + name + ".so";
        if (::access(candidate.c_str(), R_OK) != 0) continue;
        handle_ = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error("cannot load " + candidate + ": " + ::dlerror());
        path_ = candidate;
        return;
    }
    throw std::runtime_error("no deliverable named '" + name + "' in the plug-in search path");
}

SharedLibrary::~SharedLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::symbol(const char* symbolName) const { return ::dlsym(handle_, symbolName); }

}  // namespace hostcall
