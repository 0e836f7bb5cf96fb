// Data-type override, integer types of the production hardware, and the
// scaled-fixed-point test of an input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "velshared/velshared.h"

namespace {

// Runs the data-type helpers on a fresh block record for each case, changes one setting or one
// port type, and compares the returned type id and the messages left on the block. The case
// structs pair the inputs of a call with its expected answer, and the loops trace each row by its
// inputs. A result of -1 stands for no type, and a helper can report a message and still return a
// usable id, so the two are checked separately.
struct OverrideCase {
    int type;
    int flag;
    bool singlesAllowed;
    int result;
    const char* message;  // "" for none
};

TEST(ApplyDataTypeOverride, Table) {
    // Flag 0 keeps the type, 1 turns it into double (0), 2 into single (1), and 3 is refused with
    // a message and -1. A type of -1 stays -1 under every flag and reports nothing, even for flag
    // 3. Where singles are not allowed, flag 2 still returns 1 beside its message.
    const OverrideCase cases[] = {
        {-1, 0, true, -1, ""},
        {-1, 1, true, -1, ""},
        {-1, 2, false, -1, ""},
        {-1, 3, true, -1, ""},
        {3, 0, true, 3, ""},
        {3, 1, true, 0, ""},
        {3, 2, true, 1, ""},
        {3, 2, false, 1, "comm:system:dtTrueSinglesNotSupported"},
        {3, 3, true, -1, "dspshared:system:scaledDoublesNotSupported"},
        {0, 2, true, 1, ""},
        {8, 1, false, 0, ""},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " flag " << c.flag << " singles "
                                          << c.singlesAllowed);
        // The block is built inside the loop because messages stay on it; a shared one would carry
        // the message of one row into the next.
        BlockFixture f;
        f.settings().dataTypeOverride = c.flag;
        EXPECT_EQ(applyDataTypeOverride(f.block(), c.type, c.singlesAllowed), c.result);
        const std::vector<std::string> ids = f.messageIds();
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(ids.empty());
        } else {
            // The whole list is compared, so a second message fails the row just as a missing one
            // does.
            EXPECT_EQ(ids, std::vector<std::string>{c.message});
        }
    }
}

TEST(GetOverrideDataTypeId, IgnoresTheTypeItReplaces) {
    BlockFixture f;
    f.settings().dataTypeOverride = 0;
    EXPECT_EQ(getOverrideDataTypeId(f.block(), true), -1);
    f.settings().dataTypeOverride = 1;
    EXPECT_EQ(getOverrideDataTypeId(f.block(), false), 0);
    EXPECT_TRUE(f.messageIds().empty());
}

struct TargetCase {
    unsigned request;
    int charBits;
    unsigned wordLength;
    int unsignedType;
    int signedType;
};

TEST(TargetIntegerTypes, FollowTheProductionHardwareSizes) {
    // The request is rounded up to a width the hardware has: 9 bits with an 8-bit char give 16,
    // while a 16-bit char makes even a request of 1 take 16. Only the char width is set here; the
    // other widths are those of the fixture.
    const TargetCase cases[] = {
        {1, 8, 8, 3, 2},     {8, 8, 8, 3, 2},     {9, 8, 16, 5, 4},   {17, 8, 32, 7, 6},
        {32, 8, 32, 7, 6},   {1, 16, 16, 5, 4},   {3, 16, 16, 5, 4},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "request " << c.request << " char " << c.charBits);
        BlockFixture f;
        f.settings().prodHWCharBits = c.charBits;
        EXPECT_EQ(getTargetIntWordLength(f.block(), c.request), c.wordLength);
        EXPECT_EQ(getTargetUIntDataTypeId(f.block(), c.request), c.unsignedType);
        EXPECT_EQ(getTargetIntDataTypeId(f.block(), c.request), c.signedType);
        EXPECT_TRUE(f.messageIds().empty());
    }
}

// A request of 40 bits passes the 32-bit types and gets 64. The ids 0 to 8 are built in, so the
// answer must be 9 or higher.
TEST(TargetIntegerTypes, SixtyFourBitsGiveARegisteredFixedPointInteger) {
    BlockFixture f;
    const int id = getTargetUIntDataTypeId(f.block(), 40);
    EXPECT_GE(id, 9);
    EXPECT_EQ(VELSimCommon::dspGetDataTypeWordLength(f.block(), id), 64);
    EXPECT_EQ(VELSimCommon::dspGetDataTypeFracLength(f.block(), id), 0);
    EXPECT_EQ(VELSimCommon::dspGetDataTypeSignedStatus(f.block(), id), 0);
}

TEST(TargetIntegerTypes, PendingErrorGivesUint8AndDouble) {
    BlockFixture f;
    sysobj::host::recordError(f.block(), {"test:pending", {}, "pending"});
    EXPECT_EQ(getTargetUIntDataTypeId(f.block(), 16), 3);
    EXPECT_EQ(getTargetIntDataTypeId(f.block(), 16), 0);
}

TEST(IsInputFixptNotInteger, OnlyRegisteredFixedPoint) {
    // This type has no fraction bits and is still expected to give true: what counts is that the
    // type is registered, not its fraction length.
    const int ufix3 = sysobj::host::registerFixptType(false, 3, 0);
    const int sfix16En4 = sysobj::host::registerFixptType(true, 16, 4);
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {7, false},
                                          {8, false}, {ufix3, true}, {sfix16En4, true}, {-1, false}};
    for (const auto& [type, expected] : cases) {
        BlockFixture f;
        // The port has to exist before its entry in the record can be given a type.
        ASSERT_TRUE(sysobj::bsSetNumInputPorts(f.block(), 1));
        f.record().inputs[0].dataType = type;
        EXPECT_EQ(isInputFixptNotInteger(f.block(), 0), expected) << type;
    }
}

}  // namespace
