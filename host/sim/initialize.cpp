// The host's sequence before the first step, stage by stage.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

// Asks for the last stage, so it also finishes a model that an earlier initializeThrough() call
// took only part of the way.
void Model::initialize() { initializeThrough(Stage::initialConditions); }

// Runs the stages still to do, up to and including last. stagesDone_ is both the count of finished
// stages and the value of the next Stage, so the enumerators must stand in running order. A call
// for propagation followed by initialize() goes on at workWidths and repeats nothing. Asking for a
// stage already done runs nothing.
void Model::initializeThrough(Stage last) {
    if (initialized_) return;
    if (failed_) throw ModelError("the model failed and cannot run again");
    while (!initialized_ && stagesDone_ <= static_cast<int>(last)) {
        begun_ = true;
        const auto next = static_cast<Stage>(stagesDone_);
        runStage(next);
        // Reached only when the stage returned: one that throws stays uncounted, and initialized_
        // stays false.
        ++stagesDone_;
        initialized_ = next == Stage::initialConditions;
    }
}

void Model::runStage(Stage s) {
    switch (s) {
    case Stage::registration:
        registerBlocks();
        // Both checks need the port counts and feedthrough flags that the blocks have by the end
        // of registerBlocks(), and checkConnections() must come first because orderBlocks() looks
        // inputs up by the port numbers it has checked.
        try {
            checkConnections();
            orderBlocks();
        } catch (const ModelError&) {
            // These errors belong to the wiring, not to a callback. Marking the model failed makes
            // the next initializeThrough() refuse, instead of running mdlInitializeSizes on every
            // block a second time.
            failed_ = true;
            throw;
        }
        // Walks order_exec_, so it has to follow orderBlocks().
        warnUnconnectedPorts();
        break;
    case Stage::propagation:
        // Every record changes phase before the first pass starts, so no pass meets a block still
        // in its registration phase.
        for (auto& b : blocks_) b->record()->phase = sysobj::host::Phase::propagation;
        refuseUndeclaredSignals();
        propagateFrames();
        propagateDims();
        propagateDimsModes();
        propagateSampleTimes();
        propagateDataTypes();
        propagateComplexity();
        break;
    case Stage::workWidths:
        for (auto& b : blocks_)
            if (b->callbacks_.setWorkWidths) invoke(*b, "mdlSetWorkWidths", b->callbacks_.setWorkWidths);
        // Comes after the mdlSetWorkWidths calls, so the warning flag is read as those callbacks
        // leave it.
        warnFrameUpgrades();
        break;
    case Stage::allocation:
        allocate();
        break;
    case Stage::start:
        startBlocks();
        break;
    case Stage::initialConditions:
        initializeConditions();
        // Comes after the mdlInitializeConditions calls because it leaves "mdlOutputs" as the
        // current callback name of each block.
        buildSchedule();
        break;
    }
}

// Sizes every block before any mdlCheckParameters runs, so a wrong parameter count in any block is
// reported ahead of a complaint about parameter values.
void Model::registerBlocks() {
    for (auto& bp : blocks_) {
        Block& b = *bp;
        invoke(b, "mdlInitializeSizes", b.callbacks_.initializeSizes);
        SysObjAdaptorSFun* S = b.record();
        // Makes room for at least one rate and never shrinks the list: numSampleTimes 0 gives one
        // entry, 3 gives three. A count of -1 leaves the rates as they are.
        if (S->numSampleTimes != -1 && S->rates.size() < static_cast<std::size_t>(std::max(1, S->numSampleTimes)))
            S->rates.resize(static_cast<std::size_t>(std::max(1, S->numSampleTimes)));
        // A negative declared count switches the check off. With 3 declared and 2 given, the block
        // fails here.
        if (S->declaredParamCount >= 0 && static_cast<std::size_t>(S->declaredParamCount) != S->params.size()) {
            detail::hostError(S, "paramCountMismatch",
                              {std::to_string(S->declaredParamCount), std::to_string(S->params.size())},
                              "Block " + yx::quoted(S->name) + " expects " + std::to_string(S->declaredParamCount) +
                                  " dialog parameters; " + std::to_string(S->params.size()) + " were given.");
            fail(b, "mdlInitializeSizes");
        }
    }
    for (auto& bp : blocks_)
        if (bp->callbacks_.checkParameters) invoke(*bp, "mdlCheckParameters", bp->callbacks_.checkParameters);
}

void Model::checkConnections() {
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        const Connection& c = connections_[i];
        const std::string which = detail::connectionLabel(i, c.src->name(), c.out, c.dst->name(), c.in);
        if (c.out >= c.src->numOutputs())
            throw ModelError(which + ": block " + yx::quoted(c.src->name()) + " has " + std::to_string(c.src->numOutputs()) +
                             " output(s)");
        if (c.in >= c.dst->numInputs())
            throw ModelError(which + ": block " + yx::quoted(c.dst->name()) + " has " + std::to_string(c.dst->numInputs()) +
                             " input(s)");
    }
}

