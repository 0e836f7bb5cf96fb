// Models and looks at folders for the tests of the files a `corvan` run or
// emit commits.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "run_corvan.h"

namespace corvantest {

// The K=3 decoder of the main example (a block that generates code), with
// the variables given and its trellis parameters 2 to 4.
inline const char* const k3Received = "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]";

inline std::string decoderModel(const std::string& variables, const std::string& p2, const std::string& p3,
                                const std::string& p4, const std::string& received = k3Received, int frameSize = 28) {
    return R"({"steps": 1, "variables": {)" + variables + R"(}, "blocks": [
      {"name": "channel", "source": {"values": ")" + received + R"(",
                                     "frameSize": )" + std::to_string(frameSize) + R"(, "frameBased": true}},
      {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", ")" +
           p2 + R"(", ")" + p3 + R"(", ")" + p4 + R"(",
        "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
      {"name": "decoded", "sink": {}}],
      "connections": [{"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "decoded"}]})";
}

// The hidden names below a folder: temporaries (".NAME.PID.K.tmp") and
// kept files (".NAME.PID.K.old").
inline std::vector<std::string> temporariesBelow(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name[0] == '.' && (name.ends_with(".tmp") || name.ends_with(".old"))) found.push_back(e.path().string());
    }
    return found;
}

// The hidden names below a folder with what each holds, by path relative
// to the folder.
inline std::map<std::string, std::string> hiddenNamesBelow(const std::filesystem::path& dir) {
    std::map<std::string, std::string> found;
    for (const std::string& path : temporariesBelow(dir))
        found[std::filesystem::path(path).lexically_relative(dir).string()] = readAll(path);
    return found;
}

}  // namespace corvantest
