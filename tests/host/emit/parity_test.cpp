// The parity runner: task sections under both schedules, and a deliberately
// different fixture reported at the right step, buffer and element.
#include "fixture_bench.h"

#include <gtest/gtest.h>

using fixture::Bench;
using fixture::CompiledReference;
using fixture::Gen;
using fixture::kPath;

namespace {

// y0[k] = u0[k] + dw "acc"[k]; acc[k] = y0[k]; with a deliberate slip in one variant.
Gen::Body accumulate(bool slip)
{
    // The flag is captured by value, since the body runs after this function has returned. Both
    // variants use the same ports and work vector, so either one fits the same storage.
    return [slip](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        auto acc = g.getDWorkNumRef(0);
        auto k = g.localIdxVar(g.sint32T(), "k");
        g.beginCFor(k = 0, k < 4, ++k, kPath, 1);
        g.append(y[k] = u[k] + acc[k], kPath, 2);
        if (slip) {
            // The added 0.5 comes before the store into acc, so it also stays in the state:
            // element 2 would carry it into every later step. Element 3 passes 10 as well, but the
            // test on k leaves it alone.
            g.beginIf(y[k] > 10.0 && k == 2, kPath, 3);
            g.append(y[k] = y[k] + 0.5, kPath, 4);
            g.endIf(kPath, 5);
        }
        g.append(acc[k] = y[k], kPath, 6);
        g.endCFor(kPath, 7);
    };
}

TEST(EmitParity, ReportsTheFirstDifferenceAtStepBufferAndElement)
{
    Bench ref("acc", {{0, 4}}, {{0, 4}}, {{0, 4, "acc"}});
    ref.generate(accumulate(false));
    Bench gen("acc", {{0, 4}}, {{0, 4}}, {{0, 4, "acc"}});
    gen.generate(accumulate(true));
    CompiledReference sim(ref);
    // The generated code gets buffers of its own. If both sides wrote into the reference's
    // storage, the second would overwrite the first's results and nothing would differ.
    emit::StorageCopy copy(ref.storage());
    emit::CompiledBlock blk(gen.c(), "acc");
    blk.bind(copy.view());
    emit::Schedule s;
    s.hits.assign(6, {1});
    auto feed = [&](long step) {
        // Only the reference's input is written here; the run has to carry it over to the copy.
        // Element 2 receives 3, 4, 5 in steps 0 to 2, which gives the sums 3, 7, 12.
        for (int i = 0; i < 4; ++i) ref.in<double>(0)[i] = 1.0 + i + static_cast<double>(step);
    };
    emit::Difference d = emit::runParity(sim, blk, copy, s, feed);
    // element 2 accumulates 3, 7, 12: it first exceeds 10 in step 2
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.step, 2);
    // acc[2] is also 12.5 at the end of this step, because the slip is stored back; the report is
    // expected to name the output.
    EXPECT_EQ(d.buffer, "y0");
    EXPECT_EQ(d.element, 2);
    EXPECT_EQ(d.simValue, "12");
    EXPECT_EQ(d.genValue, "12.5");
}

TEST(EmitParity, AStorageCopySkipsEmptyBuffers)
{
    // A zero-size run-time parameter or port has no storage at all.
    double in[2] = {1.5, -2.0}, out[2] = {3.0, 4.0};
    emit::BlockStorage src;
    // An entry holds a name, a pointer and a size in bytes. The empty ones pair a null pointer
    // with size 0, and a plain memcpy must not be given a null pointer even for zero bytes.
    src.inputs = {{"u0", in, sizeof in}, {"u1", nullptr, 0}};
    src.outputs = {{"y0", out, sizeof out}, {"y1", nullptr, 0}};
    src.params = {{"PunctureVector", nullptr, 0}};
    emit::StorageCopy copy(src);
    // Inputs and state are copied by separate calls, and both meet an empty entry here, as the
    // constructor did before them.
    copy.copyInputsFrom(src);
    copy.copyStateFrom(src);
    EXPECT_EQ(static_cast<double*>(copy.view().inputs[0].data)[1], -2.0);
    EXPECT_EQ(static_cast<double*>(copy.view().outputs[0].data)[0], 3.0);
}

TEST(EmitParity, IdenticalFixturesAgree)
{
    Bench ref("acc", {{0, 4}}, {{0, 4}}, {{0, 4, "acc"}});
    ref.generate(accumulate(false));
    CompiledReference sim(ref);
    emit::StorageCopy copy(ref.storage());
    // The same C text serves both sides, so a difference could only come from the storage or from
    // the runner itself.
    emit::CompiledBlock blk(ref.c(), "acc");
    blk.bind(copy.view());
    emit::Schedule s;
    s.hits.assign(5, {1});
    // Only element 1 changes from step to step. It accumulates 0, 1, 3, 6, 10 over the five steps,
    // so the state has to be kept equally on both sides.
    emit::Difference d = emit::runParity(sim, blk, copy, s, [&](long step) { ref.in<double>(0)[1] = static_cast<double>(step); });
    EXPECT_FALSE(d.found) << d.describe();
}

