#include "shape_guards.h"

#include "callback_harness.h"
#include "callbackbridge/types.h"

namespace cbtest {

namespace {

const char* sideName(Side s) { return s == Side::input ? "input" : "output"; }

Refusal firstError(const CallbackHarness& h) { return {h.firstErrorId(), h.firstErrorArgs()}; }

}  // namespace

Refusal refusalOf(const std::string& deliverable, const std::vector<std::string>& params, const ShapeProposal& p) {
    CallbackHarness h(deliverable, params);
    if (!h.registerAndCheck().empty()) return firstError(h);
    h.beginPropagation();
    if (p.at.side == Side::input) h.proposeInputDims(p.at.port, p.dims);
    else h.proposeOutputDims(p.at.port, p.dims);
    return firstError(h);
}

Refusal variableSizeRefusalOf(const std::string& deliverable, const std::vector<std::string>& params, int inputPort) {
    CallbackHarness h(deliverable, params);
    if (!h.registerAndCheck().empty()) return firstError(h);
    h.beginPropagation();
    if (!h.proposeDimsMode(inputPort, VARIABLE_DIMS_MODE).empty()) return firstError(h);
    h.setWorkWidths();
    return firstError(h);
}

std::string describe(const ShapeProposal& p) {
    std::string text = std::string(sideName(p.at.side)) + " " + std::to_string(p.at.port) + " [";
    for (std::size_t i = 0; i < p.dims.size(); ++i) text += (i ? " " : "") + std::to_string(p.dims[i]);
    return text + "]";
}

std::vector<ShapeProposal> moreThan2DRows(const std::vector<PortRef>& ports, int n) {
    std::vector<ShapeProposal> rows;
    for (const PortRef& at : ports) {
        rows.push_back({at, {n, 1, 2}});
        rows.push_back({at, {1, 1, n}});
    }
    return rows;
}

Refusal moreThan2DRefusal(const PortRef& at) {
    return {"dspshared:system:portMoreThan2D", {sideName(at.side), std::to_string(at.port)}};
}

Refusal variableSizeRefusal(int inputPort) {
    return {"dspshared:system:portVarSizeNotSupported", {"input", std::to_string(inputPort)}};
}

}  // namespace cbtest
