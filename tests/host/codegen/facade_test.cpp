// The construction facade at the IR level: call order of the generated
// functions, typing rules, local-variable identity, provenance tags, names of
// outlined functions and the faults a generator can make.
#include <codegen/sigemit.h>

#include <codegen/fixpt_width_error.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CG::TypeFactory;
using TF = CG::TypeFactory;

// Shared fixture with one input, output, state and parameter, so index 0 is valid in each list and
// the missing-port case can ask for input 3. Input, output and state are four elements wide while
// the parameter has one, which lets the tests mix whole arrays, indexed elements and scalars.
CG::BlockDesc oneOfEach()
{
    CG::BlockDesc d;
    d.name = "blk";
    d.inputs.push_back({"", 0, TF::doubleT(), false, 4, 1, true});
    d.outputs.push_back({"", 6, TF::intT(true, 32), false, 4, 1, true});
    d.dworks.push_back({"state", 0, TF::doubleT(), false, 4});
    d.params.push_back({"Gain", 0, TF::doubleT(), false, 1});
    return d;
}

class Recorder : public SIGEMIT::CoreCtx {
public:
    // The log is held by reference and must outlive the object, because the destructor still
    // writes to it.
    Recorder(void* ctx, std::vector<std::string>& log) : CoreCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), log_(log) {}
    ~Recorder() override { log_.push_back("destroyed"); }
    // The dims function gets no flag here although the class overrides it; the test reaches it
    // through a separate constructOutputDimsCode() call.
    void setImplementedFcns() override
    {
        log_.push_back("flags");
        implementsFcn[BNCG::SystemFcnOutput] = true;
        implementsFcn[BNCG::SystemFcnInitialize] = true;
        implementsFcn[BNCG::SystemFcnStart] = true;
    }
    void generateOutputFcn() override { record("output"); }
    void generateInitializeFcn() override { record("initialize"); }
    void generateStartFcn() override { record("start"); }
    void generateOutputDimsFcn() override { record("dims"); }

private:
    void record(const std::string& what)
    {
        log_.push_back(what);
        append(what.c_str(), "gen", static_cast<int>(log_.size()));
        setNumRoundingMode(FXP_ROUND_ZERO);  // must not leak into the next function
    }
    std::vector<std::string>& log_;
};

TEST(CodegenFacade, ConstructCodeBuildsStartInitializeOutputInThatOrder)
{
    CG::ModelUnit model;
    CG::GenContext ctx(oneOfEach(), model);
    std::vector<std::string> log;
    SIGEMIT::ConstructionFacade* facade = nullptr;
    {
        auto* g = new Recorder(&ctx, log);
        g->constructCode();
        g->constructOutputDimsCode();
        // The generator was constructed with floor rounding, so the mode read here is the one
        // record() set during generation.
        EXPECT_EQ(g->getNumRoundingMode(), FXP_ROUND_ZERO);
        facade = g;
    }
    // The "destroyed" entry needs a virtual destructor in the base, so that this delete runs
    // ~Recorder(). The log is compared after this point for that reason.
    delete facade;  // through the secondary base
    EXPECT_EQ(log, (std::vector<std::string>{"flags", "start", "initialize", "output", "dims", "destroyed"}));
    auto& f = ctx.unit().fcns;
    // The three flagged functions plus the dims one make four.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f.at(CG::SystemFcn::Output).body.at(0).text, "output");
    EXPECT_EQ(f.at(CG::SystemFcn::Output).body.at(0).line, 4);
}

// A generator whose output function is built by a lambda.
class Lambda : public SIGEMIT::CoreCtx {
public:
    using Body = std::function<void(Lambda&)>;
    Lambda(void* ctx, Body b) : CoreCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), body_(std::move(b)) {}
    void setImplementedFcns() override { implementsFcn[BNCG::SystemFcnOutput] = true; }
    void generateOutputFcn() override { body_(*this); }

private:
    Body body_;
};

