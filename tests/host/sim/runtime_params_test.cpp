// Run-time parameters: converted from dialog values, refreshed on a tuned
// value in place, a size change refused.
#include <gtest/gtest.h>

#include <cmath>

#include "callbackbridge/host_services.h"
#include "libyx/literal.h"
#include "sim_test_util.h"

using namespace simtest;

namespace {

std::vector<double> published(sim::ArrayPtr value, int type, int cplx = -1) {
    sim::Model m;
    std::vector<sim::ArrayPtr> p;
    p.push_back(std::move(value));
    p.push_back(num(type));
    p.push_back(num(cplx));
    sim::Block& b = m.addBlock("r", "fxrtp", std::move(p));
    m.initialize();
    EXPECT_EQ(b.runTimeParam(0)->dataTypeId, type);
    EXPECT_STREQ(b.runTimeParam(0)->name, "Value");
    return b.runTimeParamValues(0);
}

}  // namespace

TEST(RuntimeParams, ConvertedToTheRegisteredType) {
    EXPECT_EQ(published(column({0, 2.5, -1, NAN}), 8), (std::vector<double>{0, 1, 1, 1}));
    EXPECT_EQ(published(column({2.5, -2.5, 127.6, -200, 1.49}), 2), (std::vector<double>{3, -3, 127, -128, 1}));
    EXPECT_EQ(published(column({-1, 255.5, 0.5}), 3), (std::vector<double>{0, 255, 1}));
    EXPECT_EQ(published(column({2147483647.6, -3e9}), 6), (std::vector<double>{2147483647, -2147483648.0}));
    const int sfix8En2 = sysobj::host::registerFixptType(true, 8, 2);
    EXPECT_EQ(published(column({0.3, 100, -0.125}), sfix8En2), (std::vector<double>{0.25, 31.75, -0.25}));
    // complexity 1 adds zero imaginary parts (interleaved)
    EXPECT_EQ(published(column({1.5, -2}), 0, 1), (std::vector<double>{1.5, 0, -2, 0}));
}

// A dialog value written in another numeric class, or logical, reaches the
// block as the double array of its values (same shape, imaginary parts
// kept), at the start and when tuned; sparse and text reach it as written.
TEST(RuntimeParams, NumbersOfEveryClassReachTheBlockAsDouble) {
    const auto fxrtpOf = [](sim::Model& model, std::initializer_list<const char*> literals) -> sim::Block& {
        std::vector<sim::ArrayPtr> values;
        for (const char* text : literals) values.emplace_back(yx::parseLiteral(text));
        return model.addBlock("r", "fxrtp", std::move(values));
    };
    sim::Model m;
    sim::Block& b = fxrtpOf(m, {"int16([300; -2])", "uint8(6)", "false"});
    for (const yxArray_tag* handed : b.record()->params) {
        EXPECT_TRUE(yxIsDouble(handed) && !yxIsSparse(handed));
    }
    EXPECT_EQ(yxGetM(b.record()->params[0]), 2u);
    EXPECT_EQ(yxGetScalar(b.record()->params[1]), 6.0);
    m.run(1);
    EXPECT_EQ(b.runTimeParamValues(0), (std::vector<double>{300, -2}));
    m.tuneParameter("r", 0, sim::ArrayPtr(yx::parseLiteral("single([0.5; -1.5])")));
    EXPECT_TRUE(yxIsDouble(b.record()->params[0]));
    EXPECT_EQ(b.runTimeParamValues(0), (std::vector<double>{1, -2}));  // int32, halves away from zero

    sim::Model other;
    sim::Block& k = fxrtpOf(other, {"int8([1+2i 3])", "sparse([1 0])", "'ab'"});
    const yxArray_tag* complex = k.record()->params[0];
    ASSERT_TRUE(yxIsDouble(complex) && yxIsComplex(complex));
    EXPECT_EQ(yxGetN(complex), 2u);
    EXPECT_EQ(yxGetImagElementAsDouble(complex, 0), 2.0);
    EXPECT_TRUE(yxIsSparse(k.record()->params[1]));
    EXPECT_TRUE(yxIsChar(k.record()->params[2]));

    // The ends of the 64-bit classes: the double nearest the class's value.
    sim::Model ends;
    sim::Block& e = fxrtpOf(ends, {"[int64(9223372036854775807) int64(-1e30)]", "uint64(18446744073709551615)",
                                   "uint64(int64(9223372036854775807))"});
    EXPECT_EQ(yxGetRealElementAsDouble(e.record()->params[0], 0), 9223372036854775808.0);
    EXPECT_EQ(yxGetRealElementAsDouble(e.record()->params[0], 1), -9223372036854775808.0);
    EXPECT_EQ(yxGetScalar(e.record()->params[1]), 18446744073709551616.0);
    EXPECT_EQ(yxGetScalar(e.record()->params[2]), 9223372036854775808.0);
}

