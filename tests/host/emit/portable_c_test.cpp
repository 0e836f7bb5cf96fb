// Generated C for small targets: only the helpers a unit reaches, 128-bit
// types only where its formats need them, and the K=7 soft-decision decoder
// at most a third of the size it had when every unit carried every helper.
#include "fixture_bench.h"

#include <emit/sim_parity.h>
#include <sim/model.h>
#include <sim/model_file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;

namespace {

TEST(PortableC, DoubleUnitsCarryNeither128BitTypesNorUnusedHelpers)
{
    Bench b("dbl", {{0, 4}}, {{0, 4}, {6, 4}});
    const std::string& c = b.generate([](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        auto n = g.getOutputIdxRef(1);
        auto k = g.localIdxVar(g.sint32T(), "k");
        g.beginCFor(k = 0, k < 4, ++k, kPath, 1);
        g.append(y[k] = u[k] * 2.0 + 1.0, kPath, 2);
        g.append(n[k] = g.cast(u[k], g.sint32T()), kPath, 3);
        g.endCFor(kPath, 4);
    });
    EXPECT_EQ(c.find("__int128"), std::string::npos);
    EXPECT_EQ(c.find("cg_fx_quant"), std::string::npos);
    EXPECT_EQ(c.find("nfQuantizeI128"), std::string::npos);
    EXPECT_NE(c.find("#pragma STDC FP_CONTRACT OFF"), std::string::npos);
    EXPECT_EQ(emit::portabilityErrors(c), "");  // clang's -Wunused-function included
    b.compile();
    b.in<double>(0)[2] = 2.75;
    b.step();
    EXPECT_EQ(b.out<double>(0)[2], 6.5);
    EXPECT_EQ(b.out<int32_t>(1)[2], 2);
}

TEST(PortableC, A128BitUnitSaysSoAndStopsOnTargetsWithout)
{
    const CG::ScalarType* wide = CG::TypeFactory::fixedT(true, 100, 40);
    Bench b("w", {{0, 1}}, {{0, 1}}, {{12, 1, "acc", false, wide}});
    const std::string& c = b.generate([](Gen& g) {
        auto acc = g.getDWorkNumRef(0);
        g.append(acc[0] = g.getInputNumRef(0)[0], kPath, 1);
        g.append(g.getOutputNumRef(0)[0] = acc[0], kPath, 2);
    });
    EXPECT_NE(c.find("128-bit integers (__int128"), std::string::npos);
    // The #error, and the rest of the unit only where __int128 exists.
    const size_t error = c.find("#error"), otherwise = c.find("#else", error), typedefs = c.find("typedef __int128");
    ASSERT_NE(error, std::string::npos);
    EXPECT_LT(otherwise, typedefs);
    EXPECT_NE(c.find("#endif /* __SIZEOF_INT128__ */"), std::string::npos);
    // The guard as docs/generated-code.md shows it: its preprocessor lines in
    // its order, the #endif ending the file.
    std::ifstream page(std::string(DOCS_DIR) + "/generated-code.md");
    std::vector<std::string> shown;
    bool inSection = false, inFence = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## 128-bit integers";
        else if (inSection && line == "```c") inFence = true;
        else if (inFence && line == "```") break;
        else if (inFence && line.rfind("#", 0) == 0) shown.push_back(line);
    }
    ASSERT_EQ(shown.size(), 6u);
    size_t at = 0;
    for (const std::string& line : shown) {
        at = c.find("\n" + line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line;
        ++at;
    }
    EXPECT_EQ(c.substr(c.size() - shown.back().size() - 1), shown.back() + "\n");
    b.compile();  // checks that the #error is the one error on the 32-bit target
    b.in<double>(0)[0] = -3.25;
    b.step();
    EXPECT_EQ(b.out<double>(0)[0], -3.25);
}

// What the IR makes obvious is printed plainly: a loop of one pass is its
// body, x + 0 and x * 1 are x, comparisons are C comparisons, a run of
// statements from one source line gets one comment, only locals never read
// get (void), and locals never used are not declared.
TEST(ReadableC, ObviousThingsPrintPlainly)
{
    Bench b("plain", {{6, 4}}, {{6, 4}});
    const std::string& c = b.generate([](Gen& g) {
        auto u = g.getInputIdxRef(0);
        auto y = g.getOutputIdxRef(0);
        auto k = g.localIdxVar(g.sint32T(), "k");
        auto once = g.localIdxVar(g.sint32T(), "once");
        auto written = g.localIdxVar(g.sint32T(), "written");
        auto unused = g.localIdxVar(g.sint32T(), "unused");
        auto onlySet = g.localIdxVar(g.sint32T(), "onlySet");
        (void)unused;
        g.beginCFor(once = 0, once < 1, ++once, kPath, 1);
        g.append(y[once] = u[once] * 1 + 0, kPath, 2);
        g.endCFor(kPath, 3);
        g.beginCFor(k = 1, k < 4, ++k, kPath, 4);
        g.beginIf(u[k] < 10, kPath, 5);
        g.append(y[k] = u[k] + 1, kPath, 6);
        g.endIf(kPath, 6);
        g.endCFor(kPath, 7);
        g.append(written = 3, kPath, 8);
        g.append(written = written + 0, kPath, 8);
        g.append(onlySet = 5, kPath, 9);
    });
    EXPECT_EQ(c.find("once < 1"), std::string::npos) << c;
    EXPECT_NE(c.find("ctx->y0[0] = ctx->u0[0]; /* tests/host/emit/fixture:2 */"), std::string::npos) << c;
    EXPECT_NE(c.find("for (k = 1; k < 4; ++k) {"), std::string::npos) << c;
    EXPECT_NE(c.find("if (ctx->u0[k] < 10) {"), std::string::npos) << c;
    // written = written + 0 does nothing; written is read there
    EXPECT_NE(c.find("    /* tests/host/emit/fixture:8 */\n    written = 3;\n    (void)written;\n"), std::string::npos) << c;
    EXPECT_NE(c.find("    (void)onlySet;\n"), std::string::npos) << c;
    EXPECT_EQ(c.find("(void)k;"), std::string::npos) << c;
    EXPECT_EQ(c.find("int32_t unused"), std::string::npos) << c;
    EXPECT_EQ(c.find("cg_lt_"), std::string::npos) << c;
    b.compile();
    const int32_t in[] = {5, 9, 10, -4};
    std::memcpy(b.in<int32_t>(0), in, sizeof in);
    b.step();
    const int32_t want[] = {5, 10, 0, -3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << i;
}

// The value of FLT_EVAL_METHOD that `compiler flags` predefines, or -1 when
// the compiler is not there.
int floatEvalMethod(const std::string& command)
{
    FILE* p = popen((command + " -dM -E -x c /dev/null 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (pclose(p) != 0) return -1;
    const std::string key = "#define __FLT_EVAL_METHOD__ ";
    const size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + key.size());
}

// generated-code.md states both conditions of floating-point parity besides
// contraction: FLT_EVAL_METHOD 0, with the flags that give it (checked with
// the compilers at hand: gcc for i386 with and without SSE2, GCC for s390x
// where installed), and a maths library of the simulation's results. A
// unit's header says the same, the maths library where it calls it.
TEST(PortableC, ThePageAndTheHeaderStateTheConditionsOfFloatingPointParity)
{
    std::ifstream in(std::string(DOCS_DIR) + "/generated-code.md");
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& ch : page)
        if (ch == '\n') ch = ' ';
    while (page.find("  ") != std::string::npos) page.replace(page.find("  "), 2, " ");
    for (const char* stated : {"`FLT_EVAL_METHOD` (`<float.h>`) is 0", "(`-msse2 -mfpmath=sse`), not the x87 unit (`FLT_EVAL_METHOD` 2)",
                               "GCC for s390x does under `-std=c99` or `-std=c11` (`FLT_EVAL_METHOD` 1)",
                               "`-fexcess-precision=fast` (the default under `-std=gnu99` and `-std=gnu11`) gives 0",
                               "links a library that gives the same results, bit for bit, as the one the simulation ran with"})
        EXPECT_NE(page.find(stated), std::string::npos) << stated;
    EXPECT_EQ(floatEvalMethod("gcc -std=c99"), 0);
    EXPECT_EQ(floatEvalMethod("gcc -m32 -std=c99 -msse2 -mfpmath=sse"), 0);
    EXPECT_EQ(floatEvalMethod("gcc -m32 -std=c99 -mfpmath=387"), 2);
    if (floatEvalMethod("s390x-linux-gnu-gcc -std=c99") != -1) {
        EXPECT_EQ(floatEvalMethod("s390x-linux-gnu-gcc -std=c99"), 1);
        EXPECT_EQ(floatEvalMethod("s390x-linux-gnu-gcc -std=c11"), 1);
        EXPECT_EQ(floatEvalMethod("s390x-linux-gnu-gcc -std=c99 -fexcess-precision=fast"), 0);
        EXPECT_EQ(floatEvalMethod("s390x-linux-gnu-gcc -std=gnu99"), 0);
    }
    Bench b("sine", {{0, 1}}, {{0, 1}});
    const std::string& c = b.generate([](Gen& g) {
        auto* sine = CG::IntrinsicFcn::lookup(g.context(), 7, g.doubleT());
        g.append(g.getOutputNumRef(0)[0] = g.callNumVal(sine, g.getInputNumRef(0)[0]), kPath, 1);
    });
    std::string header = c.substr(0, c.find("*/"));
    for (char& ch : header)
        if (ch == '\n' || ch == '*') ch = ' ';
    while (header.find("  ") != std::string::npos) header.replace(header.find("  "), 2, " ");
    EXPECT_NE(header.find("each operation in its own type (FLT_EVAL_METHOD 0)"), std::string::npos) << header;
    EXPECT_NE(header.find("and a maths library that gives the simulation's results"), std::string::npos) << header;
}

TEST(PortableC, TheK7SoftDecoderIsAThirdOfItsFormerSize)
{
    sim::LoadedModel m = sim::loadModelFile(MODELS_DIR "/k7_soft_decoder.json");
    emit::SimParity p(*m.model, "dec");
    const std::string& c = p.source();
    // 41789 bytes when every unit carried every helper
    EXPECT_LE(c.size(), 41789u / 3) << c;
    EXPECT_EQ(emit::portabilityErrors(c), "");
    EXPECT_EQ(c.find("__int128"), std::string::npos);
    EXPECT_EQ(c.find("cg_lt_"), std::string::npos);
    EXPECT_EQ(c.find("cg_fx_quant"), std::string::npos);
    EXPECT_NE(c.find("Dialog parameters it was generated for"), std::string::npos);
    EXPECT_NE(c.find("slots[9] StateVec: uint32_t[128], run-time parameter"), std::string::npos);
    EXPECT_FALSE(p.checkInitialization().found);
    const emit::Difference d = p.run(2);
    EXPECT_FALSE(d.found) << d.describe();
}

// A text parameter is quoted in the header comment as it was given, a NUL
// character in it shown as \0: the C holds no NUL byte.
TEST(PortableC, AParameterWithANulCharacterLeavesNoNulByteInTheC)
{
    sim::LoadedModel m = sim::parseModel(R"({"steps": 1, "blocks": [
        {"name": "tx", "source": {"values": "[1 0 1 1]", "frameSize": 4, "frameBased": true}},
        {"name": "ber", "block": "blkbitcount", "parameters": ["0", "0", "1", "[]", "2", "'x\u0000y'", "0", "0", "100", "1000"]},
        {"name": "y", "sink": {}}],
        "connections": [{"from": "tx", "to": "ber:0"}, {"from": "tx", "to": "ber:1"}, {"from": "ber", "to": "y"}]})",
                                         "m.json", "");
    emit::SimParity p(*m.model, "ber");
    const std::string& c = p.source();
    EXPECT_NE(c.find(" *   5: 'x\\0y'\n"), std::string::npos) << c.substr(0, 600);
    EXPECT_EQ(c.find('\0'), std::string::npos);
}

}  // namespace
