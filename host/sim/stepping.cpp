// The main loop: base steps, tasks, sample hits, variable-size signals.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "exact_time.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using detail::rateHits;

// firing_ is set at the start of stepBlocks, before any block is asked, so the answer holds for
// the whole step. A triggered rate whose block has no trigger never hits.
bool Model::rateHitsNow(const Block& b, const sysobj::host::BlockRate& r) const {
    // a triggered rate on its trigger's steps, the others by their period
    if (detail::triggeredRate(r)) return b.trigger_ && b.trigger_->firing_;
    return rateHits(r, step_);
}

// With a single task tid is ignored: a hit of any of the block's rates counts.
bool Model::hits(const Block& b, int tid) const {
    for (const auto& r : b.record()->rates)
        if ((!multitasking_ || r.taskId == tid) && rateHitsNow(b, r)) return true;
    return false;
}

// One flag per task, and at least one even when there are no task periods. A rate whose taskId
// falls outside the vector sets nothing. With three tasks and hits in 0 and 2 the result is {1, 0,
// 1}.
std::vector<int> Model::taskHits(const Block& b) const {
    std::vector<int> flags(std::max<std::size_t>(1, taskPeriods_.size()), 0);
    for (const auto& r : b.record()->rates)
        if (r.taskId >= 0 && static_cast<std::size_t>(r.taskId) < flags.size() && rateHitsNow(b, r))
            flags[static_cast<std::size_t>(r.taskId)] = 1;
    return flags;
}

void Model::updateVariableSizes(Block& b) {
    SysObjAdaptorSFun* S = b.record();
    if (S->signalSizesComputeType != 0) return;
    for (const auto& rule : S->outputDimsRules) {
        if (!rule->info.outputDimsFcn) continue;
        const sysobj::DimsDependInfo_T* info = &rule->info;
        invoke(b, "outputDimsFcn", [info](SysObjAdaptorSFun* R) { info->outputDimsFcn(R, info); });
    }
}

// A size passes when it has as many dimensions as the maximum and each lies from 0 to its limit,
// so an empty signal is allowed: against 4x2, 0x2 passes and 5x2 fails. The callback named is the
// one that ran just before the check.
void Model::checkCurrentSizes(Block& b, const char* callback) {
    SysObjAdaptorSFun* S = b.record();
    for (std::size_t i = 0; i < S->outputs.size(); ++i) {
        const auto& p = S->outputs[i];
        bool ok = p.currentDims.size() == p.dims.size();
        for (std::size_t k = 0; ok && k < p.dims.size(); ++k) ok = p.currentDims[k] >= 0 && p.currentDims[k] <= p.dims[k];
        if (ok) continue;
        std::string current, maximum;
        for (std::size_t k = 0; k < p.currentDims.size(); ++k) current += (k ? "x" : "") + std::to_string(p.currentDims[k]);
        for (std::size_t k = 0; k < p.dims.size(); ++k) maximum += (k ? "x" : "") + std::to_string(p.dims[k]);
        S->currentCallback = callback;
        detail::hostError(S, "varSizeRuntimeCheck", {std::to_string(i), current, maximum},
                          "The current size [" + current + "] of " +
                              detail::portLabel(false, static_cast<int>(i), S->name) + " of block " + yx::quoted(S->name) +
                              " exceeds its maximum size [" + maximum + "].");
        fail(b, callback);
    }
}

// Size rules run before the block's outputs, so that mdlOutputs finds the current sizes already
// set. They are checked again afterwards, because mdlOutputs may change them itself.
void Model::runOutputs(const Scheduled& e, int tid) {
    Block& b = *e.block;
    SysObjAdaptorSFun* S = e.record;
    if (outputsObserver_) outputsObserver_(b, tid);
    if (e.sizeRules) {
        updateVariableSizes(b);
        checkCurrentSizes(b, "outputDimsFcn");
    }
    if (e.outputs) {
        bool threw = false;
        try {
            const detail::MemoryWatch memory(S);
            e.outputs(S, tid);
            memory.check();
        } catch (const std::bad_alloc&) {
            throw;  // memory ran out: the run ends as out of memory
        } catch (...) {
            threw = true;
        }
        // The exception becomes an error on the record, so the hasError test below handles it like
        // one the block reported itself.
        if (threw)
            sysobj::host::recordError(S, {"host:system:callbackThrew", {"mdlOutputs"},
                                          "mdlOutputs ended with an exception instead of reporting an error."});
        if (S->hasError) fail(b, "mdlOutputs");
    }
    checkCurrentSizes(b, "mdlOutputs");
}

