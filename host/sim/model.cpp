// Building a model and driving the callback sequence around the steps.
#include "sim/model.h"

#include <algorithm>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "internal.h"

namespace sim {

Model::Model(std::string name) : name_(std::move(name)) {
    settings_.modelName = name_;
    detail::registerModelFunctions(name_, dstWorkspace_);
    detail::installFixedPointHooks();
}

Model::~Model() { terminate(); }

void Model::setDstWorkspace(const std::string& ws) {
    dstWorkspace_ = ws;
    detail::registerModelFunctions(name_, dstWorkspace_);
}

Block& Model::newBlock(const std::string& name) {
    if (initialized_) throw ModelError("blocks cannot be added to a model that has started");
    if (name.empty()) throw ModelError("a block needs a name");
    if (hasBlock(name)) throw ModelError("two blocks are named '" + name + "'");
    std::unique_ptr<Block> b(new Block());
    b->record_ = std::make_unique<SysObjAdaptorSFun>();
    b->record_->name = name;
    b->record_->settings = &settings_;
    b->record_->modelLog = &log_;
    blocks_.push_back(std::move(b));
    return *blocks_.back();
}

std::shared_ptr<Plugin> Model::plugin(const std::string& deliverable) {
    auto it = plugins_.find(deliverable);
    if (it != plugins_.end()) return it->second;
    std::shared_ptr<Plugin> p;
    try {
        p = Plugin::load(deliverable);
    } catch (const std::exception& e) {
        throw ModelError(e.what());
    }
    plugins_.emplace(deliverable, p);
    return p;
}

Block& Model::addBlock(const std::string& name, const std::string& deliverable, std::vector<ArrayPtr> params) {
    std::shared_ptr<Plugin> p = plugin(deliverable);
    for (const auto& a : params)
        if (!a) throw ModelError("block '" + name + "': a dialog parameter is missing");
    Block& b = newBlock(name);
    b.plugin_ = std::move(p);
    b.callbacks_ = b.plugin_->callbacks();
    b.params_ = std::move(params);
    for (const auto& a : b.params_) b.record_->params.push_back(a.get());
    b.record_->checkParametersFcn = b.callbacks_.checkParameters;
    return b;
}

Block& Model::addSource(const std::string& name, const SourceSpec& config) {
    detail::BuiltinBlock bb = detail::makeSource(config);
    Block& b = newBlock(name);
    b.callbacks_ = bb.callbacks;
    b.builtinState_ = bb.state;
    b.record_->hostContext = bb.state.get();
    return b;
}

Block& Model::addSink(const std::string& name, const SinkSpec& config) {
    detail::BuiltinBlock bb = detail::makeSink(config);
    Block& b = newBlock(name);
    b.callbacks_ = bb.callbacks;
    b.builtinState_ = bb.state;
    b.sink_ = bb.sink;
    b.record_->hostContext = bb.state.get();
    return b;
}

void Model::connect(const std::string& from, int outPort, const std::string& to, int inPort) {
    if (initialized_) throw ModelError("connections cannot change in a model that has started");
    Block& src = block(from);
    Block& dst = block(to);
    if (outPort < 0 || inPort < 0) throw ModelError("port numbers start at 0");
    for (const auto& c : connections_)
        if (c.dst == &dst && c.in == inPort)
            throw ModelError("input " + std::to_string(inPort) + " of block '" + to + "' is driven twice");
    connections_.push_back({&src, outPort, &dst, inPort});
}

Block& Model::block(const std::string& name) {
    for (auto& b : blocks_)
        if (b->name() == name) return *b;
    throw ModelError("there is no block named '" + name + "'");
}

bool Model::hasBlock(const std::string& name) const {
    for (const auto& b : blocks_)
        if (b->name() == name) return true;
    return false;
}

void Model::invoke(Block& b, const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn) {
    SysObjAdaptorSFun* S = b.record();
    const std::string outer = S->currentCallback;
    S->currentCallback = callback;
    try {
        fn(S);
    } catch (...) {
        sysobj::host::recordError(S, {"host:system:callbackThrew", {callback},
                                      std::string(callback) + " ended with an exception instead of reporting an error."});
    }
    S->currentCallback = outer;
    if (S->hasError) fail(b, callback);
}

void Model::fail(Block& b, const char* callback) {
    failed_ = true;
    const sysobj::host::RecordedMessage* first = nullptr;
    for (const auto& m : b.record()->messages)
        if (m.severity == sysobj::host::Severity::error) {
            first = &m;
            break;
        }
    BlockError err(b.name(), first && !first->callback.empty() ? first->callback : callback,
                   first ? first->message.id : "host:system:unknownError",
                   first ? first->message.text : b.record()->errorText, first ? first->message.args : std::vector<std::string>{});
    terminate();
    throw err;
}

void Model::registerBlocks() {
    for (auto& bp : blocks_) {
        Block& b = *bp;
        invoke(b, "mdlInitializeSizes", b.callbacks_.initializeSizes);
        SysObjAdaptorSFun* S = b.record();
        if (S->numSampleTimes != -1 && S->rates.size() < static_cast<std::size_t>(std::max(1, S->numSampleTimes)))
            S->rates.resize(static_cast<std::size_t>(std::max(1, S->numSampleTimes)));
        if (S->declaredParamCount >= 0 && static_cast<std::size_t>(S->declaredParamCount) != S->params.size()) {
            detail::hostError(S, "paramCountMismatch",
                              {std::to_string(S->declaredParamCount), std::to_string(S->params.size())},
                              "Block '" + S->name + "' expects " + std::to_string(S->declaredParamCount) +
                                  " dialog parameters; " + std::to_string(S->params.size()) + " were given.");
            fail(b, "mdlInitializeSizes");
        }
    }
    for (auto& bp : blocks_)
        if (bp->callbacks_.checkParameters) invoke(*bp, "mdlCheckParameters", bp->callbacks_.checkParameters);
}

void Model::checkConnections() {
    for (const auto& c : connections_) {
        if (c.out >= c.src->numOutputs())
            throw ModelError("block '" + c.src->name() + "' has no output " + std::to_string(c.out));
        if (c.in >= c.dst->numInputs())
            throw ModelError("block '" + c.dst->name() + "' has no input " + std::to_string(c.in));
    }
}

void Model::orderBlocks() {
    // Topological order over the connections; when the full graph has a
    // cycle, inputs without direct feedthrough break it.
    for (bool feedthroughOnly : {false, true}) {
        std::map<Block*, int> indeg;
        std::map<Block*, std::vector<Block*>> next;
        for (auto& b : blocks_) indeg[b.get()] = 0;
        for (const auto& c : connections_) {
            if (feedthroughOnly && c.dst->input(c.in).directFeedThrough == 0) continue;
            if (c.src == c.dst) continue;
            ++indeg[c.dst];
            next[c.src].push_back(c.dst);
        }
        order_exec_.clear();
        std::vector<bool> done(blocks_.size(), false);
        bool progress = true;
        while (progress) {
            progress = false;
            for (std::size_t i = 0; i < blocks_.size(); ++i) {
                Block* b = blocks_[i].get();
                if (done[i] || indeg[b] != 0) continue;
                done[i] = true;
                order_exec_.push_back(b);
                for (Block* n : next[b]) --indeg[n];
                progress = true;
                break;
            }
        }
        if (order_exec_.size() == blocks_.size()) return;
    }
    throw ModelError("the model has an algebraic loop");
}

void Model::initialize() {
    if (initialized_) return;
    if (failed_) throw ModelError("the model failed and cannot run again");
    registerBlocks();
    try {
        checkConnections();
        orderBlocks();
    } catch (const ModelError&) {
        failed_ = true;
        throw;
    }
    for (auto& b : blocks_) b->record()->phase = sysobj::host::Phase::propagation;
    propagateFrames();
    propagateDims();
    propagateDimsModes();
    propagateSampleTimes();
    propagateDataTypes();
    propagateComplexity();
    for (auto& b : blocks_)
        if (b->callbacks_.setWorkWidths) invoke(*b, "mdlSetWorkWidths", b->callbacks_.setWorkWidths);
    allocate();
    startBlocks();
    initialized_ = true;
}

void Model::startBlocks() {
    for (Block* b : order_exec_) {
        if (b->callbacks_.preSim) {
            b->startRan_ = true;
            invoke(*b, "mdlPreSim", b->callbacks_.preSim);
        }
        if (b->callbacks_.start) {
            b->startRan_ = true;
            invoke(*b, "mdlStart", b->callbacks_.start);
        }
        b->startRan_ = true;
    }
    for (Block* b : order_exec_) {
        updateVariableSizes(*b);
        checkCurrentSizes(*b, "outputDimsFcn");
    }
    for (Block* b : order_exec_)
        if (b->callbacks_.initializeConditions) invoke(*b, "mdlInitializeConditions", b->callbacks_.initializeConditions);
}

void Model::resetBlock(const std::string& name) {
    Block& b = block(name);
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (b.callbacks_.initializeConditions) invoke(b, "mdlInitializeConditions", b.callbacks_.initializeConditions);
}

void Model::tuneParameter(const std::string& name, int index, ArrayPtr value) {
    Block& b = block(name);
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (!value) throw ModelError("a tuned value is missing");
    if (index < 0 || static_cast<std::size_t>(index) >= b.params_.size())
        throw ModelError("block '" + name + "' has no dialog parameter " + std::to_string(index));
    SysObjAdaptorSFun* S = b.record();
    if (static_cast<std::size_t>(index) >= S->tunable.size() || !S->tunable[static_cast<std::size_t>(index)])
        throw ModelError("dialog parameter " + std::to_string(index) + " of block '" + name + "' is not tunable");
    b.params_[static_cast<std::size_t>(index)] = std::move(value);
    S->params[static_cast<std::size_t>(index)] = b.params_[static_cast<std::size_t>(index)].get();
    if (b.callbacks_.checkParameters) invoke(b, "mdlCheckParameters", b.callbacks_.checkParameters);
    if (b.callbacks_.processParameters) invoke(b, "mdlProcessParameters", b.callbacks_.processParameters);
}

void Model::generateCode(const std::string& name, void* cgContext) {
    Block& b = block(name);
    initialize();
    if (b.callbacks_.orvcg) invoke(b, "mdlORVCG", [&](SysObjAdaptorSFun* S) { b.callbacks_.orvcg(S, cgContext); });
    for (const auto& rule : b.record()->outputDimsRules)
        if (rule->info.cgFcn)
            invoke(b, "setOutputDimsORVCGFcn", [&](SysObjAdaptorSFun* S) { rule->info.cgFcn(S, cgContext); });
}

void Model::terminate() {
    if (terminated_) return;
    terminated_ = true;
    for (Block* b : order_exec_) {
        if (!b->startRan_ || b->terminated_) continue;
        b->terminated_ = true;
        ++b->terminateCount_;
        SysObjAdaptorSFun* S = b->record();
        if (b->callbacks_.terminate) {
            S->currentCallback = "mdlTerminate";
            try {
                b->callbacks_.terminate(S);
            } catch (...) {
                sysobj::host::recordError(S, {"host:system:callbackThrew", {"mdlTerminate"},
                                              "mdlTerminate ended with an exception."});
            }
            S->currentCallback.clear();
        }
        S->phase = sysobj::host::Phase::terminated;
    }
}

}  // namespace sim