// Task 0 counts its hits in dw0, task 1 in dw1; the output function writes
// the sum of both counters into y0 in task 1's section.
Gen::Body taskSections()
{
    return [](Gen& g) {
        auto c0 = g.getDWorkIdxRef(0);
        auto c1 = g.getDWorkIdxRef(1);
        auto y = g.getOutputIdxRef(0);
        g.startCodeForTID(0, kPath, 1);
        g.append(c0 = c0 + 1, kPath, 2);
        g.endCodeForTID(0, kPath, 3);
        g.startCodeForTID(1, kPath, 4);
        g.append(c1 = c1 + 1, kPath, 5);
        // The factor 100 keeps the two counters apart in one number while c1 stays below 100. The
        // line reads c0 after task 0's section, so a step that hits both tasks already includes
        // task 0's new count.
        g.append(y[0] = c0 * 100 + c1, kPath, 6);
        g.endCodeForTID(1, kPath, 7);
    };
}

TEST(EmitParity, TaskSectionsUnderSingleAndMultitaskingSchedules)
{
    for (bool multi : {false, true}) {
        Bench b("tasks", {}, {{6, 1}}, {{6, 1, "c0"}, {6, 1, "c1"}});
        b.generate(taskSections());
        auto& blk = b.compile();
        // task 1 runs every third base step
        for (int step = 0; step < 7; ++step) {
            // Task 1 is hit at steps 0, 3 and 6, three times in seven steps, while task 0 is hit
            // at each of them.
            int hits[2] = {1, step % 3 == 0};
            if (!multi) {
                // One call carries all hits, and the order of the sections in the generated code
                // decides which task runs first.
                blk.output(hits);
            } else {
                // Each hit task gets a call of its own, lower number first. In the reverse order,
                // step 6 would write y0 before task 0 had counted it, giving 603 instead of 703.
                for (int t = 0; t < 2; ++t) {
                    if (!hits[t]) continue;
                    int one[2] = {t == 0, t == 1};
                    blk.output(one);
                }
            }
        }
        EXPECT_EQ(b.dwork<int32_t>(0)[0], 7) << multi;
        EXPECT_EQ(b.dwork<int32_t>(1)[0], 3) << multi;
        EXPECT_EQ(b.out<int32_t>(0)[0], 7 * 100 + 3) << multi;  // last task-1 hit at step 6, after task 0
    }
}

// An outlined function "scale_d" used by two blocks of one model.
class ScaleFcn : public SIGEMIT::LibGenerator {
public:
    // The factor appears neither in the function's name nor in its signature. Two generators with
    // different factors therefore ask for the same function with different bodies.
    ScaleFcn(SIGEMIT::ConstructionFacade& owner, double factor) : LibGenerator(owner), factor_(factor) {}
    std::string getFcnName() const override { return "scale_d"; }
    int getNumInputs() const override { return 2; }
    const CG::Type* getInputType(int i) const override
    {
        // The matrix type carries no size, so the element count has to travel as the second
        // argument.
        return i == 0 ? pointerT(staticUnknownMatrixT(doubleT())) : sint32T();
    }
    std::string getInputName(int i) const override { return i == 0 ? "x" : "n"; }
    int getNumOutputs() const override { return 1; }
    const CG::Type* getOutputType(int) const override { return sint32T(); }
    std::string getOutputName(int) const override { return "count"; }
    void constructBody() override
    {
        const char* p = "tests/host/emit/scale";
        // The reference goes through the caller's pointer: the loop scales the caller's own array
        // in place, and the return value is only the count.
        auto x = derefToRef(getInputNumRef(0));
        auto n = getInputIdxRef(1);
        auto r = getOutputIdxRef(0);
        auto i = localIdxVar(sint32T(), "i");
        beginCFor(i = 0, i < n, ++i, p, 1);
        append(x[i] = x[i] * factor_, p, 2);
        endCFor(p, 3);
        append(r = n, p, 4);
    }

private:
    double factor_;
};

