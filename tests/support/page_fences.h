// The complete models a reference page shows for a block: the bodies of its
// ```json fences that hold "block": "<deliverable>", with the line of each
// opening fence (from 1).
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pagefences {

inline std::vector<std::pair<int, std::string>> modelsOf(const std::string& page, const std::string& deliverable) {
    std::istringstream in(page);
    std::vector<std::pair<int, std::string>> out;
    std::string line, body;
    int number = 0, opened = 0;
    bool open = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (open) body += line + "\n";
            continue;
        }
        if (open && body.find("\"block\": \"" + deliverable + "\"") != std::string::npos) out.emplace_back(opened, body);
        open = !open && line == "```json";
        opened = number;
        body.clear();
    }
    return out;
}

}  // namespace pagefences
