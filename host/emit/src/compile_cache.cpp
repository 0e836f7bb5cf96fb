#include "compile_cache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace emit::compile_cache {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// FNV-1a over the command, a separator and the text: it only spreads entries
// over folders; equality is decided by comparing the stored texts.
std::string entryName(const std::string& command, const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    mix(command);
    mix(text);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool holds(const fs::path& entry, const std::string& command, const std::string& text)
{
    std::error_code ec;
    if (!fs::exists(entry / "command", ec) || !fs::exists(entry / "unit.c", ec)) return false;
    return readAll(entry / "command") == command && readAll(entry / "unit.c") == text;
}

}  // namespace

std::string folder()
{
    if (const char* env = std::getenv("CORVAN_EMIT_CACHE")) return env;
#ifdef CORVAN_EMIT_CACHE_DIR
    return CORVAN_EMIT_CACHE_DIR;
#else
    return "";
#endif
}

std::optional<std::string> find(const std::string& command, const std::string& text, const std::string& name)
{
    const std::string top = folder();
    if (top.empty()) return std::nullopt;
    const fs::path entry = fs::path(top) / entryName(command, text);
    std::error_code ec;
    if (!holds(entry, command, text) || !fs::exists(entry / name, ec)) return std::nullopt;
    return (entry / name).string();
}

void store(const std::string& command, const std::string& text, const std::string& name, const std::string& made)
{
    const std::string top = folder();
    if (top.empty()) return;
    std::error_code ec;
    const fs::path entry = fs::path(top) / entryName(command, text);
    fs::create_directories(entry, ec);
    if (ec) return;
    // Another process may store the same entry at the same time: each writes
    // its own files and renames them into place, so readers see whole files.
    // The output goes in last: its presence marks a complete entry.
    const std::string own = "." + std::to_string(getpid());
    auto put = [&](const std::string& file, const std::string& contents) {
        { std::ofstream(entry / (file + own), std::ios::binary) << contents; }
        fs::rename(entry / (file + own), entry / file, ec);
    };
    if (!holds(entry, command, text)) {
        // A different unit under the same name: leave the entry as it is.
        if (fs::exists(entry / "command", ec)) return;
        put("unit.c", text);
        put("command", command);
    }
    fs::copy_file(made, entry / (name + own), fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(entry / (name + own), entry / name, ec);
}

}  // namespace emit::compile_cache
