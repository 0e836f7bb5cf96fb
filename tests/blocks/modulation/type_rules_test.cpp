// Data-type rules of modulators and demodulators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/type_rules.h"

namespace {

using Ids = std::vector<std::string>;
using Args = std::vector<std::string>;

// Goes in as the last argument of the three setOutputTypeFromInput calls below; just the mismatch
// case there goes on to check the text of a message.
const dspshared::systemmessagefragment::mapBlkOutputDataType kTypeRulesOutputField;

// One input, one output (and a second input when asked), types open.
struct Ports {
    BlockFixture f;
    explicit Ports(int inputs = 1) {
        // The port counts come first, because the tests then set and read types by port index.
        sysobj::bsSetNumInputPorts(f.block(), inputs);
        sysobj::bsSetNumOutputPorts(f.block(), 1);
    }
    SysObjAdaptorSFun* b() { return f.block(); }
    int inType(int port = 0) { return f.record().inputs[static_cast<std::size_t>(port)].dataType; }
    int outType() { return f.record().outputs[0].dataType; }
    // Looks at the first message alone. With no message it gives an empty list, so a comparison
    // with expected arguments fails cleanly instead of indexing an empty vector.
    Args firstArgs() { return f.record().messages.empty() ? Args{} : f.record().messages[0].message.args; }
};

// The rows pin three behaviours. Popup 2 picks the smallest unsigned type that holds the bits (4
// bits give id 3, 12 bits give id 5) unless the override replaces it. Popups 5 to 11 in the table
// give the id popup - 3, so 7 gives 4. Popups 1 and 12 leave the type open as -1.
TEST(OutputDataTypeFromPopup, TypesAndWordLengths) {
    struct Case {
        int popup;
        int bits;
        int override;
        int expectedId;
        Ids expected;
        Args args;
    };
    // A type that is too small is reported but its id is still returned. The last two arguments
    // are the available and the needed word length. A signed type needs one bit more than the
    // value: popup 5 with 8 bits asks for 9, while popup 6 holds 8 bits and is refused only at 9.
    const std::string tooSmall = "comm:system:outWrdLenTooSmallForRange";
    const Case cases[] = {
        {1, 4, 0, -1, {}, {}},
        {2, 4, 0, 3, {}, {}},
        {2, 12, 0, 5, {}, {}},
        {2, 4, 1, 0, {}, {}},
        {2, 4, 2, 1, {}, {}},
        {2, 4, 3, -1, {"dspshared:system:scaledDoublesNotSupported"}, {}},
        {3, 9, 0, 0, {}, {}},
        {4, 9, 0, 1, {}, {}},
        {5, 4, 0, 2, {}, {}},
        {5, 8, 0, 2, {tooSmall}, {"Parameter 0 (Output data type)", "8", "9"}},
        {6, 8, 0, 3, {}, {}},
        {6, 9, 0, 3, {tooSmall}, {"Parameter 0 (Output data type)", "8", "9"}},
        {7, 15, 0, 4, {}, {}},
        {7, 16, 0, 4, {tooSmall}, {"Parameter 0 (Output data type)", "16", "17"}},
        {10, 32, 0, 7, {}, {}},
        {9, 32, 0, 6, {tooSmall}, {"Parameter 0 (Output data type)", "32", "33"}},
        {11, 1, 0, 8, {}, {}},
        {5, 1, 0, 2, {}, {}},
        {12, 4, 0, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("popup " + std::to_string(c.popup) + ", bits " + std::to_string(c.bits) + ", override " +
                     std::to_string(c.override));
        // A new block for each row, so that messages of one row can't appear in the next.
        Ports p;
        p.f.settings().dataTypeOverride = c.override;
        EXPECT_EQ(getOutputDataTypeIdFromPopup(p.b(), 0, c.popup, c.bits), c.expectedId);
        EXPECT_EQ(p.f.messageIds(), c.expected);
        // Rows that expect a message without listing arguments, such as override 3, have just the
        // message id checked.
        if (!c.args.empty()) {
            EXPECT_EQ(p.firstArgs(), c.args);
        }
    }
}

// An open or built-in type comes back unchanged, and a fixed-point type is rounded up to an
// unsigned container: 3 bits give id 3, 12 bits id 5, 32 bits id 7. At 33 bits the message is
// raised and id 7 is still returned.
TEST(OutputContainerTypeId, BuiltInOrByWordLength) {
    struct Case {
        int type;
        int expected;
        Ids messages;
    };
    const Case cases[] = {
        {-1, -1, {}},
        {4, 4, {}},
        {sysobj::host::registerFixptType(false, 3, 0), 3, {}},
        {sysobj::host::registerFixptType(false, 12, 0), 5, {}},
        {sysobj::host::registerFixptType(false, 32, 0), 7, {}},
        {sysobj::host::registerFixptType(false, 33, 0), 7, {"comm:system:outFixPtLenGT32NotSupport"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Ports p;
        // The function is given the port and not the type, so the type has to be on the port
        // before the call.
        sysobj::bsSetOutputPortDataType(p.b(), 0, c.type);
        EXPECT_EQ(getOutputContainerTypeId(p.b(), 0), c.expected);
        EXPECT_EQ(p.f.messageIds(), c.messages);
    }
}

// With an open input, both inputs and the output become double (id 0). Once the input has a type,
// the call changes nothing and the output stays open at -1.
TEST(DefaultPortTypes, OnlyWhenTheInputIsOpen) {
    Ports open(2);
    setDefaultPortTypesToDouble(open.b(), 0, 0, true, 1);
    EXPECT_EQ(open.inType(0), 0);
    EXPECT_EQ(open.inType(1), 0);
    EXPECT_EQ(open.outType(), 0);

    Ports typed;
    sysobj::bsSetInputPortDataType(typed.b(), 0, 1);
    setDefaultPortTypesToDouble(typed.b(), 0, 0, false, 1);
    EXPECT_EQ(typed.outType(), -1);
}

// The fifth argument is the number of bits the output must hold and the sixth is the parameter
// index named in the message. A floating input passes its own type on; an integer input leads to a
// target integer chosen by the bits.
TEST(OutputTypeFromInput, OpenOutputFollowsTheInput) {
    Ports floating;
    sysobj::bsSetInputPortDataType(floating.b(), 0, 1);
    setOutputTypeFromInput(floating.b(), 0, 1, 0, 9, 5, kTypeRulesOutputField);
    EXPECT_EQ(floating.outType(), 1);

    Ports integer;
    sysobj::bsSetInputPortDataType(integer.b(), 0, 2);
    setOutputTypeFromInput(integer.b(), 0, 2, 0, 9, 5, kTypeRulesOutputField);
    EXPECT_EQ(integer.outType(), 5);  // 16-bit: the smallest target integer of 9 bits

    Ports mismatch;
    sysobj::bsSetInputPortDataType(mismatch.b(), 0, 2);
    // The output is fixed as double before the call, so the int8 input can't decide it and the
    // conflict is reported instead.
    sysobj::bsSetOutputPortDataType(mismatch.b(), 0, 0);
    setOutputTypeFromInput(mismatch.b(), 0, 2, 0, 1, 5, kTypeRulesOutputField);
    EXPECT_EQ(mismatch.f.messageIds(), (Ids{"comm:system:fltOutNonFltInNotSupport"}));
    EXPECT_EQ(mismatch.firstArgs(), (Args{"int8", "choose an integer output type in Parameter 5 (Output data type)"}));
}

// A floating output type is copied to the open input, whatever the minimum word length. Unsigned
// types need at least that many bits: id 3 fails for 9 bits but passes for 1, and a 12-bit
// fixed-point type passes for 9. Ids 2 and 8 are refused by kind, even with a minimum of 1. In the
// rows without a floating type the input stays open.
TEST(DemodOutputDataType, FloatUnsignedOrRefused) {
    struct Case {
        int type;
        int minWordLength;
        Ids messages;
        int input;  // input type afterwards
    };
    const Case cases[] = {
        {0, 9, {}, 0},
        {1, 9, {}, 1},
        {3, 9, {"comm:system:outWordLenTooSmall"}, -1},
        {5, 9, {}, -1},
        {3, 1, {}, -1},
        {sysobj::host::registerFixptType(false, 12, 0), 9, {}, -1},
        {2, 1, {"comm:system:outDataTypeNotFloatUIntUFixpt"}, -1},
        {8, 1, {"comm:system:outDataTypeNotFloatUIntUFixpt"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Ports p;
        sysobj::bsSetOutputPortDataType(p.b(), 0, c.type);
        checkDemodOutputDataType(p.b(), 0, c.type, 0, c.minWordLength);
        EXPECT_EQ(p.f.messageIds(), c.messages);
        EXPECT_EQ(p.inType(), c.input);
    }
}

// Parameter 1 chooses between bits, where one bit is enough, and integers, where the symbol must
// fit: 512 symbols need log2(512) = 9 bits.
TEST(MinOutputWordLength, OneBitOrTheSymbolBits) {
    Ports bits;
    bits.f.setParam(0, "512");
    bits.f.setParam(1, "1");
    EXPECT_EQ(getMinOutputWordLength(bits.b()), 1);
    Ports integers;
    integers.f.setParam(0, "512");
    integers.f.setParam(1, "2");
    EXPECT_EQ(getMinOutputWordLength(integers.b()), 9);
    Ports empty;
    // The empty symbol count is tried with simMode 1, where the result falls back to 1 instead of
    // a logarithm of nothing.
    empty.f.settings().simMode = 1;
    empty.f.setParam(0, "[]");
    empty.f.setParam(1, "2");
    EXPECT_EQ(getMinOutputWordLength(empty.b()), 1);
}

// The same override of 1 is set for both calls. With the first flag true it wins and gives double
// (id 0); with the flag false the 8 bits decide and give id 3.
TEST(IntOrOverrideDataTypeId, OverrideOnlyWhenHonoured) {
    Ports p;
    p.f.settings().dataTypeOverride = 1;
    EXPECT_EQ(getIntOrOverrideDataTypeId(p.b(), 8, true, true), 0);
    EXPECT_EQ(getIntOrOverrideDataTypeId(p.b(), 8, false, true), 3);
}

}  // namespace
