// Propagation of port attributes to a fixed point: frames, dimensions,
// dimensions modes, data types and complexity.
#include <cstdint>
#include <set>
#include <unordered_map>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::PortRecord;
using detail::AttributeRules;

namespace {

bool isVectorShape(const std::vector<int>& d) {
    return d.size() == 1 || (d.size() == 2 && (d[0] == 1 || d[1] == 1));
}

// Equal dimensions, or a 1-D vector against a row or column of the same width.
bool dimsCompatible(const PortRecord& in, const PortRecord& out) {
    if (in.dims == out.dims) return true;
    if (in.width() != out.width()) return false;
    return (in.dims.size() == 1 || out.dims.size() == 1) && isVectorShape(in.dims) && isVectorShape(out.dims);
}

DimsInfo_tag dimsRecord(const PortRecord& p, std::vector<int>& storage) {
    storage = p.dims;
    if (storage.empty()) return DimsInfo_tag{-1, p.numDims, nullptr, nullptr};
    return DimsInfo_tag{p.width(), static_cast<int>(storage.size()), storage.data(), nullptr};
}

// Marks the block as answering a proposal of dimensions while it lives.
class DimsProposalScope {
public:
    DimsProposalScope(Block& b, bool input, int port, const PortRecord& shape) : S_(b.record()) {
        S_->dimsProposal = {input, port, detail::dimsText(shape)};
    }
    ~DimsProposalScope() { S_->dimsProposal = {}; }
    DimsProposalScope(const DimsProposalScope&) = delete;
    DimsProposalScope& operator=(const DimsProposalScope&) = delete;

private:
    SysObjAdaptorSFun* S_;
};

bool anyOpen(const Block& b, const AttributeRules& r) {
    for (int i = 0; i < b.numInputs(); ++i)
        if (!r.known(b.input(i))) return true;
    for (int i = 0; i < b.numOutputs(); ++i)
        if (!r.known(b.output(i))) return true;
    return false;
}

}  // namespace

