// Data-type ids from attributes, lengths, override and supported-type masks.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "numformat/HardwareTypes.h"
#include "test_block.h"
#include "velshared/datatypes.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

// Checks how fixed-point attributes turn into data-type ids and how ids turn back into word
// length, fraction length and signedness. It also covers what depends on ids or block settings:
// the data-type override, the hardware word sizes, the supported-type masks and the default types
// of open ports. Ids 0 to 8 are built in, while other formats get ids from 9 up, which must be
// obtained from the attributes before they can be used. An id obtained through one block is also
// read through another. Tests that expect an error take a fresh block, so that the record they
// look at is their own.
TEST(DataTypeIds, IntegerAttributesMapToBuiltInIds) {
    TestBlock b;
    struct Row {
        int isSigned, wl, fl, id;
    } rows[] = {{1, 8, 0, 2}, {0, 8, 0, 3}, {1, 16, 0, 4}, {0, 16, 0, 5}, {1, 32, 0, 6}, {0, 32, 0, 7}};
    for (const Row& r : rows) EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(b, r.isSigned, r.wl, r.fl, 2), r.id);
    // The two formats differ only in fraction length and must still get different ids; asking
    // again for 16 bits with 15 returns the first id.
    const int a = dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 15, 2);
    const int c = dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 14, 2);
    EXPECT_GE(a, 9);
    EXPECT_NE(a, c);
    EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 15, 2), a);  // same attributes, same id
    EXPECT_GE(dspGetFixPtDataTypeIDFromAttribs(b, 0, 8, 1, 2), 9);   // not an integer: fixed point
    EXPECT_GE(dspGetFixPtDataTypeIDFromAttribs(b, 1, 24, 0, 2), 9);
    fxpBlockProperties props;
    // The properties must hold the block before they are passed on; the local variant must then
    // find the same id for the same attributes.
    dspFxpBlockProp_SetSFunOrZab(&props, b);
    EXPECT_EQ(props.getBlock(), b.get());
    EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribsLocal(b, 1, 16u, 15, props, 0, 5), a);
    EXPECT_TRUE(b.log().empty());

    // Zero, a negative length and 129 bits are refused: the id is -1 and the error is recorded.
    for (int wl : {0, -3, 129}) {
        TestBlock e;
        EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(e, 1, wl, 0, 2), -1);
        EXPECT_EQ(e.lastId(), "velshared:system:fixptWordLengthInvalid");
    }
}

// Ids that name no type, such as -1 and 100000, read as 0 for all three attributes instead of
// failing.
TEST(DataTypeIds, LengthsAndSignednessOfEveryKind) {
    TestBlock b;
    // A fraction length of -2 means steps of 4, so these 5 unsigned bits reach 31 * 4 = 124. It
    // shows that negative fraction lengths survive the round trip.
    const int u5 = dspGetFixPtDataTypeIDFromAttribs(b, 0, 5, -2, 2);
    struct Row {
        int id, wl, fl, sgn;
    } rows[] = {{0, 64, 0, 1}, {1, 32, 0, 1}, {2, 8, 0, 1},  {3, 8, 0, 0},  {4, 16, 0, 1}, {5, 16, 0, 0},
                {6, 32, 0, 1}, {7, 32, 0, 0}, {8, 1, 0, 0},  {u5, 5, -2, 0}, {-1, 0, 0, 0}, {100000, 0, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(dspGetDataTypeWordLength(b, r.id), r.wl) << r.id;
        EXPECT_EQ(dspGetDataTypeFracLength(b, r.id), r.fl) << r.id;
        EXPECT_EQ(dspGetDataTypeSignedStatus(b, r.id), r.sgn) << r.id;
    }
    sysobj::bsSetNumInputPorts(b, 1);
    sysobj::bsSetNumOutputPorts(b, 1);
    sysobj::bsSetInputPortDataType(b, 0, u5);
    // The output type is given by attributes and the input type by id; the port getters below must
    // read both back the same way.
    EXPECT_TRUE(dspSetOutputPortFixpt(b, 0, 20, 18, 1, 2, 0));
    EXPECT_EQ(dspGetInputPortWordLength(b, 0), 5);
    EXPECT_EQ(dspGetInputPortFracLength(b, 0), -2);
    EXPECT_EQ(dspGetInputPortSignedStatus(b, 0), 0);
    EXPECT_EQ(dspGetOutputPortWordLength(b, 0), 20);
    EXPECT_EQ(dspGetOutputPortFracLength(b, 0), 18);
}

TEST(DataTypeOverride, FlagAndFollowingIds) {
    TestBlock b;
    EXPECT_EQ(getDTOverrideFlag(b), DSP_DT_OVERRIDE_OFF);
    b.settings.dataTypeOverride = 2;
    EXPECT_EQ(getDTOverrideFlag(b), DSP_DT_OVERRIDE_TRUE_SINGLES);
    // Following the model, the override replaces the 16-bit format by id 1. With DT_OVERRIDE_OFF
    // the same setting is ignored and the format keeps its own id.
    EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 15, DT_OVERRIDE_FOLLOW_MODEL), 1);
    EXPECT_GE(dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 15, DT_OVERRIDE_OFF), 9);
    b.settings.dataTypeOverride = 1;
    EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(b, 1, 16, 15, DT_OVERRIDE_FOLLOW_MODEL), 0);
}

