// Port propagation: dimensions, frame data, dimensions mode and data types.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "psk_harness.h"

namespace {

using Dims = std::vector<int>;

// Brings a block to the point where ports can be proposed, and returns the same object so that
// calls can be chained. It uses EXPECT because the ASSERT macros do not compile in a function that
// returns a value.
PskBlock& ready(PskBlock& b) {
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    return b;
}

// M stays at its default of 8, so each symbol gives 3 bits.
const PskParams kBits8 = PskParams().set(1, "1");
// Taking the variance from a port gives the block a second input, which the type tests read as
// input(1).
const PskParams kSoftFromPort = PskParams().set(1, "1").set(6, "2").set(7, "2");

// Each scope builds a new block, because dimensions set by one proposal would stay on the ports
// for the next.
TEST(PskPortDims, ShapesFollowTheSharedRules) {
    {
        PskBlock b(kBits8);
        EXPECT_EQ(ready(b).proposeInputDims(0, {5, 1}), "");
        EXPECT_EQ(b.output(0).dims, (Dims{15, 1}));
    }
    {
        PskBlock b(kBits8);
        // 16 is not a multiple of the 3 bits per symbol, so no whole number of input samples could
        // produce it.
        EXPECT_EQ(ready(b).proposeOutputDims(0, {16, 1}), "comm:system:bitOutVecOutWrongLen");
    }
    {
        PskBlock b(kBits8);
        EXPECT_EQ(ready(b).proposeOutputDims(0, {12}), "");
        // Propagation also runs backwards: 12 bits at 3 per symbol need 4 samples, and a
        // one-dimensional output gives a one-dimensional input.
        EXPECT_EQ(b.input(0).dims, (Dims{4}));
    }
    {
        PskBlock b;  // integers
        EXPECT_EQ(ready(b).proposeInputDims(0, {5, 2}), "comm:system:inputNot1D2DColVec");
    }
    {
        // M = 16 gives 4 values per symbol, so 3 samples become 12 outputs.
        PskBlock b(PskParams(kSoftFromPort).set(0, "16"));
        EXPECT_EQ(ready(b).proposeInputDims(0, {3, 1}), "");
        EXPECT_EQ(b.output(0).dims, (Dims{12, 1}));  // LLRs: k per sample as hard bits
    }
}

TEST(PskPortDims, Defaults) {
    PskBlock b(kBits8);
    EXPECT_EQ(ready(b).setDefaultDims(), "");
    EXPECT_EQ(b.input(0).dims, (Dims{1, 1}));
    EXPECT_EQ(b.output(0).dims, (Dims{3, 1}));
}

TEST(PskPortDims, FrameDataAndDimensionsModeFollowInputZero) {
    PskBlock b;
    ready(b);
    EXPECT_EQ(b.proposeFrame(0, 1), "");
    EXPECT_EQ(b.output(0).frame, 1);
    EXPECT_EQ(b.proposeDimsMode(0, VARIABLE_DIMS_MODE), "");
    EXPECT_EQ(b.output(0).dimsMode, VARIABLE_DIMS_MODE);
}

// The expected types are compared after refused proposals too. A type of -1 means that the port is
// still untyped, while a refused type can remain on the port that was proposed.
struct TypeCase {
    const char* what;
    PskParams params;
    std::function<std::string(PskBlock&)> propose;
    std::string error;
    int input0;  // expected types afterwards (-2: not compared)
    int output;
    int input1;
};

void runTypeCases(const std::vector<TypeCase>& cases) {
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PskBlock b(c.params);
        ready(b);
        EXPECT_EQ(c.propose(b), c.error);
        if (c.input0 != -2) {
            EXPECT_EQ(b.input(0).dataType, c.input0);
        }
        if (c.output != -2) {
            EXPECT_EQ(b.output(0).dataType, c.output);
        }
        // Only rows with the variance port may name a type here, since the other blocks are set up
        // without a second input.
        if (c.input1 != -2) {
            EXPECT_EQ(b.input(1).dataType, c.input1);
        }
    }
}