// The rules go over the connections in sweeps, in the order they were
// made: each proposes to an open input what its driver has decided (and,
// when the attribute goes backwards, to an open output what the input it
// drives has decided), each block answering through its callbacks. A sweep
// looks only at the connections of the blocks that changed since the
// connection was last looked at: the others would propose nothing new, so
// the result is that of full sweeps, and a chain of n blocks settles in
// time about n, whatever the order of its connections. Sweeps go on until
// nothing changes, however many that takes.
void Model::propagateAttribute(const AttributeRules& r) {
    const std::size_t nc = connections_.size();
    std::unordered_map<const Block*, std::size_t> indexOf;
    for (std::size_t i = 0; i < blocks_.size(); ++i) indexOf[blocks_[i].get()] = i;
    // By block: its connections, in the order they were made, each once.
    std::vector<std::vector<std::size_t>> incident(blocks_.size());
    for (std::size_t k = 0; k < nc; ++k) {
        const Connection& c = connections_[k];
        incident[indexOf.at(c.src)].push_back(k);
        if (c.dst != c.src) incident[indexOf.at(c.dst)].push_back(k);
    }
    auto describe = [&](const Block& b) {
        std::string s;
        for (int i = 0; i < b.numInputs(); ++i) s += r.describe(b.input(i)) + ";";
        for (int i = 0; i < b.numOutputs(); ++i) s += r.describe(b.output(i)) + ";";
        return s;
    };
    std::vector<std::string> described(blocks_.size());
    for (std::size_t i = 0; i < blocks_.size(); ++i) described[i] = describe(*blocks_[i]);
    // Whether the attribute changed on a port of the block since last looked
    // at. An attribute once decided never changes (the host's setters refuse
    // another value while attributes propagate), so each port changes at most
    // twice (dimensions: their number, then their sizes) and the sweeps end.
    auto changed = [&](Block& b) {
        const std::size_t i = indexOf.at(&b);
        std::string now = describe(b);
        if (now == described[i]) return false;
        described[i] = std::move(now);
        return true;
    };
    // The connections the next sweep looks at: all at first, then those of
    // the blocks changed between sweeps.
    std::set<std::size_t> pending;
    for (std::size_t k = 0; k < nc; ++k) pending.insert(k);
    auto noteChange = [&](Block& b) {
        if (changed(b)) pending.insert(incident[indexOf.at(&b)].begin(), incident[indexOf.at(&b)].end());
    };
    // One look at a connection in one direction. Returns the block
    // proposed to, or null.
    auto forward = [&](const Connection& c) -> Block* {
        const PortRecord& out = c.src->output(c.out);
        if (r.known(c.dst->input(c.in)) || !r.known(out)) return nullptr;
        r.proposeIn(*c.dst, c.in, out);
        return c.dst;
    };
    auto backward = [&](const Connection& c) -> Block* {
        const PortRecord& in = c.dst->input(c.in);
        if (!r.proposeOut || r.known(c.src->output(c.out)) || !r.known(in)) return nullptr;
        r.proposeOut(*c.src, c.out, in);
        return c.src;
    };
    const bool outputsFirst = order_ == ProposalOrder::outputsFirst;
    // Sweeps in order: each goes over the connections in one direction, then
    // in the other. A look is a place in that order, (sweep, half, connection)
    // as one number; a change looks again at the connections of the changed
    // block at their next places.
    auto sweep = [&] {
        const std::uint64_t m = nc, perSweep = 2 * m;
        std::set<std::uint64_t> looks;
        for (std::size_t k : pending) looks.insert({k, m + k});
        pending.clear();
        while (!looks.empty()) {
            const std::uint64_t place = *looks.begin();
            looks.erase(looks.begin());
            const bool secondHalf = place % perSweep >= m;
            const Connection& c = connections_[place % m];
            Block* at = secondHalf != outputsFirst ? backward(c) : forward(c);
            if (!at || !changed(*at)) continue;
            const std::uint64_t sweepStart = place - place % perSweep;
            for (std::size_t j : incident[indexOf.at(at)])
                for (std::uint64_t next : {sweepStart + j, sweepStart + m + j})
                    looks.insert(next > place ? next : next + perSweep);
        }
    };
    // The host's rule on the connections of one block (all when null), on
    // what is known of their ends now.
    auto hostRule = [&](const Block* at) {
        if (!r.refuse) return;
        auto rule = [&](const Connection& c) {
            if (Block* refused = r.refuse(*c.src, c.out, *c.dst, c.in)) fail(*refused, "propagation");
        };
        if (!at)
            for (const auto& c : connections_) rule(c);
        else
            for (std::size_t k : incident[indexOf.at(at)]) rule(connections_[k]);
    };
    // Each block's defaults reach its neighbours before the next block
    // chooses its own, so a later block takes what an earlier one decided
    // (a modulator's output single under true singles) rather than setting
    // a default of its own against it.
    auto blockDefaults = [&] {
        if (!r.blockDefaults) return;
        for (Block* b : order_exec_)
            if (anyOpen(*b, r)) {
                hostRule(b);
                r.blockDefaults(*b);
                noteChange(*b);
                sweep();
            }
    };

    // "defaultsFirst": before any proposal, the defaults of the blocks whose
    // open ports no connection reaches (no proposal could decide them), so a
    // model settles as it does in the other orders.
    auto unreachedDefaults = [&] {
        if (!r.blockDefaults) return;
        for (Block* b : order_exec_) {
            if (!anyOpen(*b, r)) continue;
            bool reached = false;
            for (std::size_t k : incident[indexOf.at(b)]) {
                const Connection& c = connections_[k];
                reached = reached || (c.dst == b && !r.known(b->input(c.in))) || (c.src == b && !r.known(b->output(c.out)));
            }
            if (reached) continue;
            hostRule(b);
            r.blockDefaults(*b);
            noteChange(*b);
        }
    };

    hostRule(nullptr);
    if (order_ == ProposalOrder::defaultsFirst) unreachedDefaults();
    sweep();
    blockDefaults();
    sweep();
    // The host's defaults for what stays open: inputs first, then outputs.
    for (Block* b : order_exec_)
        for (int i = 0; i < b->numInputs(); ++i)
            if (!r.known(b->input(i))) {
                r.proposeIn(*b, i, r.hostDefault);
                noteChange(*b);
                sweep();
            }
    for (Block* b : order_exec_)
        for (int i = 0; i < b->numOutputs(); ++i)
            if (!r.known(b->output(i))) {
                if (r.proposeOut) r.proposeOut(*b, i, r.hostDefault);
                else r.force(b->record()->outputs[static_cast<std::size_t>(i)], r.hostDefault);
                noteChange(*b);
                sweep();
            }
    for (Block* b : order_exec_) {
        SysObjAdaptorSFun* S = b->record();
        for (int pass = 0; pass < 2; ++pass) {
            auto& ports = pass == 0 ? S->inputs : S->outputs;
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (r.known(ports[i])) continue;
                if (r.forceDefault) {
                    r.force(ports[i], r.hostDefault);
                    continue;
                }
                const std::string side = pass == 0 ? "input" : "output";
                detail::hostError(S, "attributeUndecided", {r.name, side, std::to_string(i)},
                                  "The " + std::string(r.name) + " of " +
                                      detail::portLabel(pass == 0, static_cast<int>(i), S->name) + " of block " +
                                      yx::quoted(S->name) + " could not be decided.");
                fail(*b, "propagation");
            }
        }
    }
    for (std::size_t k = 0; k < connections_.size(); ++k) {
        const Connection& c = connections_[k];
        const PortRecord& in = c.dst->input(c.in);
        const PortRecord& out = c.src->output(c.out);
        if (r.compatible(in, out)) continue;
        if (r.refuse)
            if (Block* refused = r.refuse(*c.src, c.out, *c.dst, c.in)) fail(*refused, "propagation");
        SysObjAdaptorSFun* S = c.dst->record();
        detail::hostError(S, "propagationRefused",
                          {r.name, c.src->name(), std::to_string(c.out), std::to_string(c.in), r.describe(out),
                           r.describe(in), std::to_string(k)},
                          "The " + std::string(r.name) + " of " + detail::portLabel(false, c.out, c.src->name()) +
                              " of block " + yx::quoted(c.src->name()) + " (" + r.describe(out) + ")" +
                              (r.plural ? " do not match " : " does not match ") +
                              detail::portLabel(true, c.in, S->name) + " of block " + yx::quoted(S->name) + " (" + r.describe(in) +
                              ") across " + detail::connectionLabel(k, c.src->name(), c.out, S->name, c.in) + ".");
        fail(*c.dst, "propagation");
    }
}