TEST(ProductionHardware, SmallestIntegerSizeThatHolds) {
    TestBlock b;
    struct Row {
        unsigned wl;
        bool ok;
        unsigned result;
    } rows[] = {{1, true, 8}, {8, true, 8}, {9, true, 16}, {17, true, 32}, {33, true, 64}, {64, true, 64}, {65, false, 0}};
    for (const Row& r : rows) {
        // The result is compared only after a successful call, so for 65 bits, wider than the
        // largest size, just the refusal is tested.
        unsigned result = 0;
        EXPECT_EQ(dspGetAvailableProdHWWordLength(b, r.wl, result), r.ok) << r.wl;
        if (r.ok) {
            EXPECT_EQ(result, r.result) << r.wl;
        }
    }
    // With a 24-bit short, 17 bits fit in 24 and no longer need 32, which shows that the sizes
    // come from the block's settings and not from a fixed list.
    b.settings.prodHWShortBits = 24;
    unsigned result = 0;
    EXPECT_TRUE(dspGetAvailableProdHWWordLength(b, 17, result));
    EXPECT_EQ(result, 24u);
    EXPECT_TRUE(dspNeedToCheckHWImplementationSettings(b));
}

// The same ids are tried with different masks: the signed 12-bit type passes 0x257 and fails
// 0x5ff, and the unsigned one does the reverse. Id -1 passes even with an empty mask.
TEST(SupportedTypes, MaskBits) {
    TestBlock b;
    const int s12 = dspGetFixPtDataTypeIDFromAttribs(b, 1, 12, 10, 2);
    const int u12 = dspGetFixPtDataTypeIDFromAttribs(b, 0, 12, 10, 2);
    struct Row {
        int id;
        unsigned mask;
        bool ok;
    } rows[] = {
        {0, 0x257, true},   {1, 0x257, true},  {2, 0x257, true},  {3, 0x257, false}, {4, 0x257, true},
        {8, 0x257, false},  {s12, 0x257, true}, {u12, 0x257, false}, {u12, 0x5ff, true}, {s12, 0x5ff, false},
        {8, 0x101, true},   {3, 0x101, false}, {s12, 0x66FF, true}, {u12, 0x66FF, true}, {-1, 0, true},
    };
    for (const Row& r : rows) {
        TestBlock t;
        EXPECT_EQ(dspIsDataTypeSupported(t, r.id, ProductPrefix::comm, 0, "In", r.mask, 1), r.ok)
            << r.id << " " << std::hex << r.mask;
        EXPECT_TRUE(t.log().empty());
    }
    TestBlock t;
    // With a last argument of 0 the refusal is recorded; the rows above pass 1 and must leave the
    // log empty even when the type is refused.
    EXPECT_FALSE(dspIsDataTypeSupported(t, 3, ProductPrefix::dsp, 1, "Out", 0x257, 0));
    ASSERT_EQ(t.log().size(), 1u);
    EXPECT_EQ(t.log()[0].message.id, "velshared:system:dataTypeNotSupported");
    EXPECT_EQ(t.log()[0].message.text, "The data type of the output port 'Out' is not supported.");
}

TEST(SupportedTypes, OpenPortsTakeDoubleOrSingle) {
    TestBlock b;
    sysobj::bsSetNumInputPorts(b, 2);
    sysobj::bsSetNumOutputPorts(b, 1);
    // Port 1 already has a type and must keep it; only the ports still open take the requested
    // one.
    sysobj::bsSetInputPortDataType(b, 1, 8);
    EXPECT_TRUE(checkAndSetAllPortsToDblOrSngl(b, 1));
    EXPECT_EQ(sysobj::bsGetInputPortDataType(b, 0), 1);
    EXPECT_EQ(sysobj::bsGetInputPortDataType(b, 1), 8);
    EXPECT_EQ(sysobj::bsGetOutputPortDataType(b, 0), 1);
    // Id 3 is a valid 8-bit type, but only double or single may be requested.
    EXPECT_FALSE(checkAndSetAllPortsToDblOrSngl(b, 3));
    EXPECT_EQ(b.lastId(), "velshared:system:onlyDoubleOrSingleSupported");
}
