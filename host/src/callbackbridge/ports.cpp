// Port counts, dimensions, signals and current sizes of variable-size signals.
#include <climits>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "libyx/shown_text.h"

namespace sysobj {

using host::PortRecord;
using host::Phase;
using host::detail::findInput;
using host::detail::findOutput;
using host::detail::hostError;
using host::detail::inputPort;
using host::detail::outputPort;

namespace {

// Decides the shape of each port and hands out its signal memory and its current sizes. Port
// counts come first, during registration, because setting them creates the records. The dimension
// setters then all end in setDims, which overwrites during registration, fills open shapes during
// propagation and otherwise accepts only what agrees with the decided shape. Current sizes are
// kept apart from the declared ones, so a variable-size signal can change without touching its
// declaration. Signal pointers are null until propagation is over.
std::string dimsText(const std::vector<int>& d) {
    if (d.empty()) return "open";
    std::string s = "[";
    for (std::size_t k = 0; k < d.size(); ++k) s += (k ? "x" : "") + std::to_string(d[k]);
    return s + "]";
}

int setCount(SysObjAdaptorSFun* S, std::vector<PortRecord>& ports, int n) {
    // A refused count returns 0 without recording an error and leaves the existing ports alone.
    if (!S || S->phase != Phase::registration || n < 0 || n > 1024) return 0;
    // Clearing before the resize resets every port to its defaults, so attributes set before the
    // count are lost and pointers to the old records become invalid.
    ports.clear();
    ports.resize(static_cast<std::size_t>(n));
    return 1;
}

std::string portText(bool input, int port, const std::string& block) {
    return std::string(input ? "input " : "output ") + std::to_string(port) + " (" +
           yx::quoted(block + ":" + std::to_string(port), '"') + ")";
}

int refuse(SysObjAdaptorSFun* S, const char* call, bool input, int port, const std::string& have,
           const std::string& proposed) {
    const std::string side = input ? "input" : "output";
    const SysObjAdaptorSFun::DimsProposal& p = S->dimsProposal;
    // A pending proposal for another port means the conflict arose while the block worked out this
    // port from that one. With [4] proposed at input 0 and a clash at output 1, the message names
    // both ports; a clash at input 0 itself gets the plain message below.
    if (p.port >= 0 && (p.input != input || p.port != port)) {
        // The block derived this port from the one proposed: say which two disagree.
        const std::string from = p.input ? "input" : "output";
        hostError(S, "propagationRefused",
                  {from, std::to_string(p.port), p.shape, side, std::to_string(port), have, proposed},
                  "The dimensions of " + portText(p.input, p.port, S->name) + " and " + portText(input, port, S->name) +
                      " of block " + yx::quoted(S->name) + " disagree: with " + p.shape + " at " + from + " " +
                      std::to_string(p.port) + " the block needs " + proposed + " at " + side + " " +
                      std::to_string(port) + ", which is already " + have + ".");
        return 0;
    }
    hostError(S, "propagationRefused", {call, side, std::to_string(port), have, proposed},
              std::string(call) + ": " + side + " port " + std::to_string(port) + " of block " + yx::quoted(S->name) +
                  " is already " + have + "; " + proposed + " was proposed.");
    return 0;
}

// Stores a dimensions proposal; a record with unknown sizes fixes only the
// number of dimensions, the open record changes nothing.
int setDims(SysObjAdaptorSFun* S, bool input, int port, int numDims, const int* dims, const char* call) {
    PortRecord* p = input ? inputPort(S, port, call) : outputPort(S, port, call);
    if (!p) return 0;
    if (numDims < 0) {
        // The open record reopens the port during registration only; later it is accepted without
        // effect.
        if (S->phase == Phase::registration) {
            p->dims.clear();
            p->numDims = -1;
        }
        return 1;
    }
    if (numDims == 0 || numDims > 32) {
        hostError(S, "badDimensions", {call}, std::string(call) + ": invalid dimensions record.");
        return 0;
    }
    // A record without sizes fixes only the number of dimensions.
    std::vector<int> d = dims ? std::vector<int>(dims, dims + numDims) : std::vector<int>(static_cast<std::size_t>(numDims), -1);
    bool sizesKnown = true;
    long long width = 1;
    // The product is tested after each factor, so width is at most INT_MAX before a multiplication
    // and cannot overflow 64 bits. For example, 65536 x 32768 gives 2147483648, one above INT_MAX,
    // and is refused.
    for (int v : d) {
        if (v < 0) sizesKnown = false;
        else width *= v;
        if (width > INT_MAX) {
            hostError(S, "badDimensions", {call}, std::string(call) + ": the signal is too large.");
            return 0;
        }
    }
    // Sizes are kept all or none: {3, -1} fixes two dimensions, but the 3 is dropped.
    if (!sizesKnown) d.clear();
    if (S->phase == Phase::registration) {
        p->numDims = numDims;
        p->dims = d;
        return 1;
    }
    if (p->dimsKnown()) {
        // A proposal without sizes only has to match the number of dimensions; one with sizes has
        // to match exactly. Against a decided [2x3], a plain 2-D proposal passes and [3x2] is
        // refused.
        if (d.empty() ? static_cast<int>(p->dims.size()) == numDims : d == p->dims) return 1;
        return refuse(S, call, input, port, dimsText(p->dims), d.empty() ? std::to_string(numDims) + "-D" : dimsText(d));
    }
    // After propagation an open port can no longer be given a shape.
    if (S->phase != Phase::propagation) return refuse(S, call, input, port, "fixed", dimsText(d));
    // The number of dimensions may have been fixed before the sizes. If it is 2, a vector {6} is
    // refused although 6x1 would hold as many elements.
    if (p->numDims >= 0 && p->numDims != numDims)
        return refuse(S, call, input, port, std::to_string(p->numDims) + "-D", dimsText(d));
    p->numDims = numDims;
    // This may still be empty, when the proposal fixed only the number of dimensions; a later
    // proposal can then supply the sizes.
    p->dims = d;
    return 1;
}

const std::vector<int>& currentDims(const PortRecord& p, bool input) {
    // The sizes reported by the connected source come first, then the port's own current sizes,
    // then the declared ones. The result refers to one of these vectors, so it must not be kept
    // across a change of them.
    if (input && p.sourceCurrentDims && !p.sourceCurrentDims->empty()) return *p.sourceCurrentDims;
    if (!p.currentDims.empty()) return p.currentDims;
    return p.dims;
}

int product(const std::vector<int>& d) {
    // No dimensions means the shape is open, so the answer is -1 and not the empty product 1. A
    // product above INT_MAX also gives -1.
    if (d.empty()) return -1;
    long long w = 1;
    for (int v : d) w *= v;
    return w > INT_MAX ? -1 : static_cast<int>(w);
}

}  // namespace

int bsSetNumInputPorts(SysObjAdaptorSFun* S, int n) { return S ? setCount(S, S->inputs, n) : 0; }
int bsSetNumOutputPorts(SysObjAdaptorSFun* S, int n) { return S ? setCount(S, S->outputs, n) : 0; }
int bsGetNumInputPorts(SysObjAdaptorSFun* S) { return S ? static_cast<int>(S->inputs.size()) : 0; }
int bsGetNumOutputPorts(SysObjAdaptorSFun* S) { return S ? static_cast<int>(S->outputs.size()) : 0; }

int bsSetInputPortDimensionInfo(SysObjAdaptorSFun* S, int port, const DimsInfo_tag* d) {
    // A null record counts as the open record, which setDims expresses as a negative number of
    // dimensions.
    if (!d) return S ? setDims(S, true, port, -1, nullptr, "bsSetInputPortDimensionInfo") : 0;
    return setDims(S, true, port, d->numDims, d->dims, "bsSetInputPortDimensionInfo");
}
int bsSetOutputPortDimensionInfo(SysObjAdaptorSFun* S, int port, const DimsInfo_tag* d) {
    if (!d) return S ? setDims(S, false, port, -1, nullptr, "bsSetOutputPortDimensionInfo") : 0;
    return setDims(S, false, port, d->numDims, d->dims, "bsSetOutputPortDimensionInfo");
}
int bsSetInputPortVectorDimension(SysObjAdaptorSFun* S, int port, int width) {
    // A width of -1 fixes the port as one-dimensional and leaves its size open.
    return setDims(S, true, port, 1, &width, "bsSetInputPortVectorDimension");
}
int bsSetOutputPortVectorDimension(SysObjAdaptorSFun* S, int port, int width) {
    return setDims(S, false, port, 1, &width, "bsSetOutputPortVectorDimension");
}
int bsSetInputPortMatrixDimensions(SysObjAdaptorSFun* S, int port, int rows, int cols) {
    const int d[2] = {rows, cols};
    return setDims(S, true, port, 2, d, "bsSetInputPortMatrixDimensions");
}
int bsSetOutputPortMatrixDimensions(SysObjAdaptorSFun* S, int port, int rows, int cols) {
    const int d[2] = {rows, cols};
    return setDims(S, false, port, 2, d, "bsSetOutputPortMatrixDimensions");
}
int bsSetOutputPortNumDimensions(SysObjAdaptorSFun* S, int port, int n) {
    // Refused here without an error, so a count outside 1..32 does not reach setDims, where a
    // negative one would mean the open record.
    if (n < 1 || n > 32) return 0;
    // All sizes are -1, so setDims fixes just the count.
    std::vector<int> unknown(static_cast<std::size_t>(n), -1);
    return setDims(S, false, port, n, unknown.data(), "bsSetOutputPortNumDimensions");
}
void bsAllowSignalsWithMoreThan2D(SysObjAdaptorSFun* S) {
    if (S) S->allowMoreThan2D = true;
}

int bsGetInputPortWidth(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? p->width() : -1;
}
int bsGetOutputPortWidth(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->width() : -1;
}
int bsGetInputPortNumDimensions(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    // Falls back to numDims because the count can be fixed while the sizes are still open.
    return p ? (p->dimsKnown() ? static_cast<int>(p->dims.size()) : p->numDims) : -1;
}
int bsGetOutputPortNumDimensions(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? (p->dimsKnown() ? static_cast<int>(p->dims.size()) : p->numDims) : -1;
}
const int* bsGetInputPortDimensions(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    // The pointer refers to the port record itself and is valid only until its dimensions or the
    // port count are set again.
    return p && p->dimsKnown() ? p->dims.data() : nullptr;
}
const int* bsGetOutputPortDimensions(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p && p->dimsKnown() ? p->dims.data() : nullptr;
}
int bsGetInputPortDimensionSize(SysObjAdaptorSFun* S, int port, int dim) {
    const PortRecord* p = findInput(S, port);
    // While the sizes are open the vector is empty, so each index gives -1.
    return p && dim >= 0 && static_cast<std::size_t>(dim) < p->dims.size() ? p->dims[static_cast<std::size_t>(dim)] : -1;
}
int bsGetOutputPortDimensionSize(SysObjAdaptorSFun* S, int port, int dim) {
    const PortRecord* p = findOutput(S, port);
    return p && dim >= 0 && static_cast<std::size_t>(dim) < p->dims.size() ? p->dims[static_cast<std::size_t>(dim)] : -1;
}

int bsGetCurrentInputPortWidth(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? product(currentDims(*p, true)) : -1;
}
int bsGetCurrentInputPortDimensions(SysObjAdaptorSFun* S, int port, int dim) {
    const PortRecord* p = findInput(S, port);
    if (!p) return -1;
    const auto& d = currentDims(*p, true);
    return dim >= 0 && static_cast<std::size_t>(dim) < d.size() ? d[static_cast<std::size_t>(dim)] : -1;
}
int bsGetCurrentOutputPortWidth(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? product(currentDims(*p, false)) : -1;
}
int bsGetCurrentOutputPortDimensions(SysObjAdaptorSFun* S, int port, int dim) {
    const PortRecord* p = findOutput(S, port);
    if (!p) return -1;
    const auto& d = currentDims(*p, false);
    return dim >= 0 && static_cast<std::size_t>(dim) < d.size() ? d[static_cast<std::size_t>(dim)] : -1;
}
void bsSetCurrentOutputPortDimensions(SysObjAdaptorSFun* S, int port, int dim, int size) {
    PortRecord* p = outputPort(S, port, "bsSetCurrentOutputPortDimensions");
    if (!p) return;
    // The first change starts from the declared sizes, so dimensions not yet set keep theirs. With
    // declared {4, 8}, setting dimension 1 to 5 gives {4, 5}, and the current width becomes 20.
    if (p->currentDims.empty()) p->currentDims = p->dims;
    // If the declared sizes are still open the copy is empty too, and any dimension is refused. A
    // size of 0 is accepted.
    if (dim < 0 || static_cast<std::size_t>(dim) >= p->currentDims.size() || size < 0) {
        hostError(S, "varSizeRuntimeCheck", {std::to_string(port), std::to_string(dim), std::to_string(size)},
                  "Current size " + std::to_string(size) + " of dimension " + std::to_string(dim) + " of output " +
                      std::to_string(port) + " is not valid.");
        return;
    }
    p->currentDims[static_cast<std::size_t>(dim)] = size;
}

void bsSetSignalSizesComputeType(SysObjAdaptorSFun* S, int type) {
    if (S) S->signalSizesComputeType = type;
}

void bsAddOutputDimsDependencyRule(SysObjAdaptorSFun* S, int outPort, const DimsDependInfo_T* info) {
    if (!S || !info) return;
    // The lookup is made only for its check and its error; the rule stores the port number, not
    // the record.
    if (!outputPort(S, outPort, "bsAddOutputDimsDependencyRule")) return;
    // A null list is accepted only together with a count of 0.
    if (info->numInputPorts < 0 || info->numInputPorts > 1024 || (info->numInputPorts > 0 && !info->inputPorts)) {
        hostError(S, "badDimsRule", {}, "bsAddOutputDimsDependencyRule: invalid input-port list.");
        return;
    }
    auto rule = std::make_unique<host::OutputDimsRule>();
    rule->outPort = outPort;
    // The caller's list is copied, so the rule does not depend on that array after the call.
    rule->inputPorts.assign(info->inputPorts, info->inputPorts + info->numInputPorts);
    rule->info = *info;
    // Has to follow the assignment of the whole struct, which would otherwise put the caller's
    // pointer back.
    rule->info.inputPorts = rule->inputPorts.data();
    S->outputDimsRules.push_back(std::move(rule));
}

void bsAddVariableSizeSignalsRuntimeChecker(SysObjAdaptorSFun* S, int enable) {
    if (S) S->varSizeRuntimeChecker = enable != 0;
}

const void* bsGetInputPortSignal(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    if (!p || S->phase == Phase::registration || S->phase == Phase::propagation) return nullptr;
    // A connected input reads its source's memory directly; without a source it reads its own
    // buffer.
    return p->source ? p->source : p->buffer.data();
}
void* bsGetOutputPortSignal(SysObjAdaptorSFun* S, int port) {
    // Looks the port up here because findOutput gives only const records, while outputPort would
    // record an error for a bad index.
    PortRecord* p = S ? (port >= 0 && static_cast<std::size_t>(port) < S->outputs.size() ? &S->outputs[static_cast<std::size_t>(port)] : nullptr) : nullptr;
    if (!p || S->phase == Phase::registration || S->phase == Phase::propagation) return nullptr;
    return p->buffer.data();
}
void* bsGetOutputPortRealSignal(SysObjAdaptorSFun* S, int port) { return bsGetOutputPortSignal(S, port); }

}  // namespace sysobj
