// Parity of one block of a simulator model with its generated code.
#pragma once

#include <emit/parity.h>

#include <memory>
#include <string>

namespace sim {
class Model;
}

namespace emit {

class SimParity {
public:
    // Initializes the model (mdlStart, mdlInitializeConditions), has the
    // block generate its code, emits and compiles it, and binds it to copies
    // of the block's storage taken now. Throws CG::GenError or
    // std::runtime_error.
    SimParity(sim::Model& model, const std::string& blockName, const std::string& compilerCommand = CompiledBlock::compilerCommand());
    ~SimParity();

    const std::string& source() const { return source_; }
    CompiledBlock& compiled() { return *compiled_; }
    BlockStorage& generatedStorage() { return copy_->view(); }

    // How storage is compared (bit for bit by default). Throws
    // std::invalid_argument for a buffer the block does not have.
    void setRules(ComparisonRules rules);
    const ComparisonRules& rules() const { return rules_; }

    // Runs the generated start and initialize functions on the copies and
    // compares the work vectors with the simulation's (reported as step -1).
    Difference checkInitialization();
    // Resets the block on both sides (mdlInitializeConditions, the generated
    // initialize function) and compares the work vectors again (reported
    // with atReset and the step that comes next).
    Difference reset();
    // Runs up to `steps` base steps of the model and, after each, the
    // generated output function once for each output call the simulation
    // made of the block in that step (on the block's hits as the simulator
    // decides them, a triggered block on its trigger's steps only), with the
    // block's task flags of that call (every hit task in single-tasking, the
    // call's task in multitasking), then compares outputs, work vectors,
    // current output sizes, run-time errors and stop requests. Each generated call gets
    // the inputs the simulated block saw at its call for the same task.
    // A step in which the simulation raises an error is compared up to that
    // error and ends the run: the generated calls of the tasks the block
    // completed before it are compared with the storage the failing call
    // began with, and the failing call must raise an error on both sides.
    Difference run(long steps);

private:
    sim::Model& model_;
    std::string name_;
    std::string source_;
    std::unique_ptr<CompiledBlock> compiled_;
    BlockStorage live_;
    std::unique_ptr<StorageCopy> copy_;
    bool hasOutputDims_ = false;
    ComparisonRules rules_;
};

// The generated C of every block of the model that generates code, one
// "<block>.c" each (the model is initialized first; nothing is written).
// A model whose blocks' C would share a name is refused first
// (emit::NameCollision, model_names.h).
struct EmittedFile {
    std::string name;
    std::string text;
};
std::vector<EmittedFile> generateModelC(sim::Model& model);

// The paths writeFiles gives the files in folder, in their order.
std::vector<std::string> emittedPaths(const std::vector<EmittedFile>& files, const std::string& folder);

// Writes the files into folder, created (with missing parents) when
// missing, replacing files of the same names (emittedPaths). A name
// that holds a folder, a file the user may not write, a file the folder
// would not let be replaced (a sticky folder's file of another user), or a
// device, FIFO or socket is refused before anything is written; a symbolic
// link there is replaced, not followed. On failure the folder is left as it
// was found (the temporaries and the folders this call created are removed,
// nothing else) and std::runtime_error names the path and the reason. A
// replaced file's mode, owner and group pass to its successor (owner and
// group as far as the process may). An ending signal (sim/ending_signals.h)
// that comes during the call takes effect when the files have their names
// or the clean-up is done. Once the files have their names, it takes no
// memory: what a caller says of them is made before.
void writeFiles(const std::vector<EmittedFile>& files, const std::string& folder);

}  // namespace emit
