// The block record's setters: accepted while registering or open, refused
// (with a host error) when they contradict what is decided; conversions of
// the data-type registry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"

using namespace sysobj;
using sysobj::host::Phase;

// In this phase a setter may replace or reopen an earlier value. Once the phase is propagation, a
// port attribute can be fixed once and repeated, but not changed. Setters return 1 for accepted
// and 0 for refused; the getters then show that a refused call left the old value in place.
TEST(PortSetters, RefuseContradictionsAfterRegistration) {
    SysObjAdaptorSFun rec;
    rec.name = "b";
    SysObjAdaptorSFun* S = &rec;
    ASSERT_EQ(bsSetNumInputPorts(S, 1), 1);
    ASSERT_EQ(bsSetNumOutputPorts(S, 1), 1);
    EXPECT_EQ(bsSetInputPortMatrixDimensions(S, 0, 2, 3), 1);
    EXPECT_EQ(bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo()), 1);  // registration: reopens
    // A width of -1 means the dimensions are open: the default info has undone the 2 x 3 set just
    // before.
    EXPECT_EQ(bsGetInputPortWidth(S, 0), -1);
    rec.phase = Phase::propagation;
    // The port count is closed by now. This refusal shows only in the return value: the error
    // status is still null further down.
    EXPECT_EQ(bsSetNumInputPorts(S, 2), 0);
    EXPECT_EQ(bsSetInputPortMatrixDimensions(S, 0, 2, 3), 1);
    EXPECT_EQ(bsGetInputPortWidth(S, 0), 6);
    EXPECT_EQ(bsSetInputPortMatrixDimensions(S, 0, 2, 3), 1);  // the same again
    EXPECT_EQ(bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo()), 1);  // open record: no change
    EXPECT_EQ(bsGetInputPortWidth(S, 0), 6);
    EXPECT_EQ(bsGetErrorStatus(S), nullptr);
    // Six elements in both cases, but a vector is 1-D and the port is fixed as 2 x 3, so an equal
    // width is not enough.
    EXPECT_EQ(bsSetInputPortVectorDimension(S, 0, 6), 0);
    ASSERT_NE(bsGetErrorStatus(S), nullptr);
    EXPECT_EQ(rec.messages.at(0).message.id, "host:system:propagationRefused");

    EXPECT_EQ(bsSetOutputPortDataType(S, 0, 4), 1);
    EXPECT_EQ(bsSetOutputPortDataType(S, 0, 4), 1);
    // Types 4 and 5 are both two bytes wide; the ids are compared, not the sizes.
    EXPECT_EQ(bsSetOutputPortDataType(S, 0, 5), 0);
    EXPECT_EQ(bsSetOutputPortDataType(S, 0, 77), 0);  // never registered
    EXPECT_EQ(bsGetOutputPortDataType(S, 0), 4);
    // Fixing the number of dimensions leaves their extents open, so the width below is still -1.
    EXPECT_EQ(bsSetOutputPortNumDimensions(S, 0, 3), 1);
    EXPECT_EQ(bsGetOutputPortNumDimensions(S, 0), 3);
    EXPECT_EQ(bsGetOutputPortWidth(S, 0), -1);
    EXPECT_EQ(bsSetOutputPortMatrixDimensions(S, 0, 2, 2), 0);  // 2-D against a fixed 3-D
    EXPECT_EQ(bsGetInputPortWidth(S, 5), -1);
    rec.hasError = false;  // the refusals taken: the next one is recorded too
    EXPECT_EQ(bsSetInputPortFrameData(S, 9, 1), 0);  // no such port: refused, reported
    EXPECT_EQ(rec.messages.back().message.id, "host:system:portIndexOutOfRange");
    EXPECT_EQ(bsGetInputPortSignal(S, 0), nullptr);  // no buffers before allocation
}