// Captures the type by value, so the returned function stays valid while it waits in the case
// table.
auto in(int type) {
    return [type](PskBlock& b) { return b.proposeInputType(0, type); };
}
auto out(int type) {
    return [type](PskBlock& b) { return b.proposeOutputType(0, type); };
}

// A signed fixed-point input is taken for M = 2 and M = 8 but refused for M = 16, and it gives a
// uint8 output, type 3, for integers and bits alike. A floating-point input passes its type on to
// the output and, where there is one, to the variance port.
TEST(PskPortTypes, InputProposals) {
    runTypeCases({
        {"M 16, int16 input", PskParams().set(0, "16").set(2, "1"), in(4), "comm:system:sgnFixptInNotSupportMary", 4,
         -2, -2},
        {"M 16, double input", PskParams().set(0, "16").set(2, "1"), in(0), "", 0, 0, -2},
        {"M 8, int8 input, integers", PskParams(), in(2), "", 2, 3, -2},
        {"M 8, int32 input, bits", kBits8, in(6), "", 6, 3, -2},
        {"M 2, int16 input", PskParams().set(0, "2"), in(4), "", 4, 3, -2},
        {"single input, soft from port", kSoftFromPort, in(1), "", 1, 1, 1},
        {"double input, soft from dialog", PskParams(kSoftFromPort).set(7, "1"), in(0), "", 0, 0, -2},
        // The velshared rule refuses the integer type before the block's own
        // soft-decision message is reached.
        {"int16 input, soft", kSoftFromPort, in(4), "velshared:system:onlyDoubleOrSingleSupported", 4, -2, -2},
        {"uint8 input outside the mask", PskParams(), in(3), "velshared:system:dataTypeNotSupported", 3, -1, -2},
        {"int8 input, dialog double output", PskParams().set(5, "3"), in(2), "comm:system:fltOutNonFltInNotSupport",
         2, 0, -2},
    });
}

// With integer output the type must hold M - 1. For M = 512 that is 511, which needs 9 bits, so
// uint8 is refused and uint16 taken. Bits are only 0 or 1, so uint8 is enough for them at the same
// M. An unsigned output leaves the input untyped, while a floating-point one sets the input as
// well.
TEST(PskPortTypes, OutputProposals) {
    // The id is assigned at run time, so the type must be registered before the table that uses it
    // is built.
    const int ufix12 = sysobj::host::registerFixptType(false, 12, 0);
    runTypeCases({
        {"M 512 integers into uint8", PskParams().set(0, "512"), out(3), "comm:system:outWordLenTooSmall", -1, 3, -2},
        {"M 512 integers into uint16", PskParams().set(0, "512"), out(5), "", -1, 5, -2},
        {"M 512 bits into uint8", PskParams().set(0, "512").set(1, "1"), out(3), "", -1, 3, -2},
        {"M 256 integers into ufix12", PskParams().set(0, "256"), out(ufix12), "", -1, ufix12, -2},
        {"int8 output", PskParams(), out(2), "comm:system:outDataTypeNotFloatUIntUFixpt", -1, 2, -2},
        {"double output pulls the input", PskParams(), out(0), "", 0, 0, -2},
        {"single output, soft from port", kSoftFromPort, out(1), "", 1, 1, 1},
    });
}

TEST(PskPortTypes, DefaultsAreDouble) {
    PskBlock soft(kSoftFromPort);
    ready(soft);
    EXPECT_EQ(soft.setDefaultTypes(), "");
    EXPECT_EQ(soft.input(0).dataType, 0);
    EXPECT_EQ(soft.input(1).dataType, 0);
    EXPECT_EQ(soft.output(0).dataType, 0);

    // Defaults fill only what is still open. The int8 input has already made the output uint8, and
    // setDefaultTypes must not replace that with double.
    PskBlock typed;
    ready(typed);
    EXPECT_EQ(typed.proposeInputType(0, 2), "");
    EXPECT_EQ(typed.setDefaultTypes(), "");
    EXPECT_EQ(typed.output(0).dataType, 3);
}

}  // namespace