void Model::refuseUndeclaredSignals() {
    for (auto rule : {detail::refuseMoreThan2DAcross, detail::refuseVariableSizeAcross})
        for (const auto& c : connections_)
            if (Block* refused = rule(*c.src, c.out, *c.dst, c.in)) fail(*refused, "propagation");
}

void Model::propagateFrames() {
    AttributeRules r;
    r.name = "frame setting";
    r.known = [](const PortRecord& p) { return p.frame != -1; };
    r.proposeIn = [this](Block& b, int port, const PortRecord& from) {
        if (b.callbacks().setInputPortFrameData)
            invoke(b, "mdlSetInputPortFrameData",
                   [&](SysObjAdaptorSFun* S) { b.callbacks().setInputPortFrameData(S, port, from.frame); });
        else
            invoke(b, "mdlSetInputPortFrameData",
                   [&](SysObjAdaptorSFun* S) { sysobj::bsSetInputPortFrameData(S, port, from.frame); });
    };
    r.hostDefault.frame = 0;
    r.forceDefault = true;
    r.force = [](PortRecord& p, const PortRecord& d) { p.frame = d.frame; };
    r.compatible = [](const PortRecord& in, const PortRecord& out) { return in.frame == out.frame; };
    r.describe = [](const PortRecord& p) { return std::to_string(p.frame); };
    propagateAttribute(r);
}