// The generator dies on return, but the function it built belongs to ctx.unit(), so the returned
// reference depends on ctx staying alive. Errors thrown while generating pass through to the
// caller, which the fault test relies on.
const CG::Function& build(CG::GenContext& ctx, Lambda::Body body)
{
    Lambda g(&ctx, std::move(body));
    g.constructCode();
    return ctx.unit().fcns.at(CG::SystemFcn::Output);
}

TEST(CodegenFacade, TypingRulesOfOperators)
{
    CG::ModelUnit model;
    CG::GenContext ctx(oneOfEach(), model);
    // The expectations sit inside the body because the expressions are made through g, which
    // exists only while build() runs.
    build(ctx, [](Lambda& g) {
        auto i8 = g.localIdxVar(TF::intT(true, 8), "a");
        auto u32 = g.localIdxVar(g.uint32T(), "b");
        auto i32 = g.localIdxVar(g.sint32T(), "c");
        auto s = g.localNumVar(g.singleT(), "s");
        auto fa = g.localNumVar(TF::fixedT(true, 16, 4), "fa");
        auto fb = g.localNumVar(TF::fixedT(false, 8, 2), "fb");
        EXPECT_EQ((i8 + i8).getValType(), g.sint32T());           // C promotion
        // At equal width the unsigned operand decides the type, as in C.
        EXPECT_EQ((u32 + i32).getValType(), g.uint32T());
        EXPECT_EQ((s * 0.1).getValType(), g.singleT());           // untyped constant adopts single
        EXPECT_EQ((s < 0.1).expr()->args[0]->type, g.doubleT());  // and compares exactly in double
        // The finer fraction, 4, is kept. Aligned to it, fb takes 8 + 2 = 10 unsigned bits, which
        // lie within fa's 16 signed bits, and one carry bit makes 17.
        EXPECT_EQ((fa + fb).getValType(), TF::fixedT(true, 17, 4));
        EXPECT_EQ((fa - fb).getValType(), TF::fixedT(true, 17, 4));
        // Word lengths and fraction lengths both add: 16 + 8 = 24 and 4 + 2 = 6.
        EXPECT_EQ((fa * fb).getValType(), TF::fixedT(true, 24, 6));
        // Negating the stored minimum -32768 gives 32768, which needs a 17th bit in a signed
        // format.
        EXPECT_EQ((-fa).getValType(), TF::fixedT(true, 17, 4));
        // an unsigned addend wholly below the other's last bit carries into
        // nothing: ufix32 (below 2^32) + ufix64_E-191 (steps of 2^191) is
        // below 2^255, 255 bits; so is a signed one's; overlapping, a carry bit
        auto u32e0 = g.localNumVar(TF::fixedT(false, 32, 0), "u");
        auto u64far = g.localNumVar(TF::fixedT(false, 64, -191), "v");
        auto s64far = g.localNumVar(TF::fixedT(true, 64, -191), "w");
        auto u64e0 = g.localNumVar(TF::fixedT(false, 64, 0), "x");
        auto u64fine = g.localNumVar(TF::fixedT(false, 64, 191), "z");
        EXPECT_EQ((u32e0 + u64far).getValType(), TF::fixedT(false, 255, 0));
        EXPECT_EQ((u64far + u32e0).getValType(), TF::fixedT(false, 255, 0));
        EXPECT_EQ((u32e0 + s64far).getValType(), TF::fixedT(true, 255, 0));
        // The same rule with the small operand below the binary point: ufix64_En191 stays below
        // 2^-127, far under the other operand's step of 1, so the sum takes 64 integer and 191
        // fraction bits, 255 in all.
        EXPECT_EQ((u64e0 + u64fine).getValType(), TF::fixedT(false, 255, 191));
        // Bits 0 to 31 coincide here, so the carry bit is added: 64 + 1 = 65.
        EXPECT_EQ((u32e0 + u64e0).getValType(), TF::fixedT(false, 65, 0));
        // an unsigned sum of 256 bits (ufix128 + ufix128_E-127 overlap) needs
        // 257 bits as generated code holds it, signed: refused saying so
        auto u128 = g.localNumVar(TF::fixedT(false, 128, 0), "p");
        // The lowest bit of this operand weighs 2^127, the same as the top bit of the other, so
        // they overlap in one bit and a carry can run up to bit 255.
        auto u128far = g.localNumVar(TF::fixedT(false, 128, -127), "q");
        // Caught by hand rather than with EXPECT_THROW because the width carried by the exception
        // is checked too.
        try {
            (void)(u128 + u128far);
            ADD_FAILURE() << "a 256-bit unsigned sum was typed";
        } catch (const CG::FixptWidthError& e) {
            EXPECT_EQ(e.bits(), 257);
        }
        EXPECT_EQ(g.idxConst(300, TF::intT(false, 8)).expr()->ival, 44);  // wraps into the type
        EXPECT_EQ(g.numConst(-2.7, g.sint32T()).expr()->ival, -2);        // toward zero
        g.setDefaultProdType(TF::fixedT(true, 16, 4));
        // The default product type replaces the 24-bit type derived for these same operands above.
        EXPECT_EQ((fa * fb).getValType(), TF::fixedT(true, 16, 4));
        g.setDefaultProdType(nullptr);
        EXPECT_EQ(g.complex(s, 1.0).getValType(), g.complexT(g.singleT()));
        EXPECT_EQ(g.shiftRightLogic(i8, 1, g.uint32T()).getValType(), g.uint32T());
    });
}