TEST(EmitOutline, DeclaredOnceForTwoGeneratorsAndCheckedForIdentity)
{
    // Both blocks must be generated into this one model, because it collects the outlined
    // functions and can recognise the second request as a repeat.
    CG::ModelUnit model;
    auto body = [](double factor) {
        return [factor](Gen& g) {
            ScaleFcn f(g, factor);
            g.append(g.getOutputIdxRef(0)[0] = f.callOutlineIdxVal(g.addressOf(g.getDWorkNumRef(0)), 3), kPath, 1);
        };
    };
    Bench a("a", {}, {{6, 1}}, {{0, 3, "w"}});
    Bench b("b", {}, {{6, 1}}, {{0, 3, "w"}});
    a.generate(model, body(2.0));
    b.generate(model, body(2.0));
    EXPECT_EQ(model.outlines.size(), 1u);
    for (Bench* x : {&a, &b}) {
        x->compile();
        x->dwork<double>(0)[0] = 1.5;
        x->dwork<double>(0)[2] = -4;
        x->step();
        EXPECT_EQ(x->out<int32_t>(0)[0], 3);
        EXPECT_EQ(x->dwork<double>(0)[0], 3.0);
        EXPECT_EQ(x->dwork<double>(0)[2], -8.0);
    }
    Bench c("c", {}, {{6, 1}}, {{0, 3, "w"}});
    // The name scale_d is already registered with factor 2, so a body with factor 3 must be
    // refused. Accepting it would leave one of the blocks calling the wrong function.
    EXPECT_THROW(c.generate(model, body(3.0)), CG::GenError);
}

// commCGCtx-style generator on the raw API: y0[i] = fmod(u0[i], 3) for the
// counted loop, and a task-1 section that adds 1 to dw0 when task 1 is hit.
class RawGen : public ORVCG::ORVCGCtx {
public:
    // The floor mode given here does not govern the cast of a double to int32 in output(): the
    // test expects -1 from -1.5, where floor would give -2.
    explicit RawGen(void* ctx) : ORVCGCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP) {}
    void setImplementedFcns() override
    {
        implementsFcn[BNCG::SystemFcnInitialize] = true;
        implementsFcn[BNCG::SystemFcnOutput] = true;
    }
    void initialize() override { getOrvBlock().assignDWorkConst(0, getOrvBlock().CreateConst(5)); }
    void output() override
    {
        CG::Var* i = createLocal("j", 6);
        // The name is requested twice on purpose of the loop and the task section; the second
        // local has to come out as j_1 to keep them distinct.
        CG::Var* j2 = createLocal("j", 6);
        CG::Const* four = getOrvBlock().CreateConst(4);
        beginFor(i, four, kCountedLoop);
        CG::Node* call = getTargetLibFcnCall("fmod", 2, 1, 0);
        // Arguments are numbered from 1, so this is the dividend and the next call sets the
        // divisor.
        setTargetFcnInputData(call, 1, getIndexedVar(getInputRef(0), i));
        setTargetFcnInputData(call, 2, getOrvBlock().CreateConst(3));
        castAssign(getOutputVar(0), i, call);
        endFor(i, 1);
        startConstructCodeForTID(3, 1);
        CG_Obj* ops[2] = {getDWorkRef(0), getOrvBlock().CreateConst(1)};
        CG::Array<CG_Obj*> list{getPool(), 2, ops, nullptr};
        CG::Node* sum = appendNode("+", list);
        // The sum goes into the temporary first and from there into dw0, so one section exercises
        // both ways of building an assignment.
        getOrvBlock().appendAssignment(j2, sum);
        CG_Obj* asg[2] = {getDWorkRef(0), j2};
        CG::Array<CG_Obj*> l2{getPool(), 2, asg, nullptr};
        appendNode(kAssignOp, l2);
        endConstructCodeForTID(3, 1);
        // y0[3] = (task 1 hit ? 100 : 200) + 3 * 2 - 1, by a while loop counting to 3
        CG::Var* n = createLocal("n", 6);
        CG::Var* acc = createLocal("acc", CG::TypeFactory::intT(true, 32), 1);
        // This branch stands outside the task section and runs on every output call; the hit only
        // selects the starting value.
        getOrvBlock().beginIfBlock(isSampleHit(1));
        getOrvBlock().appendAssignment(acc, getOrvBlock().CreateConst(100));
        Else();
        getOrvBlock().appendAssignment(acc, getOrvBlock().CreateConst(200));
        EndIf();
        beginWhile();
        CG_Obj* cmp[2] = {n, getOrvBlock().CreateConst(3)};
        CG::Array<CG_Obj*> l3{getPool(), 2, cmp, nullptr};
        whileExpr(appendNode("<", l3));
        increment(n, 1);
        plusEq(acc, getOrvBlock().CreateConst(2));
        endWhile();
        decrement(acc, 1);
        // This replaces what the fmod loop stored in element 3, so it has to come after that loop.
        getOrvBlock().appendIndexedAssignment(getOutputVar(0), 3, acc);
    }
};