// The arguments are signedness, word length and fraction length. Registering the same three again
// returns the same id, and new ids start after the built-in ones, 0 to 8.
TEST(DataTypes, RegistryAndContainerSizes) {
    const int a = host::registerFixptType(true, 16, 15);
    EXPECT_GE(a, 9);
    EXPECT_EQ(host::registerFixptType(true, 16, 15), a);
    EXPECT_NE(host::registerFixptType(false, 16, 15), a);
    // Word lengths run from 1 to 128; outside that range no id is given out.
    EXPECT_EQ(host::registerFixptType(true, 0, 0), -1);
    EXPECT_EQ(host::registerFixptType(true, 129, 0), -1);
    // The container is the smallest of 1, 2, 4, 8 or 16 bytes that holds the word: 17 bits take 4
    // bytes, 65 bits take 16.
    const struct {
        int wl, bytes;
    } sizes[] = {{1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 4}, {33, 8}, {64, 8}, {65, 16}, {128, 16}};
    for (auto s : sizes) EXPECT_EQ(bsGetDataTypeSize(nullptr, host::registerFixptType(false, s.wl, 0)), s.bytes) << s.wl;
    const int builtinSizes[] = {8, 4, 1, 1, 2, 2, 4, 4, 1};
    for (int id = 0; id < 9; ++id) EXPECT_EQ(bsGetDataTypeSize(nullptr, id), builtinSizes[id]);
    host::DataTypeInfo info;
    ASSERT_TRUE(host::findDataType(a, info));
    EXPECT_EQ(info.name, "sfix16_En15");
    EXPECT_FALSE(host::findDataType(100000, info));
}

