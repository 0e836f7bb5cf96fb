// A trellis from the host-callable fngentostates as numeric tables (entry
// u * S + s), reached through the call driver. Output symbols below 8 read
// the same in octal digits.
#pragma once

#include <string>

#include "AppCodes.h"
#include "hostcall/call_driver.h"
#include "libyx/literal.h"
#include "libyx/yx.h"

namespace apptest {

inline Code trellisFromHost(const std::vector<std::string>& literals, int k, int n) {
    std::vector<hostcall::ArrayPtr> args;
    std::vector<const yxArray_tag*> raw;
    for (const std::string& l : literals) {
        args.emplace_back(yx::parseLiteral(l));
        raw.push_back(args.back().get());
    }
    const std::vector<hostcall::ArrayPtr> r = hostcall::callFunction("fngentostates", 1, raw);
    const yxArray_tag* t = r.at(0).get();
    auto field = [t](const char* name) { return yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, name)); };
    Code c;
    c.k = k;
    c.n = n;
    c.numStates = static_cast<int>(yxGetScalar(field("numStates")));
    const yxArray_tag* next = field("nextStates");
    const yxArray_tag* out = field("outputs");
    for (std::size_t i = 0; i < yxGetNumberOfElements(next); ++i) {
        c.nextStates.push_back(static_cast<std::uint32_t>(yxGetRealElementAsDouble(next, i)));
        c.outputs.push_back(static_cast<std::uint32_t>(yxGetRealElementAsDouble(out, i)));
    }
    return c;
}

}  // namespace apptest