TEST(EmitRaw, CommStyleGeneratorBuildsLoopsCallsAndTaskSections)
{
    Bench b("raw", {{0, 4}}, {{6, 4}}, {{6, 1, "cnt"}});
    CG::ModelUnit model;
    CG::GenContext ctx(CG::BlockDesc{"raw", {{"", 0, CG::TypeFactory::doubleT(), false, 4}}, {{"", 6, CG::TypeFactory::intT(true, 32), false, 4}},
                                     {{"cnt", 6, CG::TypeFactory::intT(true, 32), false, 1}}, {}, {}},
                       model);
    {
        // The generator is destroyed at the end of this scope, before the C is printed, so
        // everything the printer needs must belong to the context. The pool count is checked while
        // the generator still exists.
        RawGen g(&ctx);
        g.constructCode();
        EXPECT_EQ(g.getPool()->live, 0);
    }
    std::string c = emit::emitBlockC(ctx.unit(), model);
    EXPECT_NE(c.find("j_1"), std::string::npos);
    emit::CompiledBlock blk(c, "raw");
    blk.bind(b.storage());
    const double x[] = {7.5, -7.5, 3.0, 1.25};
    std::memcpy(b.in<double>(0), x, sizeof x);
    blk.initialize();
    EXPECT_EQ(b.dwork<int32_t>(0)[0], 5);
    int hits[2] = {1, 0};
    blk.output(hits);
    EXPECT_EQ(b.dwork<int32_t>(0)[0], 5);
    const int32_t want[] = {1, -1, 0, 1};  // fmod(7.5, 3) = 1.5 -> 1; fmod(-7.5, 3) = -1.5 -> -1
    // Element 3 is left out because the while loop's result has replaced its fmod value.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.out<int32_t>(0)[k], want[k]);
    // Without a task 1 hit the value is 200 + 3 * 2 - 1; with one, further down, it is 100 + 3 * 2
    // - 1.
    EXPECT_EQ(b.out<int32_t>(0)[3], 205);
    hits[1] = 1;
    blk.output(hits);
    EXPECT_EQ(b.dwork<int32_t>(0)[0], 6);
    EXPECT_EQ(b.out<int32_t>(0)[3], 105);
}

// The simulated side raises a block error when its input is negative; the
// generated side's agreement check must fail in the same step.
class ErrorReference : public emit::ReferenceBlock {
public:
    explicit ErrorReference(Bench& b) : b_(b) {}
    const emit::BlockStorage& storage() override { return b_.storage(); }
    void output(const int*) override
    {
        // The flag is set afresh on each call, so an error in one step does not carry over into
        // the next.
        error_ = b_.in<int32_t>(0)[0] < 0;
        // The output is 1 with or without an error, as on the generated side, which leaves the
        // error status as the one thing that can differ.
        b_.out<int32_t>(0)[0] = 1;
    }
    bool errorRaised() override { return error_; }

private:
    Bench& b_;
    bool error_ = false;
};

TEST(EmitParity, ComparesRunTimeErrorsStepByStep)
{
    for (int threshold : {0, -1}) {
        // No code is generated for this bench; it supplies only the storage and the inputs of the
        // hand-written reference.
        Bench ref("chk", {{6, 1}}, {{6, 1}});
        Bench gen("chk", {{6, 1}}, {{6, 1}});
        gen.generate([threshold](Gen& g) {
            auto* chk = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
            // The condition describes the failing case. With threshold 0 it matches the
            // reference's test for a negative input; with -1 the input -1 passes, since -1 < -1 is
            // false.
            g.append(g.callIdxVal(chk, g.getInputIdxRef(0)[0] < threshold, 0), kPath, 1);
            g.append(g.getOutputIdxRef(0)[0] = 1, kPath, 2);
        });
        ErrorReference sim(ref);
        emit::StorageCopy copy(ref.storage());
        emit::CompiledBlock blk(gen.c(), "chk");
        blk.bind(copy.view());
        emit::Schedule s;
        s.hits.assign(4, {1});
        // There is one input for each of the four scheduled steps; a longer schedule would read
        // past the end of this array.
        const int inputs[] = {3, 0, -1, -2};
        emit::Difference d = emit::runParity(sim, blk, copy, s, [&](long step) { ref.in<int32_t>(0)[0] = inputs[step]; });
        if (threshold == 0) {
            EXPECT_FALSE(d.found) << d.describe();
        } else {
            // the generated check fires only from -2 on: step 2 differs
            ASSERT_TRUE(d.found);
            EXPECT_EQ(d.step, 2);
            EXPECT_EQ(d.buffer, "status");
            EXPECT_EQ(d.simValue, "error");
            EXPECT_EQ(d.genValue, "no error");
        }
    }
}

}  // namespace