TEST(DataTypes, ConversionRoundsTiesAwayAndSaturates) {
    const double in[] = {2.5, -2.5, 1e10, -1e10, NAN, 0.49};
    std::int16_t i16[6];
    host::convertElements(in, 0, 1, i16, 4, 1, 6);
    // 2.5 and -2.5 round away from zero, the values of 1e10 size stop at the type's limits, and
    // NaN becomes 0.
    EXPECT_EQ(std::vector<int>(i16, i16 + 6), (std::vector<int>{3, -3, 32767, -32768, 0, 0}));
    std::uint32_t u32[6];
    host::convertElements(in, 0, 1, u32, 7, 1, 6);
    EXPECT_EQ(std::vector<std::uint32_t>(u32, u32 + 6), (std::vector<std::uint32_t>{3, 0, 4294967295u, 0, 0, 0}));
    unsigned char b[6];
    host::convertElements(in, 0, 1, b, 8, 1, 6);
    // Type 8 does not round: whatever is not zero becomes 1, so 0.49 and NaN do too.
    EXPECT_EQ(std::vector<int>(b, b + 6), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // Fixed point: ufix4_En1 holds 0..7.5 in steps of 0.5.
    const int uf = host::registerFixptType(false, 4, 1);
    // Each value is doubled, rounded and clamped to 0..15: 0.25 gives 0.5, stored as 1; 3.3 gives
    // 6.6, stored as 7; 100 stops at 15 and -3 at 0.
    const double fx[] = {0.25, 0.75, 100, -3, 3.3};
    unsigned char st[5];
    host::convertElements(fx, 0, 1, st, uf, 1, 5);
    EXPECT_EQ(std::vector<int>(st, st + 5), (std::vector<int>{1, 2, 15, 0, 7}));
    // A 128-bit signed type saturates at its own range and reads back.
    const int wide = host::registerFixptType(true, 128, 0);
    alignas(16) unsigned char w[32];
    const double big[] = {-1e300, 12345};
    host::convertElements(big, 0, 1, w, wide, 1, 2);
    // The lower limit, -2^127, is a power of two and so exact in a double, which allows the test
    // for equality.
    EXPECT_EQ(host::elementAsDouble(w, wide, 0), -std::ldexp(1.0, 127));
    EXPECT_EQ(host::elementAsDouble(w, wide, 1), 12345.0);
    // Signed 12-bit stored values are sign-extended from their word length.
    const int s12 = host::registerFixptType(true, 12, 4);
    const double neg[] = {-1.0};
    std::int16_t raw = 0;
    host::convertElements(neg, 0, 1, &raw, s12, 1, 1);
    // With four fraction bits -1.0 is stored as -16. The container has 16 bits for a 12-bit word,
    // so the upper four must repeat the sign for the raw value to read as -16.
    EXPECT_EQ(raw, -16);
    EXPECT_EQ(host::elementAsDouble(&raw, s12, 0), -1.0);
}

TEST(RunTimeParamsFromData, CopiedConvertedAndRefusedOnACountChange) {
    SysObjAdaptorSFun rec;
    SysObjAdaptorSFun* S = &rec;
    ASSERT_EQ(bsSetNumRunTimeParams(S, 2), 1);
    const double mask[] = {1, 0, 1.6, 300};
    const int dims[] = {4, 1};
    const int dlg[] = {0, 4};
    bsCreateRunTimeParamFromData(S, mask, 2, dims, 0, 0, 1, 2, dlg, 1, "Mask", 3, 0);
    const bsParamRec_tag* r = bsGetRunTimeParamInfo(S, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "Mask");
    EXPECT_EQ(r->numElements, 4);
    const auto* u8 = static_cast<const unsigned char*>(r->data);
    EXPECT_EQ(std::vector<int>(u8, u8 + 4), (std::vector<int>{1, 0, 2, 255}));
    EXPECT_EQ(bsGetRunTimeParamInfo(S, 0), nullptr);  // reserved, never registered
    // An update converts into the storage already there, so a data pointer taken earlier stays
    // valid and u8 shows the new values. The source is now type 6, 32-bit integers, and -1
    // saturates at 0.
    const void* before = r->data;
    const std::int32_t fresh[] = {7, 8, 9, -1};
    EXPECT_TRUE(host::updateRunTimeParamFromData(S, 1, fresh, 4, 6, 0));
    EXPECT_EQ(bsGetRunTimeParamInfo(S, 1)->data, before);
    EXPECT_EQ(std::vector<int>(u8, u8 + 4), (std::vector<int>{7, 8, 9, 0}));
    // Three elements for a parameter of four: the count is fixed when the parameter is created.
    EXPECT_FALSE(host::updateRunTimeParamFromData(S, 1, fresh, 3, 6, 0));
    EXPECT_EQ(rec.messages.back().message.id, "host:system:tunableSizeChanged");
    rec.hasError = false;  // the refusal taken: the next one is recorded too
    bsCreateRunTimeParamFromData(S, mask, 2, dims, 0, 0, 1, 0, nullptr, 5, "Bad", 0, 0);
    EXPECT_EQ(rec.messages.back().message.id, "host:system:rtpIndexOutOfRange");
}

// A record with no settings attached answers 0 for the logging and simulation modes. Afterwards it
// reads through the pointer to s, which must outlive its use. Starting mode at 3 would expose a
// getter that left it unwritten.
TEST(ModelSettings, ReadThroughTheBlock) {
    SysObjAdaptorSFun rec;
    int mode = 3;
    bsGetMinMaxOverflowLogging(&rec, &mode);
    EXPECT_EQ(mode, 0);  // always written
    EXPECT_EQ(bsGetSimMode(&rec), 0);
    host::ModelSettings s;
    s.simMode = 2;
    s.minMaxOverflowLogging = 1;
    s.solverMode = 2;
    rec.settings = &s;
    bsGetMinMaxOverflowLogging(&rec, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(bsGetSimMode(&rec), 2);
    EXPECT_EQ(bsGetSolverMode(&rec), 2);
    EXPECT_TRUE(bsSampleAndOffsetAreTriggeredOrAsync(-1.0, -1.0));
    // A sample time of -1 alone does not mean triggered; the offset must agree, and neither 0 nor
    // 1 does.
    EXPECT_FALSE(bsSampleAndOffsetAreTriggeredOrAsync(-1.0, 0.0));
    EXPECT_FALSE(bsSampleAndOffsetAreTriggeredOrAsync(-1.0, 1.0));
}
