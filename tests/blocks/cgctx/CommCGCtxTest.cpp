// commCGCtx and its helpers on the code-generation facade alone (no model):
// element and whole-variable assignments, value-of nodes, the operand pool
// (every block taken is given back, also when appendNode throws), the
// target library's fmod, and createConstNode from a generator on
// SIGEMIT::CoreCtx.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "cgctx/commCGCtx.h"
#include "fixture_bench.h"

// Counts the operand lists taken from the pool: this definition stands in
// front of the facade's and forwards to it.
namespace {
// Runs on through the whole program and is never reset, so tests compare it before and after a
// step instead of expecting an absolute number.
long long gPoolAllocations = 0;
}  // namespace

// Defined in the test program, this symbol is found before the one in the shared library, so
// library calls land here too. RTLD_NEXT then looks up the next definition in load order.
void* mempool_alloc_fast(MemPool_struct* pool, long long len) {
    using Fn = void* (*)(MemPool_struct*, long long);
    // The string is the mangled form of this very signature (P14MemPool_struct for the pointer, x
    // for long long) and must change with it, since the compiler does not check it. The static
    // keeps the lookup to one per run.
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "_Z18mempool_alloc_fastP14MemPool_structx"));
    ++gPoolAllocations;
    return next(pool, len);
}

namespace {

using fixture::Bench;

// A generator on commCGCtx whose output function is a lambda.
class RawGen : public commCGCtx {
public:
    using Body = std::function<void(RawGen&)>;
    RawGen(void* ctx, Body body) : commCGCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), body_(std::move(body)) {}
    void setImplementedFcns() override { implementsFcn[BNCG::SystemFcnOutput] = true; }
    // Runs the test's body, then expects no pool block to be live. Each test on RawGen thereby
    // checks for leaked operand lists without saying so.
    void output() override {
        body_(*this);
        EXPECT_EQ(getPool()->live, 0);
    }

private:
    Body body_;
};

TEST(CommCGCtx, WrapMatrixOperandKeepsScalarsAndSelectsElementsOfWorkVectors) {
    // The braces give inputs, outputs and work vectors in that order, each as type and width. Type
    // 6 is read back as int32_t below.
    Bench b("wrap", {{6, 1}}, {{6, 4}}, {{6, 4, "w"}});
    b.generateWith<RawGen>([](RawGen& g) {
        CG::Var* x = g.createLocal("x", 6);
        CG_Obj* index = createConstNode(&g, 2);
        // A scalar local comes back as the same node although an index is given, and a null
        // operand stays null. Only the work vector yields a new node, for its element 2.
        EXPECT_EQ(wrapMatrixOperand(&g, x, index), x);
        EXPECT_EQ(wrapMatrixOperand(&g, nullptr, index), nullptr);
        CG_Obj* element = wrapMatrixOperand(&g, g.getDWorkRef(0), index);
        EXPECT_NE(element, g.getDWorkRef(0));
        // x = u0[0] + 5 (the whole scalar); w[2] = x; y0 = w (every element).
        appendVarAwareBinaryNode(&g, wrapMatrixOperand(&g, x, index),
                                 appendNamedBinaryNode(&g, "+", g.getIndexedVar(g.getInputRef(0), 0),
                                                       createConstNode(&g, 5)));
        appendVarAwareBinaryNode(&g, element, x);
        emitAssign(&g, g.getOutputVar(0), appendValueOfNode(&g, g.getDWorkRef(0)));
    });
    b.compile();
    b.in<int32_t>(0)[0] = 10;
    // A marker the element assignment must leave alone. With u0 = 10, x becomes 15 and goes to
    // w[2] only; y0[0] = -1 and y0[2] = 15 then show that the last assignment copied the whole
    // vector.
    b.dwork<int32_t>(0)[0] = -1;
    b.step();
    EXPECT_EQ(b.dwork<int32_t>(0)[2], 15);
    EXPECT_EQ(b.dwork<int32_t>(0)[0], -1);
    EXPECT_EQ(b.out<int32_t>(0)[0], -1);
    EXPECT_EQ(b.out<int32_t>(0)[2], 15);
}

