// The helpers of generated code as separate definitions, so that a
// translation unit carries only those its functions reach.
#pragma once

#include <functional>
#include <string>

namespace emit::detail {

struct HelperSelection {
    std::string text;        // the definitions reached, in the helpers' own order
    bool needs128 = false;   // they use 128-bit integer types
    bool needsMath = false;  // they, or the code, call the C maths library
};

// The helpers (and helper types) that `code` names, directly or through
// other helpers; `code` is the unit's own C text.
HelperSelection selectHelpers(const std::string& code);

// Identifiers in C text, comments left out.
void forEachIdentifier(const std::string& text, const std::function<void(const std::string&)>& fn);

}  // namespace emit::detail
