#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/sim_parity.h>

#include <callbackbridge/block_record.h>
#include <sim/model.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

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

bool sameDims(const BlockStorage::Dims& a, const BlockStorage::Dims& b)
{
    if (!a.data || !b.data) return true;
    return a.count == b.count && std::memcmp(a.data, b.data, static_cast<size_t>(a.count) * sizeof(int32_t)) == 0;
}

}  // namespace

SimParity::SimParity(sim::Model& model, const std::string& blockName) : model_(model), name_(blockName)
{
    model_.initialize();
    CG::ModelUnit unit;
    std::string blk;
    source_ = generate(model_, name_, unit, &blk, &hasOutputDims_);
    compiled_ = std::make_unique<CompiledBlock>(source_, blk);
    live_ = blockStorage(*model_.block(name_).record());
    copy_ = std::make_unique<StorageCopy>(live_);
    compiled_->bind(copy_->view());
}

SimParity::~SimParity() { model_.setOutputsObserver(nullptr); }

Difference SimParity::checkInitialization()
{
    compiled_->start();
    compiled_->initialize();
    Difference d;
    BlockStorage sim = live_, gen = copy_->view();
    sim.outputs.clear();
    gen.outputs.clear();
    d = compareStorage(sim, gen, -1);
    return d;
}

Difference SimParity::run(long steps)
{
    SysObjAdaptorSFun& S = *model_.block(name_).record();
    const size_t numTasks = std::max<size_t>(model_.taskPeriods().size(), 1);
    std::vector<int> flags(numTasks, 0);
    // The inputs the block sees at each of its output calls within a step
    // (an upstream block in another task may change them between calls).
    std::vector<std::unique_ptr<StorageCopy>> seenInputs(numTasks);
    std::vector<char> seen(numTasks, 0);
    for (auto& c : seenInputs) c = std::make_unique<StorageCopy>(live_);
    const sim::Block* self = &model_.block(name_);
    model_.setOutputsObserver([&](const sim::Block& b, int tid) {
        if (&b != self || tid < 0 || static_cast<size_t>(tid) >= numTasks) return;
        seenInputs[static_cast<size_t>(tid)]->copyInputsFrom(live_);
        seen[static_cast<size_t>(tid)] = 1;
    });
    struct ObserverOff {
        sim::Model& m;
        ~ObserverOff() { m.setOutputsObserver(nullptr); }
    } observerOff{model_};
    for (long n = 0; n < steps; ++n) {
        const int64_t step = model_.stepCount();
        bool more = true, simError = false;
        std::fill(seen.begin(), seen.end(), 0);
        try {
            more = model_.step();
        } catch (const sim::BlockError&) {
            simError = true;
        }
        // a task the simulation did not reach (after an error) gets the
        // inputs as they stand after the step
        auto inputsFor = [&](size_t t) { copy_->copyInputsFrom(seen[t] ? seenInputs[t]->view() : live_); };
        std::vector<int> hit(numTasks, 0);
        for (const auto& r : S.rates)
            if (r.periodSteps > 0 && step >= r.offsetSteps && (step - r.offsetSteps) % r.periodSteps == 0 && r.taskId >= 0 &&
                static_cast<size_t>(r.taskId) < numTasks)
                hit[static_cast<size_t>(r.taskId)] = 1;
        const int errorsBefore = compiled_->status().errorCount;
        auto call = [&](const std::vector<int>& f) {
            if (hasOutputDims_) compiled_->outputDims();
            compiled_->output(f.data());
        };
        if (S.multitasking) {
            for (size_t t = 0; t < numTasks; ++t) {
                if (!hit[t]) continue;
                std::fill(flags.begin(), flags.end(), 0);
                flags[t] = 1;
                inputsFor(t);
                call(flags);
            }
        } else if (std::find(hit.begin(), hit.end(), 1) != hit.end()) {
            inputsFor(0);
            call(hit);
        }
        const bool genError = compiled_->status().errorCount > errorsBefore;
        const bool simStop = S.stopRequested, genStop = compiled_->status().stopRequested != 0;
        if (genError != simError || simStop != genStop) {
            Difference d;
            d.found = true;
            d.step = static_cast<long>(step);
            d.buffer = "status";
            d.element = 0;
            d.simValue = std::string(simError ? "error" : "no error") + (simStop ? ", stop" : "");
            d.genValue = std::string(genError ? "error" : "no error") + (genStop ? ", stop" : "");
            return d;
        }
        // After a run-time error the generated code carries on while the
        // simulation stops, so their storage is not compared at that step.
        if (simError) break;
        Difference d = compareStorage(live_, copy_->view(), static_cast<long>(step));
        if (d.found) return d;
        for (size_t i = 0; i < live_.outputDims.size(); ++i) {
            if (sameDims(live_.outputDims[i], copy_->view().outputDims[i])) continue;
            d.found = true;
            d.step = static_cast<long>(step);
            d.buffer = "y" + std::to_string(i) + "_dims";
            d.element = 0;
            for (int k = 0; k < live_.outputDims[i].count; ++k) d.simValue += (k ? " " : "") + std::to_string(live_.outputDims[i].data[k]);
            for (int k = 0; k < copy_->view().outputDims[i].count; ++k)
                d.genValue += (k ? " " : "") + std::to_string(copy_->view().outputDims[i].data[k]);
            return d;
        }
        if (!more) break;
    }
    return Difference{};
}

std::vector<std::string> emitModel(sim::Model& model, const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    model.initialize();
    CG::ModelUnit unit;
    std::vector<std::string> written;
    for (const auto& b : model.blocks()) {
        if (b->isBuiltin() || !b->callbacks().orvcg) continue;
        const std::string c = generate(model, b->name(), unit, nullptr, nullptr);
        const std::string path = (fs::path(folder) / (cIdentifier(b->name()) + ".c")).string();
        std::ofstream f(path);
        f << c;
        if (!f) throw std::runtime_error("cannot write " + path);
        written.push_back(path);
    }
    return written;
}

}  // namespace emit
