// Texts the simulator's messages share: numbers, port and connection names,
// host warnings. Ports, dialog parameters and connections are numbered from 0,
// as the block pages and the model file's connection strings number them.
#include <cmath>

#include "callbackbridge/host_services.h"
#include "internal.h"
#include "libyx/number_text.h"
#include "libyx/shown_text.h"

namespace sim::detail {

std::string formatNumber(double v) { return yx::numberText(v); }

namespace {
// A port as the connections of a model file name it.
std::string modelFilePort(const std::string& block, int port) { return yx::quoted(block + ":" + std::to_string(port), '"'); }
}  // namespace

std::string portLabel(bool input, int port, const std::string& block) {
    return std::string(input ? "input " : "output ") + std::to_string(port) + " (" + modelFilePort(block, port) + ")";
}

// Each end appears twice, in words and as the model file writes it: output 1 of src into input 0
// of rx ends with "src:1" -> "rx:0".
std::string connectionLabel(std::size_t index, const std::string& from, int out, const std::string& to, int in) {
    return "connection " + std::to_string(index) + " (output " + std::to_string(out) + " of " + yx::quoted(from) +
           " to input " + std::to_string(in) + " of " + yx::quoted(to) + ", " + modelFilePort(from, out) + " -> " +
           modelFilePort(to, in) + ")";
}

std::string dimsText(const sysobj::host::PortRecord& p) {
    // A port may know its number of dimensions before their sizes: numDims 3 gives "3-D, sizes
    // open", and a negative numDims gives "open".
    if (!p.dimsKnown()) return p.numDims >= 0 ? std::to_string(p.numDims) + "-D, sizes open" : "open";
    std::string s = "[";
    for (std::size_t k = 0; k < p.dims.size(); ++k) s += (k ? "x" : "") + std::to_string(p.dims[k]);
    return s + "]";
}

std::string rateText(double period, double offset, const std::string& trigger) {
    // The triggered form must be tested first, because its period of -1 would otherwise be printed
    // as a sample time. Period -1 with offset 0 is not triggered and does reach the last line.
    if (triggeredRate(period, offset)) return "triggered" + (trigger.empty() ? std::string() : " by " + yx::quoted(trigger));
    if (std::isinf(period)) return "constant";
    return "sample time " + formatNumber(period) + ", offset " + formatNumber(offset);
}

// Inputs are listed before outputs. The result is empty while no port has a rate, and Model::fail
// then adds no note.
std::string portRatesText(const SysObjAdaptorSFun* S) {
    std::string text;
    for (const bool input : {true, false}) {
        const auto& ports = input ? S->inputs : S->outputs;
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const auto& p = ports[k];
            // With period -1 the offset decides: 0 is skipped here, while -1 is a triggered rate
            // and is listed.
            if (p.period == -1.0 && p.offset > -1.0) continue;  // still inherited
            // The separator goes before an entry and only once text has content, so skipped ports
            // leave no stray "; ". No trigger name is passed, so a triggered port reads just
            // "triggered".
            text += (text.empty() ? "" : "; ") + portLabel(input, static_cast<int>(k), S->name) + " " +
                    rateText(p.period, p.offset, "");
        }
    }
    return text;
}

namespace {
// An id that findDataType does not know still gets a readable name: 40 would become "type 40".
std::string typeName(int id) {
    sysobj::host::DataTypeInfo t;
    return sysobj::host::findDataType(id, t) ? t.name : "type " + std::to_string(id);
}
}  // namespace

std::string portTypesText(const SysObjAdaptorSFun* S, bool proposedInput, int proposedPort, int proposedType) {
    std::string text;
    for (const bool input : {true, false}) {
        const auto& ports = input ? S->inputs : S->outputs;
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const int port = static_cast<int>(k);
            std::string what;
            // The offered type takes precedence over the type the port holds. Side and number must
            // both match, since input 0 and output 0 share a number; a proposedPort of -1 matches
            // nothing because k starts at 0.
            if (input == proposedInput && port == proposedPort) what = "was proposed " + typeName(proposedType);
            else if (ports[k].dataType != -1) what = "is " + typeName(ports[k].dataType);
            if (!what.empty()) text += (text.empty() ? "" : "; ") + portLabel(input, port, S->name) + " " + what;
        }
    }
    return text;
}

std::string portComplexitiesText(const SysObjAdaptorSFun* S, bool proposedInput, int proposedPort,
                                 int proposedComplexity) {
    // Any value but 1 reads as "real", so a port's own complexity is compared with -1, still
    // unknown, before it is passed in.
    const auto complexity = [](int c) { return std::string(c == 1 ? "complex" : "real"); };
    std::string text;
    for (const bool input : {true, false}) {
        const auto& ports = input ? S->inputs : S->outputs;
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const int port = static_cast<int>(k);
            const auto& p = ports[k];
            std::string what;
            if (input == proposedInput && port == proposedPort) what = "was proposed " + complexity(proposedComplexity);
            else if (p.complexity != -1) what = "is " + complexity(p.complexity);
            // The type follows whatever was said of complexity: a complex double port gives "is
            // complex, type double", and one of unknown complexity gives "has type double". A port
            // with neither known, and no offer, leaves what empty and is dropped.
            if (p.dataType != -1) what += (what.empty() ? "has type " : ", type ") + typeName(p.dataType);
            if (!what.empty()) text += (text.empty() ? "" : "; ") + portLabel(input, port, S->name) + " " + what;
        }
    }
    return text;
}

// Callers pass the bare name, as the prefix is added here. The arguments arrive by value so that
// they can be moved into the message.
void hostWarning(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text) {
    sysobj::host::recordWarning(S, {"host:system:" + name, std::move(args), std::move(text)});
}

}  // namespace sim::detail
