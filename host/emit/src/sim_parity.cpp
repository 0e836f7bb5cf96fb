#include <codegen/builder.h>
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/model_names.h>
#include <emit/sim_parity.h>

#include "status_difference.h"

#include <callbackbridge/block_record.h>
#include <libyx/shown_text.h>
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
    const CG::BlockDesc desc = describeBlock(*b.record());  // named as the model names it, for the header comment
    CG::GenContext ctx(desc, unit, hostTypeResolver());
    model.generateCode(name, &ctx);
    if (blkName) *blkName = cIdentifier(name);
    if (hasDims) *hasDims = ctx.unit().fcns.count(CG::SystemFcn::OutputDims) != 0;
    try {
        return emitBlockC(ctx.unit(), unit);
    } catch (const CG::GenError& e) {
        // what the generator built but the emitter cannot print: a fault
        // of the emitter, named with the block
        throw CG::GenError("block " + yx::shownText(name) + ": " + e.what());
    }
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
    // The block's output calls of a step, as the simulator makes them (on the
    // block's hits, triggered rates included): the task, the task flags the
    // generated call gets (every hit task in single-tasking, the call's task
    // in multitasking), and what the block's storage held when the call
    // began: the inputs it saw (an upstream block in another task may change
    // them between calls) and the state up to that call.
    struct Call {
        size_t task;
        std::vector<int> flags;
    };
    std::vector<Call> calls;
    std::vector<std::unique_ptr<StorageCopy>> atCall(numTasks);
    for (auto& c : atCall) c = std::make_unique<StorageCopy>(live_);
    const sim::Block* self = &model_.block(name_);
    model_.setOutputsObserver([&](const sim::Block& b, int tid) {
        if (&b != self || tid < 0 || static_cast<size_t>(tid) >= numTasks) return;
        const size_t t = static_cast<size_t>(tid);
        std::vector<int> flags(numTasks, 0);
        if (S.multitasking) flags[t] = 1;
        else flags = model_.taskHits(b);
        flags.resize(numTasks, 0);
        calls.push_back({t, std::move(flags)});
        atCall[t]->copyInputsFrom(live_);
        atCall[t]->copyStateFrom(live_);
    });
    struct ObserverOff {
        sim::Model& m;
        ~ObserverOff() { m.setOutputsObserver(nullptr); }
    } observerOff{model_};
    for (long n = 0; n < steps; ++n) {
        const long st = static_cast<long>(model_.stepCount());
        bool more = true, simError = false, ownError = false;
        calls.clear();
        try {
            more = model_.step();
        } catch (const sim::BlockError& e) {
            simError = true;
            ownError = e.block() == name_;
        }
        // one generated call with the inputs its simulated call saw; true on an error
        auto genCall = [&](const Call& c) {
            const int before = compiled_->status().errorCount;
            copy_->copyInputsFrom(atCall[c.task]->view());
            if (hasOutputDims_) compiled_->outputDims();
            compiled_->output(c.flags.data());
            return compiled_->status().errorCount > before;
        };
        const bool genStopBefore = compiled_->status().stopRequested != 0;
        if (simError) {
            // compared up to the error, and the run ends here: the block's
            // own error is raised in its last call of the step
            for (size_t i = 0; i < calls.size(); ++i) {
                const Call& c = calls[i];
                if (ownError && i + 1 == calls.size()) {
                    Difference d = compareOutputSizes(atCall[c.task]->view(), copy_->view(), st);
                    if (!d.found) d = compareStorage(atCall[c.task]->view(), copy_->view(), st, rules_);
                    if (d.found) return d;
                    if (!genCall(c)) return statusDifference(st, true, false, false, compiled_->status().stopRequested != 0);
                    return Difference{};
                }
                if (genCall(c)) return statusDifference(st, false, false, true, compiled_->status().stopRequested != 0);
            }
            if (ownError) return statusDifference(st, true, false, false, genStopBefore);
            // another block failed: this block's completed calls are compared
            Difference d = compareOutputSizes(live_, copy_->view(), st);
            return d.found ? d : compareStorage(live_, copy_->view(), st, rules_);
        }
        bool genError = false;
        for (const Call& c : calls) genError = genCall(c) || genError;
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
    checkEmittedNames(model);
    model.initialize();
    CG::ModelUnit unit;
    std::vector<EmittedFile> files;
    for (const auto& b : model.blocks()) {
        if (!generatesCode(*b)) continue;
        files.push_back({emittedNames(b->name()).file, generate(model, b->name(), unit, nullptr, nullptr)});
    }
    return files;
}

}  // namespace emit
