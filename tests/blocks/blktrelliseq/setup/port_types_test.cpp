// Data-type propagation: one floating-point type for the received signal,
// the channel input and the output; a double or boolean reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mlse_harness.h"

namespace {

// An undecided port really holds -1, so kOpen is compared like any other type. kNotCompared is a
// mark for the table only, used where the block has no input 1.
constexpr int kOpen = -1;
constexpr int kNotCompared = -2;

// The expected types are those left after the proposal, failed or not. A refused type stays on the
// port it was proposed to: after int8 on input 0 that port holds 2 while the output is still open.
struct TypeCase {
    const char* what;
    MlseParams params;
    std::function<std::string(MlseBlock&)> propose;
    std::string error;
    int input0;
    int output;
    int input1;
};

// Captured by value, because the returned function runs after these parameters are gone.
auto in(int port, int type) {
    return [port, type](MlseBlock& b) { return b.proposeInputType(port, type); };
}
auto out(int type) {
    return [type](MlseBlock& b) { return b.proposeOutputType(0, type); };
}
// The output already decided (by the driven block) before input 0 arrives.
auto inAfterOutput(int outputType, int port, int type) {
    // The type is written straight into the record, not proposed, so the output callback does not
    // run and the inputs stay open until the proposal under test.
    return [=](MlseBlock& b) {
        b.record().outputs[0].dataType = outputType;
        return b.proposeInputType(port, type);
    };
}
auto outAfterInput(int port, int inputType, int type) {
    // The counterpart for an input decided first; again no callback runs for the type written
    // here.
    return [=](MlseBlock& b) {
        b.record().inputs[static_cast<std::size_t>(port)].dataType = inputType;
        return b.proposeOutputType(0, type);
    };
}

const MlseParams kDialog = MlseParams();
const MlseParams kPort = MlseParams().set(0, "1");
// Mode 1 is needed as well as the switch, since in mode 2 a reset that is asked for adds no port.
// The reset is input 1 here and input 2 in kPortReset, where the channel comes before it.
const MlseParams kReset = MlseParams().set(6, "1").set(12, "1");
const MlseParams kPortReset = MlseParams(kPort).set(6, "1").set(12, "1");

// In the last row the output proposal has already given the open data input type 0 by the time the
// single channel is found to differ, so input 0 is expected as double despite the error.
TEST(MlsePortTypes, Proposals) {
    const TypeCase cases[] = {
        {"single data input types the rest", kPort, in(0, 1), "", 1, 1, 1},
        {"double data input, dialog channel", kDialog, in(0, 0), "", 0, 0, kNotCompared},
        {"int8 data input", kDialog, in(0, 2), "dspshared:system:inDataTypeNotFloat", 2, kOpen, kNotCompared},
        {"boolean data input", kDialog, in(0, 8), "dspshared:system:inDataTypeNotFloat", 8, kOpen, kNotCompared},
        {"single data input, double output", kDialog, inAfterOutput(0, 0, 1), "comm:system:dataInOutTypesDiffer", 1,
         0, kNotCompared},
        {"single channel types output and data", kPort, in(1, 1), "", 1, 1, 1},
        {"int16 channel", kPort, in(1, 4), "dspshared:system:inDataTypeNotFloat", kOpen, kOpen, 4},
        {"single channel, double output", kPort, inAfterOutput(0, 1, 1), "comm:system:inChanOutTypesDiffer", kOpen, 0,
         1},
        {"double reset", kReset, in(1, 0), "", kOpen, kOpen, 0},
        {"boolean reset", kReset, in(1, 8), "", kOpen, kOpen, 8},
        {"single reset", kReset, in(1, 1), "dspshared:system:inDataTypeNotDblBool", kOpen, kOpen, 1},
        {"single reset after a port channel", kPortReset, in(2, 1), "dspshared:system:inDataTypeNotDblBool", kOpen,
         kOpen, kOpen},
        {"single output types the open inputs", kPort, out(1), "", 1, 1, 1},
        {"double output, dialog channel", kDialog, out(0), "", 0, 0, kNotCompared},
        {"int32 output", kDialog, out(6), "dspshared:system:outDataTypeNotFloat", kOpen, 6, kNotCompared},
        {"double output, single data", kPort, outAfterInput(0, 1, 0), "comm:system:dataInOutTypesDiffer", 1, 0, kOpen},
        {"double output, single channel", kPort, outAfterInput(1, 1, 0), "comm:system:inChanOutTypesDiffer", 0, 0, 1},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(c.propose(b), c.error);
        EXPECT_EQ(b.input(0).dataType, c.input0);
        EXPECT_EQ(b.output(0).dataType, c.output);
        // Rows with a dialog channel and no reset have only input 0, so there is no second port to
        // read.
        if (c.input1 != kNotCompared) {
            EXPECT_EQ(b.input(1).dataType, c.input1);
        }
    }
}

// The reset is made boolean beforehand, and its 8 must survive: the defaults fill only the ports
// that are still at -1.
TEST(MlsePortTypes, DefaultsMakeEveryOpenPortDouble) {
    MlseBlock b(kPortReset);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputType(2, 8), "");
    EXPECT_EQ(b.setDefaultTypes(), "");
    EXPECT_EQ(b.input(0).dataType, 0);
    EXPECT_EQ(b.input(1).dataType, 0);
    EXPECT_EQ(b.input(2).dataType, 8);
    EXPECT_EQ(b.output(0).dataType, 0);
}

}  // namespace