TEST(CommCGCtx, AVariableValueIsReadThroughOneValueOfNodeAndAConstantThroughNone) {
    Bench b("valueof", {}, {{6, 1}});
    b.generateWith<RawGen>([](RawGen& g) {
        CG::Var* x = g.createLocal("x", 6);
        long long before = gPoolAllocations;
        // The count covers createConstNode as well, so making the constant takes no operand list
        // and the assignment takes one.
        appendVarAwareBinaryNode(&g, x, createConstNode(&g, 3));
        EXPECT_EQ(gPoolAllocations - before, 1);  // the assignment only
        before = gPoolAllocations;
        // Here the source is a variable, so its value-of node takes a list before the assignment
        // takes its own.
        appendVarAwareBinaryNode(&g, g.getOutputVar(0), x);
        EXPECT_EQ(gPoolAllocations - before, 2);  // value-of, then the assignment
    });
    b.compile();
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[0], 3);
}

TEST(CommCGCtx, APoolListOfNoOperandsTakesNoBlock) {
    MemPool_struct pool;
    const long long before = gPoolAllocations;
    {
        // The inner scope matters: the list gives its block back when it is destroyed, so the
        // counts after the brace cover both taking and returning.
        PoolNodeList list(&pool, 0);
        EXPECT_EQ(list.items, nullptr);
        EXPECT_EQ(list.owned, nullptr);
        EXPECT_EQ(list.count, 0);
    }
    EXPECT_EQ(gPoolAllocations, before);
    EXPECT_EQ(pool.live, 0);
    {
        // Three operands share a single block, so live rises by 1 and not by 3.
        PoolNodeList list(&pool, 3);
        EXPECT_NE(list.items, nullptr);
        EXPECT_EQ(list.items, list.owned);
        EXPECT_EQ(pool.live, 1);
    }
    EXPECT_EQ(pool.live, 0);
}

TEST(CommCGCtx, PoolHelpers) {
    MemPool_struct pool;
    // A request for zero bytes yields null instead of an empty block, so there is nothing to
    // recycle.
    EXPECT_EQ(poolAlloc(&pool, 0, true, true, __FILE__, __LINE__), nullptr);
    // Starts out non-null and unlike a real block, so the comparison below holds only if
    // poolAllocInto stored its result here.
    void* out = reinterpret_cast<void*>(1);
    void* p = poolAllocInto(16, &pool, &out, false, true, __FILE__, __LINE__);
    EXPECT_EQ(p, out);
    // Byte 15 is the last of the 16 requested, so the clearing must reach the end of the block.
    EXPECT_EQ(static_cast<unsigned char*>(p)[15], 0);
    EXPECT_EQ(pool.live, 1);
    // Recycling null is accepted and leaves the live count at 1; only the real block below brings
    // it to 0.
    poolRecycleUnsized(&pool, nullptr, true, __FILE__, __LINE__);
    EXPECT_EQ(pool.live, 1);
    poolRecycle(&pool, 16, p, false, __FILE__, __LINE__);
    EXPECT_EQ(pool.live, 0);
}

TEST(CommCGCtx, EveryPoolBlockComesBackWhenAppendNodeThrows) {
    Bench b("throws", {}, {{6, 1}});
    b.generateWith<RawGen>([](RawGen& g) {
        CG::Var* x = g.createLocal("x", 6);
        // The live count is read right after each throw, inside the body, so a list kept by one
        // helper is not blamed on the next.
        EXPECT_THROW(appendUnaryNode(&g, 0x1234, x), CG::GenError);
        EXPECT_EQ(g.getPool()->live, 0);
        EXPECT_THROW(appendBinaryNode(&g, 0x1234, x, x), CG::GenError);
        EXPECT_EQ(g.getPool()->live, 0);
        EXPECT_THROW(appendNamedBinaryNode(&g, "%", x, x), CG::GenError);
        EXPECT_EQ(g.getPool()->live, 0);
        // After three refusals the generator must still accept an ordinary assignment. The bench
        // is only generated here, not compiled or stepped.
        emitAssign(&g, g.getOutputVar(0), createConstNode(&g, 1));
    });
}