void Model::propagateDims() {
    AttributeRules r;
    r.name = "dimensions";
    r.plural = true;
    r.known = [](const PortRecord& p) { return p.dimsKnown(); };
    r.proposeIn = [this](Block& b, int port, const PortRecord& from) {
        if (detail::refuseMoreThan2D(b.record(), true, port, from)) fail(b, "propagation");
        std::vector<int> storage;
        const DimsInfo_tag rec = dimsRecord(from, storage);
        const DimsProposalScope proposal(b, true, port, from);
        if (b.callbacks().setInputPortNumberOfDimensions && b.input(port).numDims < 0 && !b.input(port).dimsKnown())
            invoke(b, "mdlSetInputPortNumberOfDimensions",
                   [&](SysObjAdaptorSFun* S) { b.callbacks().setInputPortNumberOfDimensions(S, port, &rec); });
        if (b.input(port).dimsKnown()) return;
        if (b.callbacks().setInputPortDimensionInfo)
            invoke(b, "mdlSetInputPortDimensionInfo",
                   [&](SysObjAdaptorSFun* S) { b.callbacks().setInputPortDimensionInfo(S, port, &rec); });
        else
            invoke(b, "mdlSetInputPortDimensionInfo",
                   [&](SysObjAdaptorSFun* S) { sysobj::bsSetInputPortDimensionInfo(S, port, &rec); });
    };
    r.proposeOut = [this](Block& b, int port, const PortRecord& from) {
        if (detail::refuseMoreThan2D(b.record(), false, port, from)) fail(b, "propagation");
        std::vector<int> storage;
        const DimsInfo_tag rec = dimsRecord(from, storage);
        const DimsProposalScope proposal(b, false, port, from);
        if (b.callbacks().setOutputPortDimensionInfo)
            invoke(b, "mdlSetOutputPortDimensionInfo",
                   [&](SysObjAdaptorSFun* S) { b.callbacks().setOutputPortDimensionInfo(S, port, &rec); });
        else
            invoke(b, "mdlSetOutputPortDimensionInfo",
                   [&](SysObjAdaptorSFun* S) { sysobj::bsSetOutputPortDimensionInfo(S, port, &rec); });
    };
    r.blockDefaults = [this](Block& b) {
        if (b.callbacks().setDefaultPortDimensionInfo)
            invoke(b, "mdlSetDefaultPortDimensionInfo", b.callbacks().setDefaultPortDimensionInfo);
    };
    r.hostDefault.numDims = 2;
    r.hostDefault.dims = {1, 1};
    r.compatible = dimsCompatible;
    r.refuse = detail::refuseMoreThan2DAcross;
    r.describe = detail::dimsText;
    r.force = [](PortRecord& p, const PortRecord& d) {
        p.dims = d.dims;
        p.numDims = d.numDims;
    };
    propagateAttribute(r);
    // A block may also have set such dimensions on a port of its own.
    for (Block* b : order_exec_)
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < (pass == 0 ? b->numInputs() : b->numOutputs()); ++i)
                if (detail::refuseMoreThan2D(b->record(), pass == 0, i, pass == 0 ? b->input(i) : b->output(i)))
                    fail(*b, "propagation");
}

void Model::propagateDimsModes() {
    AttributeRules r;
    r.name = "dimensions mode";
    r.known = [](const PortRecord& p) { return p.dimsMode != -1; };
    r.proposeIn = [this](Block& b, int port, const PortRecord& from) {
        if (detail::refuseVariableSize(b.record(), port, from.dimsMode)) fail(b, "propagation");
        const sysobj::PortDimsModeFcn fn = b.record()->dimsModeFcn;
        invoke(b, "mdlSetInputPortDimsMode", [&](SysObjAdaptorSFun* S) {
            if (fn) fn(S, port, from.dimsMode);
            else sysobj::bsSetInputPortDimensionsMode(S, port, from.dimsMode);
        });
    };
    r.hostDefault.dimsMode = 0;
    r.forceDefault = true;
    r.force = [](PortRecord& p, const PortRecord& d) { p.dimsMode = d.dimsMode; };
    r.compatible = [](const PortRecord& in, const PortRecord& out) { return in.dimsMode == out.dimsMode; };
    r.refuse = detail::refuseVariableSizeAcross;
    r.describe = [](const PortRecord& p) {
        return p.dimsMode == 1 ? std::string("variable size") : p.dimsMode == 0 ? std::string("fixed size") : "open";
    };
    propagateAttribute(r);
}

