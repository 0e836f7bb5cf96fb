// The generated code's shape in the cases the block documents: the frame
// loop's output index, the multirate writes, the sign tests of 3 pi/2, the
// derotation of a general offset, the alignment of a multitasking run;
// clean compiles for strict C99 (GCC, clang, a 32-bit target) and a clang
// run beside the simulation.
#include <emit/portable_c.h>
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/host_services.h"
#include "oqpsk_parity.h"

namespace {

using oqpsktest::Config;

constexpr double kPi = 3.141592653589793;

Config integers(double phase) {
    Config c;
    c.name = "structure";
    c.form = 2;
    c.phase = phase;
    return c;
}

bool has(const std::string& source, const std::string& text) { return source.find(text) != std::string::npos; }

// The output function's body.
std::string outputFunction(const Config& c) {
    const std::string s = oqpsktest::sourceOf(c);
    const std::size_t begin = s.find("void rx_output(");
    return s.substr(begin, s.find("void rx_outputDims(") - begin);
}

TEST(GeneratedOqpskStructure, SingleRateIntegersWriteThroughTheHalvedIndex) {
    const std::string f = outputFunction(integers(0.0));
    EXPECT_TRUE(has(f, "for (i = 0; i < 8; i = (int32_t)((uint32_t)i + 2u))"));
    EXPECT_TRUE(has(f, "outIdx = (int32_t)cg_shra64((uint64_t)i, 1, 32, 1);"));
    EXPECT_TRUE(has(f, "&ctx->y0[outIdx]"));
    EXPECT_TRUE(has(oqpsktest::sourceOf(integers(0.0)), "y0: double[4]"));
}

TEST(GeneratedOqpskStructure, MultirateIntegersWriteTheFirstElementOnly) {
    Config c = integers(0.0);
    c.multirate = true;
    const std::string f = outputFunction(c);
    EXPECT_FALSE(has(f, "for ("));
    EXPECT_TRUE(has(f, "outIdx = 0;"));
    EXPECT_TRUE(has(oqpsktest::sourceOf(c), "y0: double[1]"));
}

TEST(GeneratedOqpskStructure, ThreeHalvesPiTestsTheSigns) {
    const std::string f = outputFunction(integers(3 * kPi / 2));
    const std::size_t first = f.find("if (mapInIm > 0.0)");
    const std::size_t second = f.find("if (mapInRe < 0.0)");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_TRUE(has(f.substr(first, second - first), "outMSB = 1;"));
    EXPECT_TRUE(has(f.substr(second), "outLSB = 1;"));
    EXPECT_FALSE(has(f, "tempProd"));
}

TEST(GeneratedOqpskStructure, AGeneralOffsetDerotatesThroughTempProd) {
    const std::string f = outputFunction(integers(0.1));
    EXPECT_TRUE(has(f, "tempProd = mapInRe * ctx->cosNegInitPhase[0];"));
    EXPECT_TRUE(has(f, "if (symIdxRe < 0.0)"));
    EXPECT_TRUE(has(f, "if (symIdxIm < 0.0)"));
}

TEST(GeneratedOqpskStructure, TheFirstMultitaskingInputPassOnlyAligns) {
    Config c = integers(0.0);
    c.multirate = true;
    c.solverMode = 2;
    const std::string f = outputFunction(c);
    const std::size_t align = f.find("if (((int32_t)ctx->firstInpHitFlag[0]) == 0) {");
    ASSERT_NE(align, std::string::npos);
    const std::size_t otherwise = f.find("} else {", align);
    const std::string first = f.substr(align, otherwise - align);
    EXPECT_TRUE(has(first, "ctx->inpSampCount[0] = 1;"));
    EXPECT_TRUE(has(first, "ctx->firstInpHitFlag[0] = 1;"));
    EXPECT_FALSE(has(first, "accum"));
}

// A fixed-point configuration with sums wider than 64 bits, derotating.
Config wideFixpt() {
    Config c;
    c.name = "wide fixed point";
    c.phase = 0.3;
    c.inputType = sysobj::host::registerFixptType(true, 16, 8);
    c.scale = 100;
    c.rounding = 2;
    c.overflow = 2;
    c.accumMode = 3;
    c.accumWl = 72;
    c.accumFl = 30;
    c.mappingMode = 2;
    c.mappingWl = 40;
    c.mappingFl = 20;
    return c;
}

// Within 64 bits (a 32-bit target has no 128-bit integers for wider ones).
TEST(GeneratedOqpskStructure, PortableC) {
    Config fixpt = wideFixpt();
    fixpt.accumWl = 40;
    fixpt.mappingWl = 32;
    fixpt.mappingFl = 16;
    EXPECT_EQ(emit::portabilityErrors(oqpsktest::sourceOf(fixpt)), "");
    Config multitasking = integers(-2.0);
    multitasking.inputType = 1;
    multitasking.multirate = true;
    multitasking.solverMode = 2;
    EXPECT_EQ(emit::portabilityErrors(oqpsktest::sourceOf(multitasking)), "");
}

// The simulation runs it; generated code would need a sum of 60000 bits:
// reported, not thrown out of mdlORVCG.
TEST(GeneratedOqpskStructure, AnAccumulatorTooFineForGeneratedCodeIsReported) {
    Config c = wideFixpt();
    c.accumWl = 16;
    c.accumFl = 60000;
    std::string message;
    try {
        oqpsktest::sourceOf(c);
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("comm:system:fixptCodeTooWide"), std::string::npos) << message;
    EXPECT_EQ(message.find("callbackThrew"), std::string::npos) << message;
    // The parameters that set the format, and the bits the sum needs.
    EXPECT_NE(message.find(", Parameter 10 (Accumulator word length), Parameter 11 (Accumulator fraction length), "
                           "Parameter 13 (Mapping-input word length) and Parameter 14 (Mapping-input fraction length) "
                           "give sums whose exact value needs "),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("parameter 11 is 60000"), std::string::npos) << message;
}

TEST(GeneratedOqpskStructure, ClangWithoutOptimisationAgrees) {
    auto model = oqpsktest::oqpskModel(wideFixpt(), 4);
    emit::SimParity parity(*model, "rx", emit::CompiledBlock::clangO0Command());
    emit::Difference d = parity.checkInitialization();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(4);
    EXPECT_FALSE(d.found) << d.describe();
}

}  // namespace
