// What the generated code holds, by configuration: the bit and Gray loops,
// the prehistory part, the loop of prehistory frames, the read position's
// start, the task sections, the functions declared, and clean compiles for
// strict C99 (GCC, clang, a 32-bit target).
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>

#include "codegen_models.h"

namespace {

std::string sourceOf(const CodegenConfig& c) {
    auto model = codegenModel(c);
    emit::SimParity parity(*model, "mod");
    return parity.source();
}

// The body of one generated function.
std::string functionBody(const std::string& source, const std::string& name) {
    const std::size_t start = source.find("\nvoid " + name + "(");
    const std::size_t end = source.find("\n}\n", start);
    return start == std::string::npos ? "" : source.substr(start, end - start);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CpmModGeneratedShape, SymbolLoopsByInputForm) {
    const std::string integers = functionBody(sourceOf({"ints", 4, false, false, 0}), "mod_output");
    EXPECT_FALSE(has(integers, "for (bitIdx"));
    const std::string binary = functionBody(sourceOf({"binary", 4, true, false, 0}), "mod_output");
    EXPECT_TRUE(has(binary, "for (bitIdx = 0;"));
    EXPECT_FALSE(has(binary, "for (bitIdx = 1;"));
    const std::string gray = functionBody(sourceOf({"gray", 4, true, true, 0}), "mod_output");
    EXPECT_TRUE(has(gray, "for (bitIdx = 0;"));
    EXPECT_TRUE(has(gray, "for (bitIdx = 1;"));
}

TEST(CpmModGeneratedShape, PrehistoryPartOnlyForLongerPulses) {
    const std::string shortPulse = functionBody(sourceOf({"L 1", 2, true, false, 0, false, 1, 2}), "mod_initialize");
    ASSERT_FALSE(shortPulse.empty());
    EXPECT_FALSE(has(shortPulse, "Prehistory"));
    EXPECT_FALSE(has(shortPulse, "TmpOut"));
    CodegenConfig l3{"L 3", 2, true, false, 0, false, 3, 2};
    l3.prehistory = "[1 1]";
    const std::string longPulse = functionBody(sourceOf(l3), "mod_initialize");
    EXPECT_TRUE(has(longPulse, "ctx->Prehistory["));
    EXPECT_TRUE(has(longPulse, "ctx->TmpOut["));
}

// F 2: one loop of 2 passes; single-rate it holds one filter step and one
// output step, multirate one filter step and a loop of sps output steps.
TEST(CpmModGeneratedShape, PrehistoryFrames) {
    CodegenConfig single{"single-rate F 2", 2, true, false, 0, false, 5, 2};
    single.prehistory = "[1 1 1 1]";
    const std::string s = functionBody(sourceOf(single), "mod_initialize");
    EXPECT_TRUE(has(s, "for (i_1 = 0; i_1 < 2; ++i_1)"));
    EXPECT_EQ(count(s, "sum_l = u *"), 1);
    EXPECT_EQ(count(s, "dsp_2_pi = 6.28"), 1);
    EXPECT_FALSE(has(s, "for (k = 0;"));
    CodegenConfig multi{"multirate F 2", 2, true, false, 0, false, 3, 1, true};
    multi.prehistory = "[1 1]";
    const std::string m = functionBody(sourceOf(multi), "mod_initialize");
    EXPECT_TRUE(has(m, "for (i_1 = 0; i_1 < 2; ++i_1)"));
    EXPECT_TRUE(has(m, "for (k = 0; k < 4; ++k)"));
    EXPECT_EQ(count(m, "sum_l = u *"), 1);
    EXPECT_EQ(count(m, "dsp_2_pi = 6.28"), 1);
}

// The read position trails by one output step only in a multitasking,
// multirate model: ring 2 x 1 x 4 less 1.
TEST(CpmModGeneratedShape, ReadIndexStart) {
    const std::string multitasking =
        functionBody(sourceOf({"mt", 2, true, false, 0, false, 1, 1, true, true}), "mod_initialize");
    EXPECT_TRUE(has(multitasking, "ctx->ReadIndex[0] = 7;"));
    for (const CodegenConfig& c : {CodegenConfig{"st", 2, true, false, 0, false, 1, 1, true},
                                   CodegenConfig{"sr", 2, true, false, 0, false, 1, 2}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(has(functionBody(sourceOf(c), "mod_initialize"), "ctx->ReadIndex[0] = 0;"));
    }
}

// Each stage under its port's task; single-rate both are one task.
TEST(CpmModGeneratedShape, TaskSections) {
    const std::string multi =
        functionBody(sourceOf({"mt", 4, false, false, 0, false, 1, 1, true, true}), "mod_output");
    EXPECT_EQ(count(multi, "if (taskHits[0])"), 1);
    EXPECT_EQ(count(multi, "if (taskHits[1])"), 1);
    const std::string single = functionBody(sourceOf({"sr", 4, false, false, 0, false, 1, 2}), "mod_output");
    EXPECT_EQ(count(single, "if (taskHits[0])"), 2);
    EXPECT_FALSE(has(single, "taskHits[1]"));
}

TEST(CpmModGeneratedShape, FunctionsDeclaredAndPortableC) {
    CodegenConfig c{"Gray L 3 single", 8, true, true, 8, true, 3, 2, false, false, "[0.5 0.75]", "[1 -3]"};
    const std::string source = sourceOf(c);
    EXPECT_TRUE(has(source, "mod_start(ctx): once, after binding (does nothing)"));
    EXPECT_FALSE(has(source, "mod_initialize(ctx): at the start and at every reset (does nothing)"));
    EXPECT_FALSE(has(source, "mod_update"));
    EXPECT_FALSE(has(source, "mod_terminate"));
    EXPECT_TRUE(has(source, "toolbox/comm/src/sfun/sblkcontphasetx"));
    EXPECT_EQ(emit::portabilityErrors(source), "");
    CodegenConfig mt{"multitasking ints L 5", 8, false, false, 6, false, 5, 1, true, true, "[0.5 0.75]", "[1 3 5 7]"};
    EXPECT_EQ(emit::portabilityErrors(sourceOf(mt)), "");
}

// Beside the simulation also with clang at -O0.
TEST(CpmModGeneratedShape, ClangWithoutOptimisationAgrees) {
    CodegenConfig c{"clang", 4, true, true, 0, true, 3, 2, false, false, "[0.5 0.75]", "[1 -3]"};
    auto model = codegenModel(c);
    emit::SimParity parity(*model, "mod", emit::CompiledBlock::clangO0Command());
    emit::Difference d = parity.checkInitialization();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(4);
    EXPECT_FALSE(d.found) << d.describe();
}

}  // namespace