TEST(CodegenFacade, RepeatedNamesAreDistinctVariablesAndTagsAreKept)
{
    CG::ModelUnit model;
    CG::GenContext ctx(oneOfEach(), model);
    const CG::Function& f = build(ctx, [](Lambda& g) {
        auto a = g.localIdxVar(g.sint32T(), "j");
        auto b = g.localNumVar(g.doubleT(), "j", 1.5, "p", 7);
        EXPECT_NE(a.expr()->var, b.expr()->var);
        auto i = g.localIdxVar(g.sint32T(), "i");
        g.beginCFor(i = 0, i < 4, ++i, "p", 10);
        g.beginIf(g.getInputNumRef(0)[i] > 0.0, "p", 11);
        g.append(g.getOutputIdxRef(0)[i] = a, "p", 12);
        g.beginElse("p", 13);
        g.append(g.getDWorkNumRef(0) = g.getParamNumRef(0), "p", 14);  // whole array from one element
        g.endIf("p", 15);
        g.endCFor("p", 16);
    });
    ASSERT_EQ(f.locals.size(), 3u);
    EXPECT_EQ(f.locals[0]->name, "j");
    EXPECT_EQ(f.locals[1]->name, "j");
    // Just the initial value and the loop are at the top level; the branch hangs in the loop's
    // body and the state assignment in the branch's else part.
    ASSERT_EQ(f.body.size(), 2u);
    EXPECT_EQ(f.body[0].line, 7);  // the initial value, where declared
    const CG::Stmt& loop = f.body[1];
    EXPECT_EQ(loop.kind, CG::Stmt::Kind::For);
    EXPECT_EQ(loop.line, 10);
    EXPECT_EQ(loop.endLine, 16);
    const CG::Stmt& branch = loop.body.at(0);
    EXPECT_EQ(branch.line, 11);
    // The else has a tag of its own, since the branch's line and endLine already hold 11 and 15.
    EXPECT_EQ(branch.branchTags.at(0).second, 13);
    EXPECT_EQ(branch.endLine, 15);
    EXPECT_EQ(branch.elseBody.at(0).line, 14);
}

