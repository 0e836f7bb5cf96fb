#include <emit/c_emitter.h>
#include <emit/parity.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace emit {

namespace fs = std::filesystem;

StorageCopy::StorageCopy(const BlockStorage& src)
{
    auto copyList = [&](const std::vector<Buffer>& in, std::vector<Buffer>& out) {
        for (const Buffer& b : in) {
            bytes_.emplace_back(static_cast<const unsigned char*>(b.data), static_cast<const unsigned char*>(b.data) + b.bytes);
            Buffer c = b;
            c.data = bytes_.back().data();
            out.push_back(c);
        }
    };
    bytes_.reserve(src.inputs.size() + src.outputs.size() + src.dworks.size() + src.params.size());
    copyList(src.inputs, view_.inputs);
    copyList(src.outputs, view_.outputs);
    copyList(src.dworks, view_.dworks);
    copyList(src.params, view_.params);
    auto copyDims = [&](const std::vector<BlockStorage::Dims>& in, std::vector<BlockStorage::Dims>& out) {
        for (const BlockStorage::Dims& d : in) {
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

void StorageCopy::copyInputsFrom(const BlockStorage& src)
{
    for (size_t i = 0; i < view_.inputs.size() && i < src.inputs.size(); ++i)
        std::memcpy(view_.inputs[i].data, src.inputs[i].data, std::min(view_.inputs[i].bytes, src.inputs[i].bytes));
    for (size_t i = 0; i < view_.inputDims.size() && i < src.inputDims.size(); ++i)
        if (view_.inputDims[i].data && src.inputDims[i].data)
            std::memcpy(view_.inputDims[i].data, src.inputDims[i].data,
                        static_cast<size_t>(std::min(view_.inputDims[i].count, src.inputDims[i].count)) * sizeof(int32_t));
    for (size_t i = 0; i < view_.params.size() && i < src.params.size(); ++i)
        std::memcpy(view_.params[i].data, src.params[i].data, std::min(view_.params[i].bytes, src.params[i].bytes));
}

std::string CompiledBlock::compilerCommand()
{
    return "cc -std=gnu11 -O2 -ffp-contract=off -fno-fast-math -fwrapv -Wall -Wextra -Werror -shared -fPIC";
}

CompiledBlock::CompiledBlock(const std::string& cSource, const std::string& blockName)
{
    char tmpl[] = "/tmp/corvan_emit_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot create a temporary folder");
    dir_ = tmpl;
    const std::string src = dir_ + "/block.c", so = dir_ + "/block.so", log = dir_ + "/cc.log";
    {
        std::ofstream f(src);
        f << cSource;
    }
    const std::string cmd = compilerCommand() + " -o " + so + " " + src + " -lm > " + log + " 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        std::ifstream l(log);
        std::stringstream ss;
        ss << l.rdbuf();
        throw std::runtime_error("generated C did not compile:\n" + ss.str());
    }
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
    auto size = reinterpret_cast<size_t (*)()>(sym("ctx_size"));
    ctx_.assign(size(), 0);
}

CompiledBlock::~CompiledBlock()
{
    if (handle_) dlclose(handle_);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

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

std::string Difference::describe() const
{
    if (!found) return "no difference";
    return "step " + std::to_string(step) + ", " + buffer + "[" + std::to_string(element) + "]: simulation " + simValue +
           ", generated " + genValue;
}

namespace {

size_t elemBytes(const Buffer& b)
{
    const CG::ScalarType* e = b.elem;
    size_t n;
    if (e == CG::TypeFactory::doubleT()) n = 8;
    else if (e == CG::TypeFactory::singleT()) n = 4;
    else if (e->isBool()) n = 1;
    else {
        int w = e->wordLength();
        n = w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : w <= 64 ? 8 : 16;
    }
    return b.complex ? 2 * n : n;
}

std::string valueText(const Buffer& b, const unsigned char* p)
{
    const CG::ScalarType* e = b.elem;
    std::ostringstream os;
    auto one = [&](const unsigned char* q) {
        if (e == CG::TypeFactory::doubleT()) {
            double v;
            std::memcpy(&v, q, 8);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", v);
            os << buf;
        } else if (e == CG::TypeFactory::singleT()) {
            float v;
            std::memcpy(&v, q, 4);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
            os << buf;
        } else {
            size_t n = elemBytes(b) / (b.complex ? 2 : 1);
            __int128 v = 0;
            std::memcpy(&v, q, n);
            if (e->isSigned() && n < 16 && (q[n - 1] & 0x80)) v -= static_cast<__int128>(1) << (8 * n);
            os << static_cast<long long>(v);
        }
    };
    one(p);
    if (b.complex) {
        os << " + ";
        one(p + elemBytes(b) / 2);
        os << "i";
    }
    return os.str();
}

bool sameElement(const Buffer& b, const unsigned char* x, const unsigned char* y)
{
    size_t n = elemBytes(b);
    if (std::memcmp(x, y, n) == 0) return true;
    // NaNs of any payload and sign are the same value
    size_t parts = b.complex ? 2 : 1, pn = n / parts;
    for (size_t k = 0; k < parts; ++k) {
        const unsigned char* a = x + k * pn;
        const unsigned char* c = y + k * pn;
        if (std::memcmp(a, c, pn) == 0) continue;
        if (b.elem == CG::TypeFactory::doubleT()) {
            double u, v;
            std::memcpy(&u, a, 8);
            std::memcpy(&v, c, 8);
            if (std::isnan(u) && std::isnan(v)) continue;
        } else if (b.elem == CG::TypeFactory::singleT()) {
            float u, v;
            std::memcpy(&u, a, 4);
            std::memcpy(&v, c, 4);
            if (std::isnan(u) && std::isnan(v)) continue;
        }
        return false;
    }
    return true;
}

bool compareList(const std::vector<Buffer>& s, const std::vector<Buffer>& g, long step, Difference& d)
{
    for (size_t i = 0; i < s.size() && i < g.size(); ++i) {
        size_t eb = elemBytes(s[i]);
        size_t n = std::min(s[i].bytes, g[i].bytes) / eb;
        auto* x = static_cast<const unsigned char*>(s[i].data);
        auto* y = static_cast<const unsigned char*>(g[i].data);
        for (size_t k = 0; k < n; ++k) {
            if (sameElement(s[i], x + k * eb, y + k * eb)) continue;
            d.found = true;
            d.step = step;
            d.buffer = s[i].name;
            d.element = static_cast<int64_t>(k);
            d.simValue = valueText(s[i], x + k * eb);
            d.genValue = valueText(g[i], y + k * eb);
            return true;
        }
    }
    return false;
}

}  // namespace

Difference compareStorage(const BlockStorage& sim, const BlockStorage& gen, long step)
{
    Difference d;
    if (compareList(sim.outputs, gen.outputs, step, d)) return d;
    compareList(sim.dworks, gen.dworks, step, d);
    return d;
}

Difference runParity(ReferenceBlock& ref, CompiledBlock& gen, StorageCopy& genStorage, const Schedule& schedule,
                     const std::function<void(long step)>& feed)
{
    std::vector<int> flags(static_cast<size_t>(std::max(schedule.numTasks, 1)), 0);
    for (size_t step = 0; step < schedule.hits.size(); ++step) {
        const long st = static_cast<long>(step);
        if (feed) feed(st);
        genStorage.copyInputsFrom(ref.storage());
        const std::vector<int>& hit = schedule.hits[step];
        bool simError = false, simStop = false;
        int genErrorsBefore = gen.status().errorCount;
        auto call = [&](const int* f) {
            ref.output(f);
            simError = simError || ref.errorRaised();
            simStop = simStop || ref.stopRequested();
            gen.output(f);
        };
        if (schedule.multitasking) {
            for (size_t t = 0; t < hit.size() && t < flags.size(); ++t) {
                if (!hit[t]) continue;
                std::fill(flags.begin(), flags.end(), 0);
                flags[t] = 1;
                call(flags.data());
            }
        } else {
            bool any = false;
            for (size_t t = 0; t < flags.size(); ++t) {
                flags[t] = t < hit.size() ? hit[t] : 0;
                any = any || flags[t];
            }
            if (any) call(flags.data());
        }
        Difference d = compareStorage(ref.storage(), genStorage.view(), st);
        if (d.found) return d;
        bool genError = gen.status().errorCount > genErrorsBefore;
        if (genError != simError || simStop != (gen.status().stopRequested != 0)) {
            d.found = true;
            d.step = st;
            d.buffer = "status";
            d.element = 0;
            d.simValue = std::string(simError ? "error" : "no error") + (simStop ? ", stop" : "");
            d.genValue = std::string(genError ? "error" : "no error") + (gen.status().stopRequested ? ", stop" : "");
            return d;
        }
        if (simStop) break;
    }
    return Difference{};
}

}  // namespace emit
