// A tiny fixture generator and bench: a test describes a block's storage,
// builds the output (and initialize) code with a lambda through the facade,
// then compiles, binds and runs the generated C.
#pragma once

#include <codegen/sigemit.h>
#include <emit/c_emitter.h>
#include <emit/parity.h>
#include <emit/portable_c.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

inline constexpr const char* kPath = "tests/host/emit/fixture";

class Gen : public SIGEMIT::CoreCtx {
public:
    using Body = std::function<void(Gen&)>;
    Gen(void* ctx, Body out, Body init = {})
        : SIGEMIT::CoreCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), out_(std::move(out)), init_(std::move(init))
    {
    }
    void setImplementedFcns() override
    {
        implementsFcn[BNCG::SystemFcnInitialize] = static_cast<bool>(init_);
        implementsFcn[BNCG::SystemFcnOutput] = true;
    }
    void generateOutputFcn() override { out_(*this); }
    void generateInitializeFcn() override { init_(*this); }
    void generateOutputDimsFcn() override
    {
        if (dims_) dims_(*this);
    }
    Body dims_;

private:
    Body out_, init_;
};

struct Item {
    int typeId;
    int64_t width;
    std::string name = {};
    bool complex = false;
    const CG::ScalarType* elem = nullptr;  // fixed-point types
    int numDims = 1;
};

// Storage, generated code and compiled block of one fixture.
class Bench {
public:
    Bench(std::string name, std::vector<Item> in, std::vector<Item> out, std::vector<Item> dw = {}, std::vector<Item> prm = {})
    {
        desc_.name = std::move(name);
        auto fill = [&](std::vector<Item>& items, std::vector<CG::StorageDesc>& d, std::vector<emit::Buffer>& b, const char* prefix) {
            for (size_t i = 0; i < items.size(); ++i) {
                CG::StorageDesc s;
                s.name = items[i].name;
                s.typeId = items[i].typeId;
                s.elem = items[i].elem ? items[i].elem : CG::TypeFactory::builtinForId(items[i].typeId);
                s.complex = items[i].complex;
                s.width = items[i].width;
                s.numDims = items[i].numDims;
                s.varDims = items[i].numDims > 1;
                d.push_back(s);
                size_t eb = elemBytes(s.elem) * (s.complex ? 2 : 1);
                data_.emplace_back(eb * static_cast<size_t>(s.width), 0);
                emit::Buffer buf;
                buf.name = items[i].name.empty() ? prefix + std::to_string(i) : items[i].name;
                buf.data = data_.back().data();
                buf.bytes = data_.back().size();
                buf.elem = s.elem;
                buf.complex = s.complex;
                b.push_back(buf);
            }
        };
        data_.reserve(64);
        fill(in, desc_.inputs, storage_.inputs, "u");
        fill(out, desc_.outputs, storage_.outputs, "y");
        fill(dw, desc_.dworks, storage_.dworks, "dw");
        fill(prm, desc_.params, storage_.params, "p");
        storage_.inputDims.assign(in.size(), {});
        storage_.outputDims.assign(out.size(), {});
    }

    static size_t elemBytes(const CG::ScalarType* e)
    {
        if (e == CG::TypeFactory::doubleT()) return 8;
        if (e == CG::TypeFactory::singleT()) return 4;
        if (e->isBool()) return 1;
        int w = e->wordLength();
        return w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : w <= 64 ? 8 : 16;
    }

    // Runs the generator; returns the C text.
    const std::string& generate(CG::ModelUnit& model, Gen::Body out, Gen::Body init = {}, Gen::Body dims = {})
    {
        ctx_ = std::make_unique<CG::GenContext>(desc_, model);
        {
            Gen g(ctx_.get(), std::move(out), std::move(init));
            g.constructCode();
            if (dims) {
                g.dims_ = std::move(dims);
                g.constructOutputDimsCode();
            }
        }
        c_ = emit::emitBlockC(ctx_->unit(), model);
        return c_;
    }
    const std::string& generate(Gen::Body out, Gen::Body init = {}, Gen::Body dims = {})
    {
        return generate(ownModel_, std::move(out), std::move(init), std::move(dims));
    }