// A dialog value that cannot make a run-time parameter: the host names the
// dialog parameter by its number and the run-time parameter by its name, and
// says what the value is.
TEST(RuntimeParams, AValueThatIsNotNumericIsNamed) {
    sim::Model m;
    std::vector<sim::ArrayPtr> p;
    p.push_back(sim::ArrayPtr(yxCreateString("ab")));
    p.push_back(num(0));
    p.push_back(num(0));
    m.addBlock("r", "fxrtp", std::move(p));
    try {
        m.initialize();
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:rtpSourceNotNumeric");
        EXPECT_EQ(e.text(),
                  "Dialog parameter 0 must be a full numeric or logical array: the block makes run-time parameter "
                  "'Value' of it.");
        EXPECT_EQ(e.detail(), "parameter 0 is text");
    }
}

TEST(RuntimeParams, RefreshedInPlaceOnATunedValue) {
    sim::Model m;
    std::vector<sim::ArrayPtr> p;
    p.push_back(column({1.4, 2.6}));
    p.push_back(num(6));
    p.push_back(num(0));
    sim::Block& b = m.addBlock("r", "fxrtp", std::move(p));
    m.run(1);
    const void* data = b.runTimeParam(0)->data;
    m.tuneParameter("r", 0, column({-7.5, 9}));
    EXPECT_EQ(b.runTimeParam(0)->data, data);
    EXPECT_EQ(b.runTimeParamValues(0), (std::vector<double>{-8, 9}));
    // Parameters are named by their number from 0, as the block pages number them.
    const struct {
        int index;
        const char* message;
    } refusals[] = {
        {1, "dialog parameter 1 of block 'r' is not tunable"},
        {3, "block 'r' has no dialog parameter 3 (it has parameters 0 to 2)"},
        {-1, "block 'r' has no dialog parameter -1 (it has parameters 0 to 2)"},
    };
    for (const auto& r : refusals) {
        try {
            m.tuneParameter("r", r.index, num(2));
            ADD_FAILURE() << r.index;
        } catch (const sim::ModelError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
    try {
        m.tuneParameter("r", 0, column({1, 2, 3}));
        FAIL();
    } catch (const sim::ParameterRefused& e) {
        EXPECT_EQ(e.id(), "host:system:tunableSizeChanged");
        EXPECT_EQ(e.callback(), "mdlProcessParameters");
    }
    // refused: the dialog keeps its old value and the run goes on
    EXPECT_EQ(yxGetNumberOfElements(b.record()->params[0]), 2u);
    EXPECT_EQ(b.runTimeParamValues(0), (std::vector<double>{-8, 9}));
    EXPECT_EQ(b.terminateCount(), 0);
    EXPECT_TRUE(m.step());
    m.terminate();
    EXPECT_EQ(b.terminateCount(), 1);
}

TEST(RuntimeParams, TunedGainReachesTheOutputs) {
    sim::Model m;
    m.addSource("src", ramp(8, 2));
    m.addBlock("g", "fxscale", params(2));
    m.addSink("out");
    m.connect("src", 0, "g", 0);
    m.connect("g", 0, "out", 0);
    m.step();
    m.tuneParameter("g", 0, num(-3));
    m.step();
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{2, 4, -9, -12}));
    try {
        m.tuneParameter("g", 0, column({1, 2}));  // its check refuses a non-scalar gain
        FAIL();
    } catch (const sim::ParameterRefused& e) {
        EXPECT_EQ(e.id(), "fixture::gainNotScalar");
        EXPECT_EQ(e.callback(), "mdlCheckParameters");
    }
    // the refused value never reaches the block: the next steps use -3
    m.run(2);
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{2, 4, -9, -12, -15, -18, -21, -24}));
    m.tuneParameter("g", 0, num(0.5));  // and a later value is taken again
    m.step();
    EXPECT_EQ(m.block("out").sinkData().re.back(), 0.0);  // the source has run out
    EXPECT_EQ(m.block("g").record()->messages.back().message.id, "fixture::gainNotScalar");
}
