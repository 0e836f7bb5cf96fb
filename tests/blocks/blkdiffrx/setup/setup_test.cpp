// Sizing, dialog checks, type and dimension propagation, work widths and
// their failure paths, through the exported callbacks one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "dpsk_demod_harness.h"
#include "hostutil/FaultInjection.h"

namespace {

using Ids = std::vector<std::string>;
using hostutil::faults::Service;

// Registration, then a double input of four elements, ready for
// mdlSetWorkWidths.
struct Propagated {
    // Left accessible so that tests can go on with the same block after construction.
    DpskDemodBlock b;
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor. A failed step is therefore reported, but construction goes on.
    explicit Propagated(const DpskDemodParams& params = {}, int inputType = 0) : b(params) {
        EXPECT_EQ(b.registerAndCheck(), "");
        // Propagation opens after registration and the dialog checks, and before the first
        // proposal; the other tests in this file keep the same order.
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputType(0, inputType), "");
        EXPECT_EQ(b.proposeInputDims(0, {4, 1}), "");
    }
};

TEST(Sizing, PortsParametersAndOptions) {
    DpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.record().declaredParamCount, 6);
    // None of the dialog parameters may change while the simulation runs.
    for (int t : b.record().tunable) EXPECT_EQ(t, 0);
    // Pins the whole option word, so adding or dropping a single option shows up here.
    EXPECT_EQ(b.record().options, 0x21281022u);
    // Complex in, real out. Both data types stay at -1, unresolved, because the default popup
    // takes the output type from the input.
    EXPECT_EQ(b.input(0).complexity, 1);
    EXPECT_EQ(b.output(0).complexity, 0);
    EXPECT_EQ(b.input(0).dataType, -1);
    EXPECT_EQ(b.output(0).dataType, -1);
    EXPECT_EQ(b.record().userData, nullptr);
    EXPECT_TRUE(b.record().orvcg);
    EXPECT_EQ(b.record().simStateCompliance, 1);
}

TEST(Checks, DialogRefusalsInOrder) {
    struct Row {
        DpskDemodParams params;
        std::string expected;
    };
    // Each row changes the defaults just enough to reach one check. M = 6 is accepted with integer
    // output and binary mapping, and refused as soon as bits or Gray are chosen, since both need a
    // power of two.
    const Row rows[] = {
        {DpskDemodParams().set(1, "3"), "velshared:system:popupParamInvalid"},
        {DpskDemodParams().set(5, "11"), "velshared:system:popupParamInvalid"},   // boolean only for bits
        {DpskDemodParams().set(1, "1").set(5, "11"), ""},
        {DpskDemodParams().set(2, "3"), "velshared:system:popupParamInvalid"},
        {DpskDemodParams().set(0, "6").set(1, "1"), "comm:system:bitOutMNotPow2"},
        {DpskDemodParams().set(0, "6").set(2, "2"), "comm:system:grayMNotPow2"},
        {DpskDemodParams().set(0, "6"), ""},
        {DpskDemodParams().set(0, "1"), "comm:system:maryWrongTypeOrVal"},
        {DpskDemodParams().set(0, "2147483647"), "comm:system:maryTooLarge"},
        {DpskDemodParams().set(4, "[0 1]"), "velshared:system:paramCheckFailed"},
        {DpskDemodParams().set(0, "512").set(5, "5"), "comm:system:outWrdLenTooSmallForRange"},
        {DpskDemodParams().set(0, "512").set(5, "6"), "comm:system:outWrdLenTooSmallForRange"},
    };
    for (const Row& r : rows) {
        // Parameter 3 is left out of the trace because no row changes it.
        SCOPED_TRACE(r.params.p[0] + " " + r.params.p[1] + " " + r.params.p[2] + " " + r.params.p[4] + " " +
                     r.params.p[5]);
        DpskDemodBlock b(r.params);
        const std::string id = b.registerAndCheck();
        EXPECT_EQ(id, r.expected);
        if (r.expected == "comm:system:outWrdLenTooSmallForRange") {
            // 9 bits per index: int8 (popup 5) needs a sign bit more, uint8 (6) does not.
            const std::string needed = r.params.p[5] == "5" ? "10" : "9";
            // The arguments name the parameter, then the word length on offer, then the length
            // needed.
            EXPECT_EQ(b.firstErrorArgs(), (std::vector<std::string>{"Parameter 5 (Output data type)", "8", needed}));
        }
    }
}