// Tries twice: first with every connection, so that a model without cycles also runs drivers
// before inputs that lack direct feedthrough, then with the feedthrough connections alone. For A
// -> B -> A where A's input has no direct feedthrough, the first pass finds no block ready; the
// second drops B -> A and yields A, B.
void Model::orderBlocks() {
    // Topological order over the connections; when the full graph has a
    // cycle, inputs without direct feedthrough break it. Of the blocks ready
    // to run, the one added first runs first.
    std::unordered_map<const Block*, std::size_t> indexOf;
    for (std::size_t i = 0; i < blocks_.size(); ++i) indexOf[blocks_[i].get()] = i;
    for (bool feedthroughOnly : {false, true}) {
        std::vector<int> indeg(blocks_.size(), 0);
        std::vector<std::vector<std::size_t>> next(blocks_.size());
        // A block wired to its own input is a loop of one block: like any
        // loop, it can be ordered only through an input without direct
        // feedthrough.
        for (const auto& c : connections_) {
            if (feedthroughOnly && c.dst->input(c.in).directFeedThrough == 0) continue;
            // Two connections between the same pair of blocks count twice here and are listed
            // twice in next, so the count still comes down to zero.
            ++indeg[indexOf.at(c.dst)];
            next[indexOf.at(c.src)].push_back(indexOf.at(c.dst));
        }
        // Drops what the first pass managed to order. After a failed second pass the partial order
        // stays, and describeLoop() reads it.
        order_exec_.clear();
        // A sorted set of indices into blocks_, so its first element is the ready block that was
        // added earliest.
        std::set<std::size_t> ready;
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            if (indeg[i] == 0) ready.insert(i);
        while (!ready.empty()) {
            const std::size_t i = *ready.begin();
            ready.erase(ready.begin());
            order_exec_.push_back(blocks_[i].get());
            for (std::size_t n : next[i])
                if (--indeg[n] == 0) ready.insert(n);
        }
        if (order_exec_.size() == blocks_.size()) return;
    }
    throw ModelError(describeLoop());
}

// Needs order_exec_ as the failed second pass of orderBlocks() left it; the blocks missing from it
// are the ones to search.
std::string Model::describeLoop() const {
    // Left unordered: the blocks of a loop, and those they drive. Each has an
    // input with direct feedthrough driven by another such block, so walking
    // back along those connections comes round to a block seen before.
    const std::set<const Block*> orderedBlocks(order_exec_.begin(), order_exec_.end());
    auto ordered = [&](const Block* b) { return orderedBlocks.count(b) > 0; };
    const Block* at = nullptr;
    for (const auto& b : blocks_)
        if (!at && !ordered(b.get())) at = b.get();
    std::map<const Block*, std::vector<std::size_t>> drivers;  // connections into a block, in order
    for (std::size_t k = 0; k < connections_.size(); ++k) drivers[connections_[k].dst].push_back(k);
    std::vector<std::size_t> back;  // connections, walked against the signal
    std::map<const Block*, std::size_t> seenAt;
    while (at && !seenAt.count(at)) {
        // Records how many connections had been walked on reaching this block, which is where the
        // loop begins in back if the walk returns here.
        seenAt[at] = back.size();
        const Block* from = nullptr;
        for (std::size_t k : drivers[at]) {
            const Connection& c = connections_[k];
            if (c.dst->input(c.in).directFeedThrough != 0 && !ordered(c.src)) {
                back.push_back(k);
                from = c.src;
                break;
            }
        }
        at = from;
    }
    std::string text = "the model has an algebraic loop";
    if (!at) return text;
    // Cuts off the walk that led to the loop and turns the rest into signal order. Starting at X,
    // back may hold A->X, B->A, A->B and end at A, seen at 1: dropping one entry and reversing
    // leaves A->B, B->A, printed as 'A' -> 'B' -> 'A'.
    const std::vector<std::size_t> loop(back.rbegin(), back.rend() - static_cast<std::ptrdiff_t>(seenAt[at]));
    std::string blocks, through;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Connection& c = connections_[loop[i]];
        blocks += yx::quoted(c.src->name()) + " -> ";
        through += (i ? ", " : "") + detail::connectionLabel(loop[i], c.src->name(), c.out, c.dst->name(), c.in);
    }
    // The loop lists only source blocks, so the last destination is added to close the circle.
    blocks += yx::quoted(connections_[loop.back()].dst->name());
    return text + " " + blocks + ", through " + through +
           ": each block's output depends in the same step on the input the loop drives (direct feedthrough), so no "
           "block of the loop can run first";
}

