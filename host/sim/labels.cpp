// Texts the simulator's messages share: numbers, port and connection names,
// host warnings.
#include <charconv>

#include "callbackbridge/host_services.h"
#include "internal.h"

namespace sim::detail {

std::string formatNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string portLabel(bool input, int port) {
    return std::string(input ? "input " : "output ") + std::to_string(port + 1);
}

std::string connectionLabel(std::size_t index, const std::string& from, int out, const std::string& to, int in) {
    return "connection " + std::to_string(index + 1) + " (" + portLabel(false, out) + " of '" + from + "' to " +
           portLabel(true, in) + " of '" + to + "')";
}

std::string dimsText(const sysobj::host::PortRecord& p) {
    if (!p.dimsKnown()) return p.numDims >= 0 ? std::to_string(p.numDims) + "-D, sizes open" : "open";
    std::string s = "[";
    for (std::size_t k = 0; k < p.dims.size(); ++k) s += (k ? "x" : "") + std::to_string(p.dims[k]);
    return s + "]";
}

void hostWarning(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text) {
    sysobj::host::recordWarning(S, {"host:system:" + name, std::move(args), std::move(text)});
}

}  // namespace sim::detail