TEST(Propagation, DataTypesFromEitherSide) {
    // Wider than the 32 bits the block can write, but a valid type to the host, so it gets past
    // propagation.
    const int ufix40 = sysobj::host::registerFixptType(false, 40, 0);
    {
        SCOPED_TRACE("non-floating input, type left set");
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputType(0, 2), "dspshared:system:inDataTypeNotFloat");
        // The refused type still stands on the port: the callback sets it before it reports the
        // error.
        EXPECT_EQ(b.input(0).dataType, 2);
    }
    {
        SCOPED_TRACE("a single output types the input single");
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // With the default popup the types are linked both ways, so a floating output proposed
        // first fixes the input. The next block checks the opposite direction.
        EXPECT_EQ(b.proposeOutputType(0, 1), "");
        EXPECT_EQ(b.input(0).dataType, 1);
    }
    {
        SCOPED_TRACE("an open output follows a single input");
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputType(0, 1), "");
        EXPECT_EQ(b.output(0).dataType, 1);
    }
    {
        SCOPED_TRACE("uint8 proposed for M = 512 integers");
        DpskDemodBlock b(DpskDemodParams().set(0, "512"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // Indices up to 511 need 9 bits and uint8 has 8. The id differs from the one the dialog
        // check reports, because here the type comes from a neighbour and not from the popup.
        EXPECT_EQ(b.proposeOutputType(0, 3), "comm:system:outWordLenTooSmall");
    }
    {
        SCOPED_TRACE("fixed point longer than 32 bits refused at start");
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // The type is accepted here and the work widths are set without an error; the refusal
        // comes from mdlStart. All the steps before it must therefore pass, including allocate,
        // which supplies the buffers.
        ASSERT_EQ(b.proposeOutputType(0, ufix40), "");
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        EXPECT_EQ(b.call("mdlStart"), "comm:system:outFixPtLenGT32NotSupport");
        // A refused start must leave no state behind on the block.
        EXPECT_EQ(b.record().userData, nullptr);
    }
    {
        SCOPED_TRACE("default types");
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // With no proposal from either side, both ports fall back to double.
        EXPECT_EQ(b.setDefaultTypes(), "");
        EXPECT_EQ(b.input(0).dataType, 0);
        EXPECT_EQ(b.output(0).dataType, 0);
    }
}

TEST(Propagation, DataTypeOverride) {
    struct Row {
        int flag;
        int expectedType;
        std::string error;
    };
    // Flag 2 forces single although the dialog's popup 3 asks for double, and flag 1 gives double.
    // Flag 3, scaled doubles, is refused and the output type stays unresolved at -1; that row uses
    // popup 2, which does not name a floating type.
    const Row rows[] = {{2, 1, ""}, {1, 0, ""}, {3, -1, "dspshared:system:scaledDoublesNotSupported"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        DpskDemodBlock b(DpskDemodParams().set(5, r.flag == 3 ? "2" : "3"));
        // The override has to be in place before registration, where the output type is already
        // decided.
        b.settings().dataTypeOverride = r.flag;
        EXPECT_EQ(b.registerAndCheck(), r.error);
        EXPECT_EQ(b.output(0).dataType, r.expectedType);
    }
}

TEST(Propagation, Dimensions) {
    {
        DpskDemodBlock b(DpskDemodParams().set(0, "8").set(1, "1"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputDims(0, {5}), "");
        // Five samples of three bits make 15, and an input without orientation gives an output
        // without orientation.
        EXPECT_EQ(b.output(0).dims, (std::vector<int>{15}));
    }
    {
        DpskDemodBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // Two columns would mean two channels, and the block takes a single one.
        EXPECT_EQ(b.proposeInputDims(0, {4, 2}), "comm:system:inputNot1D2DColVec");
    }
    {
        DpskDemodBlock b(DpskDemodParams().set(0, "8").set(1, "1"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // Ten bits are not a whole number of three-bit words, so no input length could produce
        // this output.
        EXPECT_EQ(b.proposeOutputDims(0, {10, 1}), "comm:system:bitOutVecOutWrongLen");
    }
    {
        DpskDemodBlock b(DpskDemodParams().set(0, "8").set(1, "1"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // The default is one sample as a 1 by 1 column, which gives a column of three bits for M =
        // 8.
        EXPECT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.input(0).dims, (std::vector<int>{1, 1}));
        EXPECT_EQ(b.output(0).dims, (std::vector<int>{3, 1}));
    }
}

TEST(WorkWidths, VectorsAndParametersInTheInputType) {
    // Double and single inputs must each give work vectors and parameters of their own type.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Propagated p(DpskDemodParams().set(0, "8"), type);
        ASSERT_EQ(p.b.setWorkWidths(), "");
        // The count is asserted before indexing, so a missing vector ends the test instead of
        // reading past the end.
        ASSERT_EQ(p.b.record().dworks.size(), 2u);
        EXPECT_EQ(p.b.dwork(0).name, "phDiff");
        // M + 1 entries, so 9 for M = 8.
        EXPECT_EQ(p.b.dwork(0).width, 9);
        EXPECT_EQ(p.b.dwork(0).complexity, 0);
        EXPECT_EQ(p.b.dwork(0).dataType, type);
        EXPECT_EQ(p.b.dwork(1).name, "prevSymbol");
        EXPECT_EQ(p.b.dwork(1).width, 1);
        // The previous symbol is one complex element, which is why tests that read its values see
        // two numbers.
        EXPECT_EQ(p.b.dwork(1).complexity, 1);
        EXPECT_EQ(p.b.dwork(1).usage, 1);
        ASSERT_EQ(p.b.record().rtps.size(), 2u);
        EXPECT_EQ(p.b.record().rtps[0].name, "modDemap");
        // One table entry for each of the M phases, as a column.
        EXPECT_EQ(p.b.record().rtps[0].dims, (std::vector<int>{8, 1}));
        EXPECT_EQ(p.b.record().rtps[0].dataType, type);
        EXPECT_EQ(p.b.record().rtps[1].name, "inPh");
        EXPECT_EQ(p.b.record().rtps[1].dims, (std::vector<int>{1, 1}));
        EXPECT_TRUE(p.b.record().multipleExecInstances);
    }
}

// The scratch table is freed on every path: the leak checker of the
// sanitizer build fails the test otherwise.
TEST(WorkWidths, RefusedParameterOrMemoryFreesTheTable) {
    struct Row {
        Service service;
        int call;
        std::string expected;
    };
    // The number picks which call to the service fails. The two parameter rows stop at different
    // points, so cleanup is exercised both before and after the first registration has succeeded.
    const Row rows[] = {
        {Service::runTimeParam, 1, "host:system:rtpRefused"},  // "inPh"
        {Service::runTimeParam, 2, "host:system:rtpRefused"},  // "modDemap"
        {Service::blockMemory, 1, "comm:system:maryMemoryTooLarge"},  // the table M sizes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        hostutil::faults::FaultScope scope;
        Propagated p;
        // The fault is armed after propagation has finished, so setWorkWidths is the first
        // callback that can meet it.
        hostutil::faults::failCall(r.service, static_cast<std::uint64_t>(r.call));
        EXPECT_EQ(p.b.setWorkWidths(), r.expected);
        // Confirms that the failure was really injected, once, and that the error did not come
        // from some other path.
        EXPECT_EQ(hostutil::faults::failuresInjected(r.service), 1u);
    }
}

TEST(Terminate, BeforeStartLeavesNoUserData) {
    DpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    // Without mdlStart there is no state to free, and terminate has to accept that without an
    // error.
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

}  // namespace
