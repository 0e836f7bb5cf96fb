// The parity runner: compiles a block's generated C, binds it to copies of the
// block's storage, runs it beside the simulation on the same schedule and
// reports the first difference bit for bit.
#pragma once

#include <codegen/cg_runtime.h>
#include <codegen/ir.h>
#include <emit/comparison_rules.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace emit {

// One storage item of a block: its bytes, and the element type to read them.
struct Buffer {
    std::string name;
    void* data = nullptr;
    size_t bytes = 0;
    const CG::ScalarType* elem = nullptr;
    bool complex = false;
};

// A block's storage as the runner binds and compares it (a neutral
// description: the simulator or a test fills it).
struct BlockStorage {
    std::vector<Buffer> inputs, outputs, dworks, params;
    // current sizes of each port (count entries; data null for a port
    // whose current size the generated code does not see)
    struct Dims {
        int32_t* data = nullptr;
        int count = 0;
    };
    std::vector<Dims> inputDims, outputDims;
};

// Owned copies of a storage (the generated code's own buffers).
class StorageCopy {
public:
    explicit StorageCopy(const BlockStorage& src);
    BlockStorage& view() { return view_; }
    // copies the inputs (and current input sizes) of src into the copy
    void copyInputsFrom(const BlockStorage& src);
    // copies the outputs, work vectors and current output sizes of src
    void copyStateFrom(const BlockStorage& src);

private:
    std::vector<std::vector<unsigned char>> bytes_;
    std::vector<std::vector<int32_t>> dims_;
    BlockStorage view_;
};

// Generated C compiled into a shared object in a temporary folder and loaded.
class CompiledBlock {
public:
    // Throws std::runtime_error with the compiler's messages on failure.
    // command: the compiler and its flags, without file names.
    CompiledBlock(const std::string& cSource, const std::string& blockName, const std::string& command = compilerCommand());
    ~CompiledBlock();
    CompiledBlock(const CompiledBlock&) = delete;
    CompiledBlock& operator=(const CompiledBlock&) = delete;

    // cc -O2 -ffp-contract=off -fwrapv ... (without file names); -O3 -mfma
    // in place of -O2 where the processor has fused multiply-add.
    static std::string compilerCommand();
    // clang at -O0 with no flag for contraction (the file's pragma must do)
    static std::string clangO0Command();
    // Whether this process carries the AddressSanitizer run-time that code
    // compiled with -fsanitize=address needs (the sanitize build).
    static bool addressSanitizerAvailable();
    // command with -fsanitize=address, so that an out-of-bounds access of
    // the generated code on the runner's buffers is reported. Throws
    // std::runtime_error where addressSanitizerAvailable() is false.
    static std::string addressSanitizedCommand(const std::string& command = compilerCommand());

    void bind(const BlockStorage& s);
    void start();
    void initialize();
    void output(const int* taskHits);
    void outputDims();
    const cg_status& status();

private:
    std::string dir_;
    void* handle_ = nullptr;
    std::vector<unsigned char> ctx_;
    void (*start_)(void*) = nullptr;
    void (*init_)(void*) = nullptr;
    void (*output_)(void*, const int*) = nullptr;
    void (*dims_)(void*) = nullptr;
    void (*bind_)(void*, void* const*) = nullptr;
    cg_status* (*status_)(void*) = nullptr;
};

struct Difference {
    bool found = false;
    long step = -1;       // -1: initialisation
    bool atReset = false; // found when the block was reset before this step
    std::string buffer;   // "y0", "u1", a work-vector name, "status"
    int64_t element = -1; // element index (complex: element; part shown in the values)
    std::string simValue, genValue;
    std::string describe() const;
};

// The first element where gen differs from sim in outputs and work vectors
// (bit for bit unless the rules say otherwise; NaNs of any payload are equal;
// outputs over the simulation's current size).
Difference compareStorage(const BlockStorage& sim, const BlockStorage& gen, long step, const ComparisonRules& rules = {});
// The first output whose current size differs ("y<i>_dims").
Difference compareOutputSizes(const BlockStorage& sim, const BlockStorage& gen, long step);

// The simulated side of a parity run.
class ReferenceBlock {
public:
    virtual ~ReferenceBlock() = default;
    virtual const BlockStorage& storage() = 0;
    // one output call with these task flags (single-tasking: every task hit
    // in the step; multitasking: one task)
    virtual void output(const int* taskHits) = 0;
    // whether the simulation raised a block error in the last call
    virtual bool errorRaised() { return false; }
    virtual bool stopRequested() { return false; }
};

struct Schedule {
    int numTasks = 1;
    std::vector<std::vector<int>> hits;  // hits[step][task] != 0 when the task runs in that step
    bool multitasking = false;
};

// Runs both sides step by step; feed(step) writes the step's inputs into the
// reference storage (they are copied to the generated side). Storage is
// compared after each step (multitasking: after each task call). A call in
// which the reference raises an error ends the run: the generated call must
// raise one too, and what it wrote is not compared (generated code carries
// on after an error by design).
Difference runParity(ReferenceBlock& ref, CompiledBlock& gen, StorageCopy& genStorage, const Schedule& schedule,
                     const std::function<void(long step)>& feed, const ComparisonRules& rules = {});

}  // namespace emit
