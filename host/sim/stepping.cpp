// The main loop: base steps, tasks, sample hits, variable-size signals.
#include <cmath>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

namespace {

bool rateHits(const sysobj::host::BlockRate& r, std::int64_t step) {
    return r.periodSteps > 0 && step >= r.offsetSteps && (step - r.offsetSteps) % r.periodSteps == 0;
}

}  // namespace

bool Model::hits(const Block& b, int tid) const {
    for (const auto& r : b.record()->rates)
        if ((!multitasking_ || r.taskId == tid) && rateHits(r, step_)) return true;
    return false;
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

void Model::checkCurrentSizes(Block& b, const char* callback) {
    SysObjAdaptorSFun* S = b.record();
    for (std::size_t i = 0; i < S->outputs.size(); ++i) {
        const auto& p = S->outputs[i];
        bool ok = p.currentDims.size() == p.dims.size();
        for (std::size_t k = 0; ok && k < p.dims.size(); ++k) ok = p.currentDims[k] >= 0 && p.currentDims[k] <= p.dims[k];
        if (ok) continue;
        detail::hostError(S, "varSizeRuntimeCheck", {std::to_string(i)},
                          "The current size of output " + std::to_string(i) + " of block '" + S->name +
                              "' exceeds its maximum size.");
        fail(b, callback);
    }
}

void Model::runOutputs(Block& b, int tid) {
    if (outputsObserver_) outputsObserver_(b, tid);
    updateVariableSizes(b);
    if (!b.record()->outputDimsRules.empty()) checkCurrentSizes(b, "outputDimsFcn");
    SysObjAdaptorSFun* S = b.record();
    if (b.callbacks_.outputs) {
        S->currentCallback = "mdlOutputs";
        try {
            b.callbacks_.outputs(S, tid);
        } catch (...) {
            sysobj::host::recordError(S, {"host:system:callbackThrew", {"mdlOutputs"},
                                          "mdlOutputs ended with an exception instead of reporting an error."});
        }
        S->currentCallback.clear();
        if (S->hasError) fail(b, "mdlOutputs");
    }
    checkCurrentSizes(b, "mdlOutputs");
}

bool Model::step() {
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (stopRequested_) return false;
    for (const auto& b : blocks_) b->record()->step = step_;
    if (multitasking_) {
        for (std::size_t t = 0; t < taskPeriods_.size(); ++t)
            for (Block* b : order_exec_)
                if (hits(*b, static_cast<int>(t))) runOutputs(*b, static_cast<int>(t));
    } else {
        for (Block* b : order_exec_)
            if (hits(*b, 0)) runOutputs(*b, 0);
    }
    ++step_;
    for (const auto& b : blocks_)
        if (b->record()->stopRequested) stopRequested_ = true;
    return !stopRequested_;
}

std::int64_t Model::run(std::int64_t steps) {
    initialize();
    std::int64_t done = 0;
    while (done < steps && !stopRequested_) {
        step();
        ++done;
    }
    return done;
}

std::int64_t Model::runUntil(double stopTime) {
    initialize();
    if (!(stopTime >= 0.0)) return 0;
    const double n = std::floor(stopTime / baseStep_ + 1e-9) + 1.0;
    return run(n > 1e12 ? static_cast<std::int64_t>(1e12) : static_cast<std::int64_t>(n));
}

}  // namespace sim
