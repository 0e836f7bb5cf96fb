// Loading a deliverable (plug-in or host-callable function) by name.
#pragma once

#include <string>
#include <vector>

namespace hostcall {

class SharedLibrary {
public:
    // Loads "<name>.so" from the first folder of the search path that holds
    // it. Names are plain identifiers; anything else is refused, so a name
    // can never reach outside the search path. Throws std::runtime_error;
    // std::bad_alloc where the loader ran out of memory.
    explicit SharedLibrary(const std::string& name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // The exported symbol, or null when the library does not export it.
    void* symbol(const char* symbolName) const;

    // Folders searched, in order: $CORVAN_PLUGIN_PATH (colon-separated), the
    // folder the build put its libraries in, and ../lib beside the program.
    static std::vector<std::string> searchPath();
    static bool isValidName(const std::string& name);

private:
    std::string name_;
    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace hostcall