TEST(CodegenFacade, GeneratorFaultsAreReported)
{
    struct Case {
        const char* what;
        Lambda::Body body;
    };
    // Each body breaks one rule inside an otherwise valid output function. The open loop is still
    // unclosed when its body returns, so that error has to surface as constructCode() finishes the
    // function. The "array as scalar" case stores a four-element expression in a single element.
    const Case cases[] = {
        {"endIf without if", [](Lambda& g) { g.endIf("p", 1); }},
        {"open loop", [](Lambda& g) { auto i = g.localIdxVar(g.sint32T(), "i"); g.beginCFor(i = 0, i < 2, ++i, "p", 1); }},
        {"task mismatch", [](Lambda& g) { g.startCodeForTID(0, "p", 1); g.endCodeForTID(1, "p", 2); }},
        {"unknown intrinsic", [](Lambda& g) { CG::IntrinsicFcn::lookup(g.context(), 99, g.doubleT()); }},
        {"missing port", [](Lambda& g) { g.getInputNumRef(3); }},
        {"array as scalar", [](Lambda& g) { g.append(g.getOutputIdxRef(0)[0] = g.getInputNumRef(0) + 1.0, "p", 1); }},
        {"assign to a value", [](Lambda& g) { g.append(CG::CoreConstructionFacade::NumRef(g.getInputNumRef(0)[0] + 1.0) = 2.0, "p", 1); }},
        {"fixed % ", [](Lambda& g) { auto f = g.localNumVar(TF::fixedT(true, 16, 4), "f"); (void)(f % f); }},
    };
    for (const Case& c : cases) {
        // A fresh model and context per case keep a half-built function left by one fault away
        // from the next.
        CG::ModelUnit model;
        CG::GenContext ctx(oneOfEach(), model);
        EXPECT_THROW(build(ctx, c.body), CG::GenError) << c.what;
    }
}

TEST(CodegenFacade, ShortNamesAndSymbolsOfTypes)
{
    using L = SIGEMIT::LibGenerator;
    EXPECT_EQ(L::fixptTypeShortName(TF::intT(true, 32)), "s32");
    EXPECT_EQ(L::fixptTypeShortName(TF::intT(false, 16)), "u16");
    // A fraction length of 8 means steps of 2^-8, written En8; -3 means steps of 2^3, written E3.
    // The integer types above carry no suffix.
    EXPECT_EQ(L::fixptTypeShortName(TF::fixedT(true, 16, 8)), "s16En8");
    EXPECT_EQ(L::fixptTypeShortName(TF::fixedT(true, 16, -3)), "s16E3");
    EXPECT_EQ(L::floatTypeSymbol(TF::doubleT()), "d");
    EXPECT_EQ(L::floatTypeSymbol(TF::singleT()), "r");
}

TEST(CodegenFacade, BlockInterfaceTypesAndRawOperandPool)
{
    CG::ModelUnit model;
    // The resolver supplies the type for id 9 and answers null for others. Id 5 still gives a
    // 16-bit unsigned integer, while id 10, known to neither side, must end in a GenError.
    CG::TypeResolver fixedIds = [](int id) { return id == 9 ? TF::fixedT(true, 12, 10) : nullptr; };
    CG::GenContext ctx(oneOfEach(), model, fixedIds);
    // constructCode() is not called here: the block interface and the pool are used outside the
    // generation of a function.
    Lambda g(&ctx, [](Lambda&) {});
    auto& blk = g.getOrvBlock();
    EXPECT_EQ(blk.getTypeForDataTypeId(5, 1, false), TF::intT(false, 16));
    EXPECT_EQ(blk.getTypeForDataTypeId(9, 1, true), TF::complexT(TF::fixedT(true, 12, 10)));
    EXPECT_THROW(blk.getTypeForDataTypeId(10, 1, false), CG::GenError);
    EXPECT_TRUE(blk.isStateInitRequired(0));
    MemPool_struct* pool = g.getPool();
    void* p = mempool_alloc_fast(pool, 16);
    EXPECT_EQ(pool->live, 1);
    mempool_recycle_fast(pool, -1, p);
    // Recycling null must leave the live count alone, so one allocation and one real recycle bring
    // it back to 0.
    mempool_recycle_fast(pool, -1, nullptr);
    EXPECT_EQ(pool->live, 0);
    EXPECT_EQ(mempool_alloc_fast(pool, 0), nullptr);
    CG::Var* v = g.getDWorkRef(0);
    EXPECT_EQ(v->kind, 3);
    // State 0 has four elements, hence a matrix type.
    EXPECT_TRUE(cg_type_contains_matrix_type(cg_var_type(cg_var(v))));
}

}  // namespace