TEST(CommCGCtx, FmodOfInt32OperandsIsTheCRemainder) {
    Bench b("fmod", {{6, 4}, {6, 4}}, {{6, 4}});
    b.generateWith<RawGen>([](RawGen& g) {
        CG::Var* i = g.createLocal("i", 6);
        CG::Var* r = g.createLocal("fmod", 6);  // a C library name as a local
        // Counts i from 0 to 3; endFor must close the loop with the same variable once the body is
        // emitted.
        g.beginFor(i, createConstNode(&g, 4), ORVCG::ORVCGCtx::kCountedLoop);
        emitFmodAssign(&g, r, g.getIndexedVar(g.getInputRef(0), i), g.getIndexedVar(g.getInputRef(1), i));
        appendVarAwareBinaryNode(&g, wrapMatrixOperand(&g, g.getOutputVar(0), i), r);
        g.endFor(i, 1);
    });
    b.compile();
    // The expected remainders are 1, -1, 1 and 7: the sign follows the dividend. The last pair
    // needs an exact conversion, because single precision would round 2147483647 to 2147483648 and
    // leave 8.
    const int32_t a[4] = {7, -7, 7, 2147483647};
    const int32_t d[4] = {3, 3, -3, 10};
    for (int k = 0; k < 4; ++k) {
        b.in<int32_t>(0)[k] = a[k];
        b.in<int32_t>(1)[k] = d[k];
    }
    b.step();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b.out<int32_t>(0)[k], a[k] % d[k]) << k;
}

TEST(CommCGCtx, IfElseAndIndexedAssignments) {
    Bench b("branch", {{6, 1}}, {{6, 2}});
    b.generateWith<RawGen>([](RawGen& g) {
        // The calls emit into whichever branch is open, so begin, Else and EndIf must stay in this
        // order around their assignments.
        emitBeginIf(&g, appendNamedBinaryNode(&g, ">", g.getIndexedVar(g.getInputRef(0), 0), createConstNode(&g, 0)));
        emitIndexedAssign(&g, g.getOutputVar(0), 1, createConstNode(&g, 11));
        g.Else();
        emitIndexedAssign(&g, g.getOutputVar(0), 1, createConstNode(&g, 22));
        g.EndIf();
    });
    b.compile();
    b.in<int32_t>(0)[0] = 5;
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[1], 11);
    // The same compiled code runs again with a negative input, so the condition is evaluated at
    // each step and not settled at generation. Element 0 is never assigned and stays 0.
    b.in<int32_t>(0)[0] = -5;
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[1], 22);
    EXPECT_EQ(b.out<int32_t>(0)[0], 0);
}

// createConstNode takes any generator on ORVCG::ORVCGCtx, here one on
// SIGEMIT::CoreCtx (as the phase/frequency offset generator is).
TEST(CommCGCtx, CreateConstNodeServesACoreCtxGenerator) {
    Bench b("core", {}, {{6, 1}});
    b.generate([](fixture::Gen& g) {
        // The call goes through the base pointer, so createConstNode can rely on nothing specific
        // to the derived generator.
        ORVCG::ORVCGCtx* base = &g;
        CG::Const* c = createConstNode(base, -42);
        // A failed ASSERT returns from this lambda only, not from the test; it keeps a null
        // constant out of the assignment below.
        ASSERT_NE(c, nullptr);
        g.getOrvBlock().appendAssignment(g.getOutputVar(0), c);
    });
    b.compile();
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[0], -42);
}

}  // namespace
