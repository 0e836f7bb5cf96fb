// Generated C compiled, loaded and bound to copies of a block's storage.
#include <emit/c_emitter.h>
#include <emit/parity.h>

#include "compile_cache.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace emit {

namespace fs = std::filesystem;

// Gives each buffer of the source its own bytes and each usable size list its own integers, and
// fills view_ with descriptors that point at those copies. List order and length match the source,
// which the index-by-index copies below rely on.
StorageCopy::StorageCopy(const BlockStorage& src)
{
    auto copyList = [&](const std::vector<Buffer>& in, std::vector<Buffer>& out) {
        for (const Buffer& b : in) {
            const auto* first = static_cast<const unsigned char*>(b.data);
            // A null or zero-size buffer still takes an entry, an empty one, so bytes_ keeps one
            // entry per buffer.
            if (first && b.bytes) bytes_.emplace_back(first, first + b.bytes);
            else bytes_.emplace_back();
            // The descriptor is copied whole and only its pointer is redirected, so size and the
            // other fields stay those of the source.
            Buffer c = b;
            c.data = bytes_.back().data();
            out.push_back(c);
        }
    };
    // One slot per buffer is reserved up front, so bytes_ does not regrow while view_ is being
    // filled with pointers into it.
    bytes_.reserve(src.inputs.size() + src.outputs.size() + src.dworks.size() + src.params.size());
    copyList(src.inputs, view_.inputs);
    copyList(src.outputs, view_.outputs);
    copyList(src.dworks, view_.dworks);
    copyList(src.params, view_.params);
    auto copyDims = [&](const std::vector<BlockStorage::Dims>& in, std::vector<BlockStorage::Dims>& out) {
        for (const BlockStorage::Dims& d : in) {
            // A port without current sizes gets an empty Dims rather than being left out; dropping
            // it would shift the indexes of the ports after it.
            if (!d.data || d.count <= 0) {
                out.push_back({});
                continue;
            }
            dims_.emplace_back(d.data, d.data + d.count);
            out.push_back({dims_.back().data(), d.count});
        }
    };
    dims_.reserve(src.inputDims.size() + src.outputDims.size());
    copyDims(src.inputDims, view_.inputDims);
    copyDims(src.outputDims, view_.outputDims);
}

namespace {
// An empty buffer (a zero-size run-time parameter, an empty port) may have
// no storage at all; there is nothing to copy then.
void copyBytes(const Buffer& to, const Buffer& from)
{
    // The smaller size bounds the copy: 16 bytes into a buffer of 8 copies 8, and 8 into 16 leaves
    // the last 8 as they were.
    const size_t n = std::min(to.bytes, from.bytes);
    if (n != 0 && to.data && from.data) std::memcpy(to.data, from.data, n);
}
}  // namespace

// Refreshes what a step reads: inputs, their current sizes and parameters. Outputs and dworks are
// left alone, so a copy that generated code runs on carries its own state from step to step.
void StorageCopy::copyInputsFrom(const BlockStorage& src)
{
    for (size_t i = 0; i < view_.inputs.size() && i < src.inputs.size(); ++i)
        copyBytes(view_.inputs[i], src.inputs[i]);
    for (size_t i = 0; i < view_.inputDims.size() && i < src.inputDims.size(); ++i)
        if (view_.inputDims[i].data && src.inputDims[i].data)
            std::memcpy(view_.inputDims[i].data, src.inputDims[i].data,
                        static_cast<size_t>(std::min(view_.inputDims[i].count, src.inputDims[i].count)) * sizeof(int32_t));
    for (size_t i = 0; i < view_.params.size() && i < src.params.size(); ++i)
        copyBytes(view_.params[i], src.params[i]);
}

// The counterpart of copyInputsFrom: outputs, dworks and current output sizes, matched by index up
// to the shorter list. Calling both brings the copy level with the source.
void StorageCopy::copyStateFrom(const BlockStorage& src)
{
    for (auto [to, from] : {std::pair{&view_.outputs, &src.outputs}, std::pair{&view_.dworks, &src.dworks}})
        for (size_t i = 0; i < to->size() && i < from->size(); ++i)
            copyBytes((*to)[i], (*from)[i]);
    for (size_t i = 0; i < view_.outputDims.size() && i < src.outputDims.size(); ++i)
        if (view_.outputDims[i].data && src.outputDims[i].data)
            std::memcpy(view_.outputDims[i].data, src.outputDims[i].data,
                        static_cast<size_t>(std::min(view_.outputDims[i].count, src.outputDims[i].count)) * sizeof(int32_t));
}

namespace {

// Where the processor fuses multiply and add, the compile optimizes as hard
// as a user tuning for it would (-O3 -mfma), so that a fusion the generated
// file does not forbid by itself shows as a difference.
bool machineHasFma()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // Asks the processor this process runs on, which is the right one because the compiled object
    // is loaded into the same process.
    return __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

}  // namespace