void Model::warnUnconnectedPorts() {
    // Keyed by block and port number, so an output that feeds several inputs is entered once.
    std::set<std::pair<const Block*, int>> read, driven;
    for (const auto& c : connections_) {
        read.insert({c.src, c.out});
        driven.insert({c.dst, c.in});
    }
    for (Block* b : order_exec_) {
        SysObjAdaptorSFun* S = b->record();
        for (int i = 0; i < b->numOutputs(); ++i)
            if (!read.count({b, i}))
                detail::hostWarning(S, "outputUnread", {S->name, std::to_string(i)},
                                    "Block " + yx::quoted(S->name) + ", " + detail::portLabel(false, i, S->name) +
                                        ": nothing reads this output (connect it to a sink to see it).");
        for (int i = 0; i < b->numInputs(); ++i) {
            // An input marked unread gets no warning, whether or not something drives it.
            if (S->inputs[static_cast<std::size_t>(i)].unread) continue;
            if (!driven.count({b, i}))
                detail::hostWarning(S, "inputUndriven", {S->name, std::to_string(i)},
                                    "Block " + yx::quoted(S->name) + ", " + detail::portLabel(true, i, S->name) +
                                        ": nothing drives this input; it reads zeros.");
        }
    }
}

void Model::warnFrameUpgrades() {
    std::map<const Block*, std::vector<const Connection*>> drivers;  // in the order of the connections
    for (const auto& c : connections_) drivers[c.dst].push_back(&c);
    for (Block* b : order_exec_) {
        SysObjAdaptorSFun* S = b->record();
        if (!S->warnForFrameUpgrade || !drivers.count(b)) continue;
        for (const Connection* c : drivers.at(b))
            if (S->inputs[static_cast<std::size_t>(c->in)].frame == 0) {
                detail::hostWarning(S, "frameUpgrade", {S->name, std::to_string(c->in)},
                                    "Block " + yx::quoted(S->name) + ", " + detail::portLabel(true, c->in, S->name) +
                                        ": the sample-based signal from block " + yx::quoted(c->src->name()) +
                                        " is processed as one frame per step (frame upgrade); make the "
                                        "signal frame-based to remove this warning.");
                // One warning per block is enough: it names the first sample-based input in
                // connection order.
                break;
            }
    }
}

void Model::startBlocks() {
    for (Block* b : order_exec_) {
        if (b->callbacks_.preSim) {
            // Set before the call, so the mark stands even if the callback throws partway. Line by
            // line the same holds for mdlStart, and a block with neither callback is marked at the
            // end.
            b->startRan_ = true;
            invoke(*b, "mdlPreSim", b->callbacks_.preSim);
        }
        if (b->callbacks_.start) {
            b->startRan_ = true;
            invoke(*b, "mdlStart", b->callbacks_.start);
        }
        b->startRan_ = true;
    }
    // A second loop, so that every block has started before any output size is updated and
    // checked.
    for (Block* b : order_exec_) {
        updateVariableSizes(*b);
        checkCurrentSizes(*b, "outputDimsFcn");
    }
}

void Model::initializeConditions() {
    for (Block* b : order_exec_)
        if (b->callbacks_.initializeConditions) invoke(*b, "mdlInitializeConditions", b->callbacks_.initializeConditions);
}

// Rebuilds the lists from empty. records_ and triggerSources_ follow the order in which blocks
// were added, schedule_ the execution order.
void Model::buildSchedule() {
    records_.clear();
    triggerSources_.clear();
    schedule_.clear();
    for (const auto& b : blocks_) {
        records_.push_back(b->record());
        // A block that is its own trigger_ is the source of a trigger.
        if (b->trigger_ == b.get()) triggerSources_.push_back(b.get());
    }
    for (Block* b : order_exec_) {
        SysObjAdaptorSFun* S = b->record();
        // True only for a single-tasking block with at least one rate, all of them period 1,
        // offset 0 and untriggered. Rates of period 1 and 2 together give false.
        bool everyStep = !multitasking_ && !S->rates.empty();
        for (const auto& r : S->rates)
            everyStep = everyStep && r.periodSteps == 1 && r.offsetSteps == 0 && !detail::triggeredRate(r);
        const bool sizeRules = S->signalSizesComputeType == 0 && !S->outputDimsRules.empty();
        schedule_.push_back({b, S, b->callbacks_.outputs, everyStep, sizeRules});
        // Steps call mdlOutputs alone; the name stays set between them (other
        // calls set their own and restore it), so a step assigns no string.
        S->currentCallback = "mdlOutputs";
    }
}

}  // namespace sim
