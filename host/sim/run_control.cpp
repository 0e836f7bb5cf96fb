// Between and after steps: resets, tuned parameters, termination.
#include <exception>
#include <new>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "dialog_values.h"
#include "internal.h"
#include "libzab/zab.h"
#include "sim/model.h"

namespace sim {

// Acts on a model that is already built: it restarts one block's conditions, swaps in a tuned
// value, or ends the run. The first two call initialize() and then throw ModelError if the model
// has failed or terminated. Ending has two stages, blocks and then sink files, each latched by its
// own flag so that a repeated call does nothing. terminateBlocks() and endSinkFiles() hand back
// the first error instead of throwing it, so the remaining blocks still get their turn;
// endBlocks() and endFiles() throw it unless failed_ is already set.
void Model::resetBlock(const std::string& name) {
    Block& b = block(name);
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (b.callbacks_.initializeConditions) invoke(b, "mdlInitializeConditions", b.callbacks_.initializeConditions);
}

// The new value is installed first and then shown to the block's callbacks, because they read it
// through the record; a refusal puts the old value back.
void Model::tuneParameter(const std::string& name, int index, ArrayPtr value) {
    Block& b = block(name);
    initialize();
    if (failed_ || terminated_) throw ModelError("the model is not running");
    if (!value) throw ModelError("a tuned value is missing");
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // parameters, 0 to 2 pass and 3 is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= b.params_.size())
        throw ModelError("block " + yx::quoted(name) + " has no dialog parameter " + std::to_string(index) +
                         (b.params_.empty() ? std::string(" (it has none)")
                                            : " (it has parameters 0 to " + std::to_string(b.params_.size() - 1) + ")"));
    SysObjAdaptorSFun* S = b.record();
    const auto i = static_cast<std::size_t>(index);
    // The tunable list may be shorter than the parameter list; an index past its end counts as not
    // tunable.
    if (i >= S->tunable.size() || !S->tunable[i])
        throw ModelError("dialog parameter " + std::to_string(index) + " of block " + yx::quoted(name) + " is not tunable");
    ArrayPtr old = std::move(b.params_[i]);
    b.params_[i] = detail::asDialogValue(std::move(value));
    // The record holds only the pointer taken from params_[i], so it must be set again whenever
    // that element changes, as the rollback below also does.
    S->params[i] = b.params_[i].get();
    const std::size_t before = S->messages.size();
    // The block's own checks; a refusal leaves the model running.
    auto call = [&](const char* callback, sysobj::BlockFcn fn) {
        // A block without this callback accepts the value.
        if (!fn) return true;
        detail::callGuarded(S, callback, fn);
        if (!S->hasError) return true;
        ParameterRefused refused(errorOf(b, callback, before));
        b.params_[i] = std::move(old);
        S->params[i] = b.params_[i].get();
        S->hasError = false;
        S->classRefusal = {};
        S->errorText.clear();
        throw refused;
    };
    // A refusal leaves by exception, so processing runs only once the check has passed.
    if (call("mdlCheckParameters", b.callbacks_.checkParameters))
        call("mdlProcessParameters", b.callbacks_.processParameters);
}

// Blocks end first, since errors they raise decide whether the sink files count as ended well.
void Model::terminate() {
    endBlocks();
    endFiles();
}

void Model::endBlocks() {
    std::unique_ptr<BlockError> err = terminateBlocks(false);
    // Running out of memory takes precedence over a block's error, and the flag is cleared so that
    // it is reported once.
    if (blockEndRanOut_) {
        blockEndRanOut_ = false;
        throw std::bad_alloc();
    }
    if (err && !failed_) {
        failed_ = true;
        throw *err;
    }
}

void Model::endFiles() {
    std::unique_ptr<BlockError> err;
    endSinkFiles(err);
    if (err && !failed_) {
        failed_ = true;
        throw *err;
    }
}

std::unique_ptr<BlockError> Model::terminateBlocks(bool withFiles) {
    std::unique_ptr<BlockError> first;
    if (terminated_) {
        if (withFiles) endSinkFiles(first);
        return first;
    }
    // Set before any callback runs, so a further call takes the early return above.
    terminated_ = true;
    for (Block* b : order_exec_) {
        // Only a block whose start ran is ended, and only once.
        if (!b->startRan_ || b->terminated_) continue;
        b->terminated_ = true;
        ++b->terminateCount_;
        SysObjAdaptorSFun* S = b->record();
        const std::size_t before = S->messages.size();
        if (b->callbacks_.terminate) {
            S->currentCallback = "mdlTerminate";
            // Blocks write their workspace variables as they end.
            const zab::WriteGuard outer = zab::setWriteGuard(
                [this, b](const std::string& ws, const std::string& name) { return claimWorkspaceName(*b, ws, name); });
            try {
                const detail::MemoryWatch memory(S);
                b->callbacks_.terminate(S);
                memory.check();
            } catch (const std::bad_alloc&) {
                // The other blocks still end; the run then ends as out of memory.
                blockEndRanOut_ = true;
                // Makes endedWell false when the sink files are ended later.
                runBroken_ = true;
            } catch (...) {
                sysobj::host::recordError(S, {"host:system:callbackThrew", {"mdlTerminate"},
                                              "mdlTerminate ended with an exception."});
            }
            // Reached after a caught exception too, so the guard holding this block does not
            // outlast its callback.
            zab::setWriteGuard(outer);
            S->currentCallback.clear();
        }
        S->phase = sysobj::host::Phase::terminated;
        bool newError = false;
        // Only errors added by this callback count: with two earlier messages, the scan starts at
        // index 2, and a new warning alone is no failure.
        for (std::size_t k = before; k < S->messages.size(); ++k)
            newError = newError || S->messages[k].severity == sysobj::host::Severity::error;
        if (!first && newError)
            first = std::make_unique<BlockError>(errorOf(*b, "mdlTerminate", before));
    }
    if (withFiles) endSinkFiles(first);
    return first;
}

void Model::endSinkFiles(std::unique_ptr<BlockError>& first) {
    if (filesEnded_) return;
    filesEnded_ = true;
    // Not while memory that ran out leaves the caller, which then reports
    // that every file is as it was.
    const bool endedWell = !failed_ && !runBroken_ && std::uncaught_exceptions() == 0 && errors().empty();
    // The three lists run in parallel: index i is the same sink in each.
    std::vector<Block*> sinks;
    std::vector<SysObjAdaptorSFun*> records;
    std::vector<std::size_t> before;
    for (const auto& b : blocks_) {
        if (!b->sink_) continue;
        sinks.push_back(b.get());
        records.push_back(b->record());
        before.push_back(b->record()->messages.size());
        b->record()->currentCallback = "run end";
    }
    detail::endSinkFiles(records, endedWell);
    for (std::size_t i = 0; i < sinks.size(); ++i) {
        records[i]->currentCallback.clear();
        if (!first && records[i]->messages.size() > before[i])
            first = std::make_unique<BlockError>(errorOf(*sinks[i], "run end", before[i]));
    }
}

bool Model::claimWorkspaceName(Block& b, const std::string& workspace, const std::string& name) {
    // The first writer keeps the name. If block A claims x in workspace base, "base/x" maps to A;
    // A may write it again, while B gets false and an error on its own record.
    const auto [it, added] = workspaceWriters_.emplace(workspace + "/" + name, b.name());
    if (added || it->second == b.name()) return true;
    detail::hostError(b.record(), "workspaceNameTaken", {name, it->second, b.name()},
                      "Blocks " + yx::quoted(it->second) + " and " + yx::quoted(b.name()) +
                          " both write the workspace variable " + yx::quoted(name) +
                          "; the variable keeps the result of " + yx::quoted(it->second) +
                          ". Give each block a variable name of its own.");
    return false;
}

}  // namespace sim
