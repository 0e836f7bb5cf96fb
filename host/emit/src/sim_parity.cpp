#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/sim_parity.h>

#include "status_difference.h"

#include <callbackbridge/block_record.h>
#include <sim/errors.h>
#include <sim/model.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace emit {

namespace {

std::string generate(sim::Model& model, const std::string& name, CG::ModelUnit& unit, std::string* blkName, bool* hasDims)
{
    sim::Block& b = model.block(name);
    CG::BlockDesc desc = describeBlock(*b.record());
    desc.name = cIdentifier(name);
    CG::GenContext ctx(desc, unit, hostTypeResolver());
    model.generateCode(name, &ctx);
    if (blkName) *blkName = desc.name;
    if (hasDims) *hasDims = ctx.unit().fcns.count(CG::SystemFcn::OutputDims) != 0;
    return emitBlockC(ctx.unit(), unit);
}

}  // namespace

SimParity::SimParity(sim::Model& model, const std::string& blockName, const std::string& compilerCommand)
    : model_(model), name_(blockName)
{
    model_.initialize();
    CG::ModelUnit unit;
    std::string blk;
    source_ = generate(model_, name_, unit, &blk, &hasOutputDims_);
    compiled_ = std::make_unique<CompiledBlock>(source_, blk, compilerCommand);
    live_ = blockStorage(*model_.block(name_).record());
    copy_ = std::make_unique<StorageCopy>(live_);
    compiled_->bind(copy_->view());
}

SimParity::~SimParity() { model_.setOutputsObserver(nullptr); }

void SimParity::setRules(ComparisonRules rules)
{
    rules.checkNames(live_);
    rules_ = std::move(rules);
}

namespace {

// work vectors only: initialisation does not define the outputs
Difference compareWorkVectors(const BlockStorage& sim, const BlockStorage& gen, long step, const ComparisonRules& rules)
{
    BlockStorage s = sim, g = gen;
    s.outputs.clear();
    g.outputs.clear();
    return compareStorage(s, g, step, rules);
}

}  // namespace

Difference SimParity::checkInitialization()
{
    compiled_->start();
    compiled_->initialize();
    return compareWorkVectors(live_, copy_->view(), -1, rules_);
}

Difference SimParity::reset()
{
    const long next = static_cast<long>(model_.stepCount());
    model_.resetBlock(name_);
    compiled_->initialize();
    Difference d = compareWorkVectors(live_, copy_->view(), next, rules_);
    d.atReset = d.found;
    return d;
}

Difference SimParity::run(long steps)
{
    SysObjAdaptorSFun& S = *model_.block(name_).record();
    const size_t numTasks = std::max<size_t>(model_.taskPeriods().size(), 1);
    // What the block's storage held when each of its output calls of a step
    // began: the inputs it saw (an upstream block in another task may change
    // them between calls) and the state up to that call.
    std::vector<std::unique_ptr<StorageCopy>> atCall(numTasks);
    std::vector<char> seen(numTasks, 0);
    int lastTask = -1;
    for (auto& c : atCall) c = std::make_unique<StorageCopy>(live_);
    const sim::Block* self = &model_.block(name_);
    model_.setOutputsObserver([&](const sim::Block& b, int tid) {
        if (&b != self || tid < 0 || static_cast<size_t>(tid) >= numTasks) return;
        atCall[static_cast<size_t>(tid)]->copyInputsFrom(live_);
        atCall[static_cast<size_t>(tid)]->copyStateFrom(live_);
        seen[static_cast<size_t>(tid)] = 1;
        lastTask = tid;
    });
    struct ObserverOff {
        sim::Model& m;
        ~ObserverOff() { m.setOutputsObserver(nullptr); }
    } observerOff{model_};
    for (long n = 0; n < steps; ++n) {
        const int64_t step = model_.stepCount();
        const long st = static_cast<long>(step);
        bool more = true, simError = false, ownError = false;
        std::fill(seen.begin(), seen.end(), 0);
        lastTask = -1;
        try {
            more = model_.step();
        } catch (const sim::BlockError& e) {
            simError = true;
            ownError = e.block() == name_;
        }
        std::vector<int> hit(numTasks, 0);
        for (const auto& r : S.rates)
            if (r.periodSteps > 0 && step >= r.offsetSteps && (step - r.offsetSteps) % r.periodSteps == 0 && r.taskId >= 0 &&
                static_cast<size_t>(r.taskId) < numTasks)
                hit[static_cast<size_t>(r.taskId)] = 1;
        // the generated calls of the step, in the simulation's order: one per
        // hit task in multitasking, one with every hit task otherwise
        std::vector<std::pair<size_t, std::vector<int>>> calls;
        if (S.multitasking) {
            for (size_t t = 0; t < numTasks; ++t) {
                if (!hit[t]) continue;
                std::vector<int> flags(numTasks, 0);
                flags[t] = 1;
                calls.emplace_back(t, flags);
            }
        } else if (std::find(hit.begin(), hit.end(), 1) != hit.end()) {
            calls.emplace_back(0, hit);
        }
        // one generated call with the inputs its simulated call saw (a call the
        // simulation did not reach gets them as they stand); true on an error
        auto genCall = [&](size_t t, const std::vector<int>& flags) {
            const int before = compiled_->status().errorCount;
            copy_->copyInputsFrom(seen[t] ? atCall[t]->view() : live_);
            if (hasOutputDims_) compiled_->outputDims();
            compiled_->output(flags.data());
            return compiled_->status().errorCount > before;
        };
        const bool genStopBefore = compiled_->status().stopRequested != 0;
        if (simError) {
            // compared up to the error, and the run ends here
            for (const auto& [t, flags] : calls) {
                if (!seen[t]) break;  // the simulation stopped before this call
                if (ownError && static_cast<int>(t) == lastTask) {
                    Difference d = compareOutputSizes(atCall[t]->view(), copy_->view(), st);
                    if (!d.found) d = compareStorage(atCall[t]->view(), copy_->view(), st, rules_);
                    if (d.found) return d;
                    if (!genCall(t, flags)) return statusDifference(st, true, false, false, compiled_->status().stopRequested != 0);
                    return Difference{};
                }
                if (genCall(t, flags)) return statusDifference(st, false, false, true, compiled_->status().stopRequested != 0);
            }
            if (ownError) return statusDifference(st, true, false, false, genStopBefore);
            // another block failed: this block's completed calls are compared
            Difference d = compareOutputSizes(live_, copy_->view(), st);
            return d.found ? d : compareStorage(live_, copy_->view(), st, rules_);
        }
        bool genError = false;
        for (const auto& [t, flags] : calls) genError = genCall(t, flags) || genError;
        const bool simStop = S.stopRequested, genStop = compiled_->status().stopRequested != 0;
        if (genError || simStop != genStop) return statusDifference(st, false, simStop, genError, genStop);
        Difference d = compareOutputSizes(live_, copy_->view(), st);
        if (!d.found) d = compareStorage(live_, copy_->view(), st, rules_);
        if (d.found) return d;
        if (!more) break;
    }
    return Difference{};
}

std::vector<EmittedFile> generateModelC(sim::Model& model)
{
    model.initialize();
    CG::ModelUnit unit;
    std::vector<EmittedFile> files;
    for (const auto& b : model.blocks()) {
        if (b->isBuiltin() || !b->callbacks().orvcg) continue;
        files.push_back({cIdentifier(b->name()) + ".c", generate(model, b->name(), unit, nullptr, nullptr)});
    }
    return files;
}

}  // namespace emit