    // Runs a generator of the test's own class, constructed from the context
    // and args (a block's generator with single routines exposed); returns
    // the C text.
    template <class G, class... A>
    const std::string& generateWith(A&&... args)
    {
        ctx_ = std::make_unique<CG::GenContext>(desc_, ownModel_);
        {
            G g(ctx_.get(), std::forward<A>(args)...);
            g.constructCode();
        }
        c_ = emit::emitBlockC(ctx_->unit(), ownModel_);
        return c_;
    }

    // Current sizes of a port the generated code sees (before compile()).
    void setDims(bool input, size_t port, std::vector<int32_t> dims)
    {
        dims_.push_back(std::move(dims));
        (input ? storage_.inputDims : storage_.outputDims).at(port) = {dims_.back().data(), static_cast<int>(dims_.back().size())};
    }

    // Compiles for the parity runs, after checking that the unit compiles
    // cleanly as strict C99 with GCC and clang, and for the 32-bit
    // freestanding targets (ARM, i386) unless it needs 128-bit integers (then
    // it stops with its #error, the one error of the compilation).
    emit::CompiledBlock& compile()
    {
        EXPECT_EQ(emit::compileErrors(c_, emit::CTarget::GccC99Pedantic), "");
        EXPECT_EQ(emit::compileErrors(c_, emit::CTarget::ClangC99), "");
        for (emit::CTarget t : {emit::CTarget::ClangArmFreestanding, emit::CTarget::GccI386Freestanding}) {
            const std::string narrow = emit::compileErrors(c_, t);
            if (c_.find("__SIZEOF_INT128__") != std::string::npos) {
                EXPECT_NE(narrow.find("needs a compiler with 128-bit integers"), std::string::npos) << narrow;
                size_t errors = 0;
                for (size_t at = narrow.find("error:"); at != std::string::npos; at = narrow.find("error:", at + 1)) ++errors;
                EXPECT_EQ(errors, 1u) << narrow;
            } else {
                EXPECT_EQ(narrow, "");
            }
        }
        block_ = std::make_unique<emit::CompiledBlock>(c_, desc_.name);
        block_->bind(storage_);
        return *block_;
    }

    template <class T>
    T* in(size_t i) { return reinterpret_cast<T*>(storage_.inputs.at(i).data); }
    template <class T>
    T* out(size_t i) { return reinterpret_cast<T*>(storage_.outputs.at(i).data); }
    template <class T>
    T* dwork(size_t i) { return reinterpret_cast<T*>(storage_.dworks.at(i).data); }
    template <class T>
    T* param(size_t i) { return reinterpret_cast<T*>(storage_.params.at(i).data); }

    // The dialog parameters the header comment lists, as literals.
    void setDialog(std::vector<std::string> dialog) { desc_.dialog = std::move(dialog); }

    emit::BlockStorage& storage() { return storage_; }
    const std::string& name() const { return desc_.name; }
    const std::string& c() const { return c_; }
    CG::GenContext& context() { return *ctx_; }

    // Runs the output function once with every task flag set.
    void step()
    {
        const int all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        block_->output(all);
    }

private:
    CG::BlockDesc desc_;
    CG::ModelUnit ownModel_;
    std::unique_ptr<CG::GenContext> ctx_;
    std::vector<std::vector<unsigned char>> data_;
    std::deque<std::vector<int32_t>> dims_;
    emit::BlockStorage storage_;
    std::string c_;
    std::unique_ptr<emit::CompiledBlock> block_;
};

// A compiled fixture standing in for the simulated block of a parity run.
class CompiledReference : public emit::ReferenceBlock {
public:
    explicit CompiledReference(Bench& b) : b_(b), block_(b.c(), b.name()) { block_.bind(b.storage()); }
    const emit::BlockStorage& storage() override { return b_.storage(); }
    void output(const int* taskHits) override { block_.output(taskHits); }

private:
    Bench& b_;
    emit::CompiledBlock block_;
};

}  // namespace fixture