void Model::propagateDataTypes() {
    AttributeRules r;
    r.name = "data type";
    r.known = [](const PortRecord& p) { return p.dataType != -1; };
    r.proposeIn = [this](Block& b, int port, const PortRecord& from) {
        typeProposal_ = {true, port, from.dataType};
        invoke(b, "mdlSetInputPortDataType", [&](SysObjAdaptorSFun* S) {
            if (b.callbacks().setInputPortDataType) b.callbacks().setInputPortDataType(S, port, from.dataType);
            else sysobj::bsSetInputPortDataType(S, port, from.dataType);
        });
        typeProposal_ = {};
    };
    r.proposeOut = [this](Block& b, int port, const PortRecord& from) {
        typeProposal_ = {false, port, from.dataType};
        invoke(b, "mdlSetOutputPortDataType", [&](SysObjAdaptorSFun* S) {
            if (b.callbacks().setOutputPortDataType) b.callbacks().setOutputPortDataType(S, port, from.dataType);
            else sysobj::bsSetOutputPortDataType(S, port, from.dataType);
        });
        typeProposal_ = {};
    };
    r.blockDefaults = [this](Block& b) {
        if (b.callbacks().setDefaultPortDataTypes)
            invoke(b, "mdlSetDefaultPortDataTypes", b.callbacks().setDefaultPortDataTypes);
    };
    r.hostDefault.dataType = 0;
    r.compatible = [](const PortRecord& in, const PortRecord& out) { return in.dataType == out.dataType; };
    r.describe = [](const PortRecord& p) {
        sysobj::host::DataTypeInfo t;
        return sysobj::host::findDataType(p.dataType, t) ? t.name : std::string("open");
    };
    r.force = [](PortRecord& p, const PortRecord& d) { p.dataType = d.dataType; };
    propagateAttribute(r);
}

void Model::propagateComplexity() {
    AttributeRules r;
    r.name = "complexity";
    r.known = [](const PortRecord& p) { return p.complexity != -1; };
    r.proposeIn = [this](Block& b, int port, const PortRecord& from) {
        complexityProposal_ = {true, port, from.complexity};
        invoke(b, "mdlSetInputPortComplexSignal", [&](SysObjAdaptorSFun* S) {
            if (b.callbacks().setInputPortComplexSignal) b.callbacks().setInputPortComplexSignal(S, port, from.complexity);
            else sysobj::bsSetInputPortComplexSignal(S, port, from.complexity);
        });
        complexityProposal_ = {};
    };
    r.proposeOut = [this](Block& b, int port, const PortRecord& from) {
        complexityProposal_ = {false, port, from.complexity};
        invoke(b, "mdlSetOutputPortComplexSignal", [&](SysObjAdaptorSFun* S) {
            if (b.callbacks().setOutputPortComplexSignal)
                b.callbacks().setOutputPortComplexSignal(S, port, from.complexity);
            else sysobj::bsSetOutputPortComplexSignal(S, port, from.complexity);
        });
        complexityProposal_ = {};
    };
    r.hostDefault.complexity = 0;
    r.forceDefault = true;
    r.force = [](PortRecord& p, const PortRecord& d) { p.complexity = d.complexity; };
    r.compatible = [](const PortRecord& in, const PortRecord& out) { return in.complexity == out.complexity; };
    r.describe = [](const PortRecord& p) {
        return p.complexity == 1 ? std::string("complex") : p.complexity == 0 ? std::string("real") : "open";
    };
    propagateAttribute(r);
}

}  // namespace sim
