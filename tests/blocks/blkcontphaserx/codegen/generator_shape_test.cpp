// What the generator derives and declares, and pieces of its output function
// run on storage the test sets: the sizes from the dialog, the declared
// functions, no outlined function, the mapping ignored for integers, and the
// bit conversion of chosen symbol values.
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code_sizes.h"
#include "demod_run.h"
#include "workvectors/work_vector_layout.h"

namespace {

using cpmtest::CpmScheme;

TEST(CpmGeneratorFields, SizesFollowTheDialog) {
    // Integer output: one value a symbol, whatever M.
    EXPECT_EQ(codeBitsPerSymbol(64, 2), 1);
    EXPECT_EQ(deriveCpmCodeSizes(64, 2, 1, 2, 1, 5).symbolsPerFrame, 5);
    // M 8 bits, width 12: 3 bits and 4 symbols.
    EXPECT_EQ(codeBitsPerSymbol(8, 1), 3);
    EXPECT_EQ(deriveCpmCodeSizes(8, 1, 1, 2, 3, 12).symbolsPerFrame, 4);
    // M 4, L 3, P 4: 16 memory states, 64 trellis states, memory 2, largest index 3.
    const CpmCodeSizes q = deriveCpmCodeSizes(4, 2, 3, 4, 1, 1);
    EXPECT_EQ(q.symbolMemoryStates, 16);
    EXPECT_EQ(q.trellisStateCount, 64);
    EXPECT_EQ(q.memoryLength, 2);
    EXPECT_EQ(q.maxSymbolIndex, 3);
    // L 1: one memory state, P trellis states, no memory.
    const CpmCodeSizes one = deriveCpmCodeSizes(4, 2, 1, 7, 1, 1);
    EXPECT_EQ(one.symbolMemoryStates, 1);
    EXPECT_EQ(one.trellisStateCount, 7);
    EXPECT_EQ(one.memoryLength, 0);
}

// The preloaded decisions the generated initialize function writes are the
// width of "InitCondPtr": D single-rate (a scalar input too), D + 1 multirate.
TEST(CpmGeneratorFields, InitialOutputCountFollowsTheRate) {
    const struct {
        const char* what;
        int sps;
        cpmtest::RunShape shape;
        std::int64_t count;
    } cases[] = {
        {"single-rate", 4, {false, 3, 0}, 16},
        {"single-rate, scalar input", 1, {false, 1, 0}, 16},
        {"multirate", 4, {true, 3, 0}, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CpmScheme s;
        s.sps = c.sps;
        auto model = cpmtest::demodModel(cpmtest::schemeParams(s, 16), std::vector<std::complex<double>>(12), c.shape);
        model->initialize();
        EXPECT_EQ(model->block("cpm").dwork(kInitCondPtr).width, c.count);
    }
}

// The generator's unit for a model: which functions, which outlined ones.
struct Generated {
    CG::ModelUnit model;
    std::vector<CG::SystemFcn> functions;
    std::vector<std::string> outlines;
    std::string source;
};

Generated generate(const CpmParams& params, const cpmtest::RunShape& shape) {
    auto model = cpmtest::demodModel(params, std::vector<std::complex<double>>(24), shape);
    model->initialize();
    Generated g;
    CG::BlockDesc desc = emit::describeBlock(*model->block("cpm").record());
    desc.name = "cpm";
    CG::GenContext ctx(desc, g.model, emit::hostTypeResolver());
    model->generateCode("cpm", &ctx);
    for (const auto& [fcn, body] : ctx.unit().fcns) {
        g.functions.push_back(fcn);
    }
    g.outlines = ctx.unit().outlinesUsed;
    g.source = emit::emitBlockC(ctx.unit(), g.model);
    return g;
}

TEST(CpmGeneratorShape, DeclaresInitializeAndOutputAndCallsNoLibraryFunction) {
    for (bool bits : {false, true}) {
        const Generated g = generate(cpmtest::schemeParams(CpmScheme(), 4).set(1, bits ? "1" : "2"), {});
        EXPECT_EQ(g.functions, (std::vector<CG::SystemFcn>{CG::SystemFcn::Initialize, CG::SystemFcn::Output}));
        EXPECT_TRUE(g.outlines.empty());
        EXPECT_TRUE(g.model.outlines.empty());
        EXPECT_NE(g.source.find("/* toolbox/comm/src/sfun/sblkcontphaserx:"), std::string::npos);
        EXPECT_NE(g.source.find("Write input to the buffer"), std::string::npos);
    }
}

// The whole unit compiles as strict C99 with gcc and clang, and for a 32-bit
// target: L 1 and L 3, double and single, bits with Gray mapping and
// integers, single-rate and multirate.
TEST(CpmGeneratorShape, CompilesForEveryTarget) {
    CpmScheme l3;
    l3.m = 4;
    l3.l = 3;
    l3.p = 8;
    l3.h = {0.25, 0.5};
    l3.q = cpmtest::raisedCosine(3);
    l3.prehistory = {3, -1};
    cpmtest::RunShape single;
    single.inputType = 1;
    single.multirate = true;
    const std::string sources[] = {
        generate(cpmtest::schemeParams(CpmScheme(), 4).set(1, "1").set(2, "2").set(17, "1"), {}).source,
        generate(cpmtest::schemeParams(l3, 4).set(17, "2"), single).source,
    };
    for (const std::string& c : sources) {
        EXPECT_EQ(emit::portabilityErrors(c), "");
    }
}

// The mapping is kept but changes nothing for integer output.
TEST(CpmGeneratorShape, GrayMappingLeavesIntegerOutputAlone) {
    const CpmParams params = cpmtest::schemeParams(CpmScheme(), 4).set(1, "2");
    const std::string binary = generate(CpmParams(params).set(2, "1"), {}).source;
    const std::string gray = generate(CpmParams(params).set(2, "2"), {}).source;
    const auto body = [](const std::string& s) { return s.substr(s.find("void cpm_initialize(")); };
    EXPECT_EQ(body(binary), body(gray));
    EXPECT_NE(binary, gray);  // the header names the dialog values
}

// The generated bit conversion on decisions the test puts in the output
// buffer: with M 8, 3 gives 1 0 1 (Gray 1 1 1) and -7 gives 0 0 0.
TEST(CpmGeneratedBits, SymbolValuesBecomeTheirBits) {
    for (int mapping : {1, 2}) {
        SCOPED_TRACE(mapping);
        CpmScheme s;
        s.m = 8;
        s.p = 8;
        s.h = {0.25};
        const CpmParams params = cpmtest::schemeParams(s, 8).set(1, "1").set(2, std::to_string(mapping)).set(17, "5");
        auto model = cpmtest::demodModel(params, std::vector<std::complex<double>>(24), {});
        emit::SimParity parity(*model, "cpm");
        emit::BlockStorage& gen = parity.generatedStorage();
        auto* decided = static_cast<std::int32_t*>(gen.dworks[kOutputBuff].data);
        decided[0] = 3;
        decided[1] = -7;
        decided[2] = 3;
        const int hits[] = {1};
        parity.compiled().output(hits);
        const auto* y = static_cast<const double*>(gen.outputs[0].data);
        const std::vector<double> bits(y, y + 9);
        const std::vector<double> three = mapping == 1 ? std::vector<double>{1, 0, 1} : std::vector<double>{1, 1, 1};
        std::vector<double> expected = three;
        expected.insert(expected.end(), {0, 0, 0});
        expected.insert(expected.end(), three.begin(), three.end());
        EXPECT_EQ(bits, expected);
    }
}

}  // namespace
