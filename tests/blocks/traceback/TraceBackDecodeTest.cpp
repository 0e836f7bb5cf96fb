// The generated function "traceBackDecode", compiled with the system
// compiler, against the run-time kernel TBDecode; its declaration; and the call
// routine the block generators share.
#include "fixture_bench.h"
#include "lnkrt/traceback.h"
#include "traceback/TraceBackCall.h"
#include "traceback/TraceBackDecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using fixture::Bench;
using fixture::Gen;

namespace {

// Appears in the generated code as a source comment, followed by a colon and the line number
// passed with it.
constexpr const char* kCaller = "tests/blocks/traceback";
constexpr int32_t kMaxStates = 64;
constexpr int32_t kMaxDepth = 40;
// A depth of n needs n + 1 stages of survivors, so the largest case takes 64 * 41 = 2624 entries.
constexpr int64_t kTableSize = int64_t{kMaxStates} * (kMaxDepth + 1);

// Work vectors tbPtr, tbInput, tbState; inputs minState, tbLen, numStates; output: the symbol.
Bench tracebackBench(const std::string& name)
{
    return Bench(name, {{7, 1}, {6, 1}, {7, 1}}, {{6, 1}},
                 {{6, 1, "tbPtr"}, {7, kTableSize, "tbInput"}, {7, kTableSize, "tbState"}});
}

// The pointer and both tables are passed by address, since the function works on the block's own
// work vectors and must leave the advanced pointer there. Start state, depth and number of states
// come from inputs, so one compiled function can serve every case of the sweep.
void callWithRuntimeArguments(Gen& g)
{
    traceBackDecode tbd(g);
    g.append(g.getOutputIdxRef(0)[0] = tbd.callOutlineIdxVal(
                 g.addressOf(g.getDWorkNumRef(0)), g.getInputIdxRef(0)[0], g.getInputIdxRef(1)[0],
                 g.addressOf(g.getDWorkNumRef(1)), g.addressOf(g.getDWorkNumRef(2)), g.getInputIdxRef(2)[0]),
             kCaller, __LINE__);
}

// Runs every number of states from 1 to 64 with every depth from 0 to 40 and every pointer
// position from 0 to the depth. The tables are refilled for each pair of states and depth, and the
// start state is drawn anew for each pointer.
TEST(TraceBackDecode, GeneratedFunctionEqualsTheKernel)
{
    Bench b = tracebackBench("tbd");
    b.generate(callWithRuntimeArguments);
    ASSERT_NE(b.c().find("/* toolbox/comm/src/sfun/include/cgsharedtbdsfcncache:"), std::string::npos) << b.c();
    b.compile();

    // A fixed seed makes a failing case repeatable.
    std::mt19937 rng(46);
    std::vector<uint32_t> input(kTableSize), state(kTableSize);
    for (uint32_t S = 1; S <= kMaxStates; ++S)
        for (int32_t tbLen = 0; tbLen <= kMaxDepth; ++tbLen) {
            // Only the entries in use are filled: 3 states at depth 3 take 3 * 4 = 12.
            const size_t n = static_cast<size_t>(S) * static_cast<size_t>(tbLen + 1);
            for (size_t i = 0; i < n; ++i) {
                input[i] = b.dwork<uint32_t>(1)[i] = rng() % 16;
                // A predecessor must be below S, or the walk would leave its stage's row in the
                // table.
                state[i] = b.dwork<uint32_t>(2)[i] = rng() % S;
            }
            for (int32_t ptr = 0; ptr <= tbLen; ++ptr) {
                const uint32_t start = rng() % S;
                b.in<uint32_t>(0)[0] = start;
                b.in<int32_t>(1)[0] = tbLen;
                b.in<uint32_t>(2)[0] = S;
                b.dwork<int32_t>(0)[0] = ptr;
                b.step();
                // The kernel advances the pointer in place, so it gets a copy, which is then
                // compared with the pointer left in the work vector.
                int32_t kernelPtr = ptr;
                const int32_t want = TBDecode(&kernelPtr, start, tbLen, input.data(), state.data(), S);
                ASSERT_EQ(b.out<int32_t>(0)[0], want) << "S " << S << " tbLen " << tbLen << " tbPtr " << ptr;
                ASSERT_EQ(b.dwork<int32_t>(0)[0], kernelPtr) << "S " << S << " tbLen " << tbLen << " tbPtr " << ptr;
            }
        }
}

TEST(TraceBackDecode, DeclaresItsSignatureAndLocals)
{
    CG::ModelUnit model;
    Bench b = tracebackBench("sig");
    b.generate(model, callWithRuntimeArguments);
    ASSERT_EQ(model.outlines.count("traceBackDecode"), 1u);
    const CG::Function& f = model.outlines.at("traceBackDecode")->fcn;
    EXPECT_EQ(f.name, "traceBackDecode");
    using F = CG::TypeFactory;
    // Types are compared by address below, which relies on the factory returning the same object
    // for equal types.
    const CG::Type* i32 = F::intT(true, 32);
    const CG::Type* u32 = F::intT(false, 32);
    const struct {
        const char* name;
        const CG::Type* type;
    } params[] = {{"tbPtr", F::pointerT(F::matrixT(i32, -1))}, {"minState", u32}, {"tbLen", i32},
                  {"tbInput", F::pointerT(F::matrixT(u32, -1))}, {"tbState", F::pointerT(F::matrixT(u32, -1))},
                  {"numStates", u32}};
    // The sizes must match before the loop, because it indexes the expected table by the
    // function's own count.
    ASSERT_EQ(f.params.size(), std::size(params));
    for (size_t i = 0; i < f.params.size(); ++i) {
        EXPECT_EQ(f.params[i]->name, params[i].name) << i;
        EXPECT_EQ(f.params[i]->type, params[i].type) << i;
    }
    ASSERT_TRUE(f.result);
    EXPECT_EQ(f.result->name, "input");
    EXPECT_EQ(f.result->type, i32);
    const char* locals[] = {"iIdx", "tbWork", "localMinSt", "tmpIdx"};
    ASSERT_EQ(f.locals.size(), std::size(locals));
    for (size_t i = 0; i < f.locals.size(); ++i) {
        EXPECT_EQ(f.locals[i]->name, locals[i]);
        EXPECT_EQ(f.locals[i]->type, i32);
    }
}

TEST(TraceBackDecode, OperationsNameTheFunctionWithoutATypeSuffix)
{
    // This block has no tables or inputs: the function object is only queried, never called.
    Bench b("ops", {}, {{6, 1}});
    b.generate([](Gen& g) {
        traceBackDecode tbd(g);
        EXPECT_EQ(tbd.getFcnName(), "traceBackDecode");
        EXPECT_EQ(tbd.getNumInputs(), 6);
        EXPECT_EQ(tbd.getNumOutputs(), 1);
        // Valid input indices are 0 to 5, so 6 and -1 lie just outside on either side and give
        // null.
        EXPECT_EQ(tbd.getInputType(6), nullptr);
        EXPECT_EQ(tbd.getInputType(-1), nullptr);
        EXPECT_EQ(tbd.getOutputType(0), g.sint32T());
        EXPECT_EQ(tbd.getOutputType(1), nullptr);
        EXPECT_EQ(tbd.getOutputName(0), "input");
        EXPECT_EQ(tbd.getInputName(5), "numStates");
        // Gives the block's output a value, as no decode call is generated here.
        g.append(g.getOutputIdxRef(0)[0] = 0, kCaller, __LINE__);
    });
}

// A block generator's call through the shared routine: constant depth and
// number of states, survivor tables in work vectors. Two blocks generating
// into one model define the function once; each compiles and decodes the
// hand-worked case (depth 3 from stage 1: stages 1, 0, 3, 2).
Gen::Body callThroughTheRoutine()
{
    // The final 7 stands in for a line number, and the test looks for it in the source comment of
    // the generated code.
    return [](Gen& g) {
        appendTraceBackDecodeCall(g, g.getOutputIdxRef(0)[0], g.getDWorkIdxRef(0), g.getInputIdxRef(0)[0], 3,
                                  g.getDWorkIdxRef(1), g.getDWorkIdxRef(2), g.idxConst(3, g.uint32T()), kCaller, 7);
    };
}

TEST(TraceBackDecode, TwoBlocksShareOneDefinitionThroughTheCallRoutine)
{
    CG::ModelUnit model;
    // Each table has 12 entries: 3 states times 4 stages for depth 3.
    Bench a("tcm", {{7, 1}}, {{6, 1}}, {{6, 1, "tbPtr"}, {7, 12, "tbInput"}, {7, 12, "tbState"}});
    Bench b("mlse", {{7, 1}}, {{6, 1}}, {{6, 1, "tbPtr"}, {7, 12, "tbInput"}, {7, 12, "tbState"}});
    a.generate(model, callThroughTheRoutine());
    b.generate(model, callThroughTheRoutine());
    // Both blocks have generated into the model by now, so a second definition would show up here.
    EXPECT_EQ(model.outlines.size(), 1u);
    EXPECT_EQ(model.outlines.count("traceBackDecode"), 1u);
    for (Bench* x : {&a, &b}) {
        EXPECT_NE(x->c().find("/* tests/blocks/traceback:7 */"), std::string::npos) << x->c();
        x->compile();
        // predecessor states chain 1 -> 2 -> 0 -> 1 through stages 1, 0, 3, 2
        uint32_t* input = x->dwork<uint32_t>(1);
        uint32_t* state = x->dwork<uint32_t>(2);
        // With the pointer at 1 and start state 1, the walk reads entry 4 (state 2), entry 2
        // (state 0) and entry 9 (state 1). It ends at stage 2, state 1, where input entry 7 holds
        // the decoded 5.
        state[1 * 3 + 1] = 2;
        state[0 * 3 + 2] = 0;
        state[3 * 3 + 0] = 1;
        input[2 * 3 + 1] = 5;
        x->dwork<int32_t>(0)[0] = 1;
        x->in<uint32_t>(0)[0] = 1;
        x->step();
        EXPECT_EQ(x->out<int32_t>(0)[0], 5);
        // Each step moves the pointer on by one stage, from 1 to 2 to 3.
        EXPECT_EQ(x->dwork<int32_t>(0)[0], 2);
        x->step();
        EXPECT_EQ(x->dwork<int32_t>(0)[0], 3);
        x->step();
        EXPECT_EQ(x->dwork<int32_t>(0)[0], 0);  // wraps after the depth
    }
}

}  // namespace