// Returns whether the run may go on. A stop requested by a block takes effect only after every
// scheduled block has had its turn, so that step still counts; later calls return false without
// running anything.
bool Model::step() {
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (stopRequested_) return false;
    openSinkFiles();
    try {
        stepBlocks();
    } catch (...) {
        // An exception leaves some blocks run and others not, with step_ not advanced, so the run
        // is marked broken before it is passed on.
        runBroken_ = true;
        throw;
    }
    for (const SysObjAdaptorSFun* S : records_)
        if (S->stopRequested) stopRequested_ = true;
    return !stopRequested_;
}

void Model::stepBlocks() {
    for (SysObjAdaptorSFun* S : records_) S->step = step_;
    for (Block* t : triggerSources_) {
        // The cursor only moves forward, which relies on ascending trigger steps. With steps {2,
        // 5}, at step 3 it passes 2 and rests on 5 without firing; at step 5 it fires.
        const auto& steps = t->triggerSteps_;
        while (t->triggerCursor_ < steps.size() && steps[t->triggerCursor_] < step_) ++t->triggerCursor_;
        t->firing_ = t->triggerCursor_ < steps.size() && steps[t->triggerCursor_] == step_;
    }
    // Each task goes through the whole schedule before the next one starts, so a block with hits
    // in two tasks runs twice in the step, once with each tid.
    if (multitasking_) {
        // (one task when the model has constant or triggered rates only)
        for (std::size_t t = 0; t < std::max<std::size_t>(1, taskPeriods_.size()); ++t)
            for (const Scheduled& e : schedule_)
                if (hits(*e.block, static_cast<int>(t))) runOutputs(e, static_cast<int>(t));
    } else {
        for (const Scheduled& e : schedule_)
            if (e.everyStep || hits(*e.block, 0)) runOutputs(e, 0);
    }
    ++step_;
}

void Model::openSinkFiles() {
    if (sinkFilesOpen_ || failed_ || terminated_) return;
    // Set before any file is opened, so a failed attempt is not repeated by the next step.
    sinkFilesOpen_ = true;
    // No temporary takes a name that a sink's file comes to.
    std::vector<SysObjAdaptorSFun*> sinks;
    for (const auto& b : blocks_)
        if (b->sink_) sinks.push_back(b->record());
    const std::shared_ptr<const TargetNames> names = detail::sinkFileNames(sinks);
    // Memory that runs out as the files are made ends the run as out of
    // memory, as in its steps.
    for (const auto& b : blocks_) {
        if (!b->sink_) continue;
        try {
            detail::callGuarded(b->record(), "run start",
                                [&names](SysObjAdaptorSFun* S) { detail::openSinkFile(S, names); });
        } catch (const std::bad_alloc&) {
            runBroken_ = true;
            throw;
        }
        if (b->record()->hasError) fail(*b, "run start");
    }
}

// Returns the steps actually taken, counting the one that asked to stop: run(10) with a stop
// requested in its fourth step returns 4.
std::int64_t Model::run(std::int64_t steps) {
    initialize();
    openSinkFiles();
    try {
        for (const auto& b : blocks_)
            if (b->sink_) detail::reserveSink(b->builtinState_.get(), steps);
    } catch (...) {
        runBroken_ = true;
        throw;
    }
    std::int64_t done = 0;
    while (done < steps && !stopRequested_) {
        step();
        ++done;
    }
    return done;
}

// The negated comparison also sends NaN to 0, along with negative times. A count that cannot be
// given becomes the largest 64-bit integer.
std::int64_t Model::stepsThrough(double stopTime) {
    initialize();
    if (!(stopTime >= 0.0)) return 0;
    const auto stop = detail::readStopTime(stopTime);
    if (!stop)
        throw ModelError("a stop time " + detail::kStopTimeRule + ", not " + detail::formatNumber(stopTime));
    const auto n = detail::stepsThrough(*stop, exactBaseStep_ ? *exactBaseStep_ : detail::ExactTime{1, 1});
    return n ? static_cast<std::int64_t>(*n) : std::numeric_limits<std::int64_t>::max();
}

// The cap of 10^12 steps also bounds the count that run passes to reserveSink.
std::int64_t Model::runUntil(double stopTime) {
    return run(std::min<std::int64_t>(stepsThrough(stopTime), 1000000000000));
}

}  // namespace sim