// The returned text is also part of the cache key, so a change of flags, or a machine with a
// different answer on FMA, looks up different entries. -Werror makes a warning in generated code a
// failed compile.
std::string CompiledBlock::compilerCommand()
{
    static const std::string optimization = machineHasFma() ? "-O3 -mfma" : "-O2";
    return "cc -std=gnu11 " + optimization + " -ffp-contract=off -fno-fast-math -fwrapv -Wall -Wextra -Werror -shared -fPIC";
}

std::string CompiledBlock::clangO0Command() { return "clang -std=c99 -O0 -Wall -Wextra -Werror -shared -fPIC"; }

bool CompiledBlock::addressSanitizerAvailable()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// An instrumented shared object needs the sanitizer's runtime to be present in the process that
// loads it, so this throws early instead of giving a command whose result could not be loaded.
std::string CompiledBlock::addressSanitizedCommand(const std::string& command)
{
    if (!addressSanitizerAvailable())
        throw std::runtime_error("generated code can be compiled with AddressSanitizer only in a process built with it "
                                 "(the sanitize build)");
    return command + " -fsanitize=address -fno-omit-frame-pointer";
}

// Writes the source to a fresh folder, takes the object from the cache or compiles it, loads it,
// looks up the block's functions and allocates a zeroed context. The storage is not attached yet:
// bind does that.
CompiledBlock::CompiledBlock(const std::string& cSource, const std::string& blockName, const std::string& command)
{
    char tmpl[] = "/tmp/corvan_emit_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot create a temporary folder");
    dir_ = tmpl;
    const std::string src = dir_ + "/block.c", so = dir_ + "/block.so", log = dir_ + "/cc.log";
    {
        std::ofstream f(src);
        f << cSource;
    }
    std::error_code ec;
    // The kept object is copied out rather than loaded in place, so each instance loads its own
    // library file and deleting dir_ leaves the cache entry alone. A failed copy falls through to
    // compiling.
    if (auto kept = compile_cache::find(command, cSource, "block.so"); kept && fs::copy_file(*kept, so, ec)) {
        // compiled before from the same text with the same command
    } else {
        // Both output streams go to the log, which becomes the exception's text when the compiler
        // fails.
        const std::string cmd = command + " -o " + so + " " + src + " -lm > " + log + " 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            std::ifstream l(log);
            std::stringstream ss;
            ss << l.rdbuf();
            throw std::runtime_error("generated C did not compile:\n" + ss.str());
        }
        compile_cache::store(command, cSource, "block.so", so);
    }
    // RTLD_NOW reports an unresolved function here instead of at its first call, and RTLD_LOCAL
    // keeps the symbols of several loaded units apart even when they define the same names.
    handle_ = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load generated code: ") + dlerror());
    const std::string blk = blockIdentifier(blockName);
    auto sym = [&](const std::string& n) {
        void* p = dlsym(handle_, (blk + "_" + n).c_str());
        if (!p) throw std::runtime_error("generated code lacks " + blk + "_" + n);
        return p;
    };
    start_ = reinterpret_cast<void (*)(void*)>(sym("start"));
    init_ = reinterpret_cast<void (*)(void*)>(sym("initialize"));
    output_ = reinterpret_cast<void (*)(void*, const int*)>(sym("output"));
    dims_ = reinterpret_cast<void (*)(void*)>(sym("outputDims"));
    bind_ = reinterpret_cast<void (*)(void*, void* const*)>(sym("bind"));
    status_ = reinterpret_cast<cg_status* (*)(void*)>(sym("status"));
    // The context's layout is known only to the generated code, so its size is asked for at run
    // time.
    auto size = reinterpret_cast<size_t (*)()>(sym("ctx_size"));
    ctx_.assign(size(), 0);
}

// The library is closed before its file is removed, and the error_code overload keeps a failed
// removal from throwing out of the destructor.
CompiledBlock::~CompiledBlock()
{
    if (handle_) dlclose(handle_);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

// Flattens the storage into one pointer array whose order is the contract with the generated bind
// function: inputs, outputs, dworks, params, input sizes, output sizes. With 2 inputs, 1 output, 1
// dwork and no params, the output is slot 2, the dwork slot 3 and the first input's sizes slot 4.
// Null pointers keep their slot.
void CompiledBlock::bind(const BlockStorage& s)
{
    std::vector<void*> slots;
    for (auto* list : {&s.inputs, &s.outputs, &s.dworks, &s.params})
        for (const Buffer& b : *list) slots.push_back(b.data);
    for (const BlockStorage::Dims& d : s.inputDims) slots.push_back(d.data);
    for (const BlockStorage::Dims& d : s.outputDims) slots.push_back(d.data);
    bind_(ctx_.data(), slots.data());
}

void CompiledBlock::start() { start_(ctx_.data()); }
void CompiledBlock::initialize() { init_(ctx_.data()); }
void CompiledBlock::output(const int* taskHits) { output_(ctx_.data(), taskHits); }
void CompiledBlock::outputDims() { dims_(ctx_.data()); }
const cg_status& CompiledBlock::status() { return *status_(ctx_.data()); }

}  // namespace emit
