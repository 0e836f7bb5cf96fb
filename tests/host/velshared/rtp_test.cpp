// Run-time parameters created from data, updated and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

#include "callbackbridge/bs.h"
#include "test_block.h"
#include "velshared/rtp.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

TEST(RunTimeParams, CreateConvertUpdateAndRead) {
    TestBlock b;
    // The slots must exist before a parameter is created in one; the two here take indices 0 and
    // 1.
    ASSERT_NE(sysobj::bsSetNumRunTimeParams(b, 2), 0);
    // The values tell the conversion rules apart: -2.6 gives -3 when rounded but would give -2
    // when truncated, and 300 lies above the int8 maximum of 127.
    const double src[] = {1.4, -2.6, 300.0};
    const int dims[] = {3, 1};
    ConvertDTypeAndCreateRTP(b, src, 2, dims, 0, 0, 0, "Table", 2, 0, 0, 0, nullptr);  // to int8
    ASSERT_EQ(sysobj::bsGetErrorStatus(b), nullptr);
    EXPECT_EQ(GetRTPDTypeId(b, 0), 2);
    EXPECT_EQ(GetRTPNumElements(b, 0), 3);
    EXPECT_FALSE(GetRTPIsComplex(b, 0));
    const auto* data = static_cast<const std::int8_t*>(GetRTPDataPtr(b, 0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], -3);
    EXPECT_EQ(data[2], 127);  // saturated

    const double next[] = {5, 6, 7};
    // The update names only the slot, the data and the source's type and complexity; the int8 type
    // and the three elements stay as set at creation, so the doubles are converted again.
    ConvertDTypeAndUpdateRTP(b, 0, next, 0, 0);
    // A pointer fetched before an update stays valid and shows the new values, which is why
    // data[2] can be read through the old one.
    EXPECT_EQ(GetRTPDataPtr(b, 0), data);  // same buffer
    EXPECT_EQ(data[2], 7);

    // With complexity set, four doubles make two elements, so the element count below is 2 and not
    // 4.
    const double cplx[] = {1, 2, 3, 4};
    const int one[] = {2, 1};
    ConvertDTypeAndCreateRTP(b, cplx, 2, one, 0, 1, 1, "C", 0, -1, 1, 0, nullptr);
    EXPECT_TRUE(GetRTPIsComplex(b, 1));
    EXPECT_EQ(GetRTPNumElements(b, 1), 2);
    // Index 5 is beyond the two slots; the readers answer with -1 and null instead of failing.
    EXPECT_EQ(GetRTPDTypeId(b, 5), -1);
    EXPECT_EQ(GetRTPDataPtr(b, 5), nullptr);
}

// Data of the parameter's own type and complexity is stored as it is, byte
// for byte (what the conversion through double gives for double and the
// built-in integers), on creation and update; a real source for a complex
// parameter still gets zero imaginary parts.
TEST(RunTimeParams, OwnTypeDataKeepsEveryByte) {
    // Negative zero and NaN are why the checks compare bytes: with ==, -0.0 equals 0.0 and NaN
    // differs from itself. The value 1e-310 is subnormal and would be lost if flushed to zero.
    const double doubles[] = {-0.0, 1e-310, -1.5, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    // Each integer array holds the limits of its type, and all arrays have six entries, so the
    // same data can be read as six real or three complex elements.
    const std::int8_t int8s[] = {-128, 127, 0, -1, 5, 6};
    const std::uint8_t uint8s[] = {0, 255, 1, 128, 7, 9};
    const std::int16_t int16s[] = {-32768, 32767, 0, -1, 2, 3};
    const std::uint16_t uint16s[] = {0, 65535, 1, 32768, 4, 5};
    const std::int32_t int32s[] = {INT32_MIN, INT32_MAX, 0, -1, 8388607, -8388608};
    const std::uint32_t uint32s[] = {0, UINT32_MAX, 1, 2147483648u, 3, 4};
    struct Case {
        int type;
        const void* data;
        std::size_t bytes;
    };
    const Case cases[] = {{0, doubles, sizeof doubles}, {2, int8s, sizeof int8s},   {3, uint8s, sizeof uint8s},
                          {4, int16s, sizeof int16s},   {5, uint16s, sizeof uint16s}, {6, int32s, sizeof int32s},
                          {7, uint32s, sizeof uint32s}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        TestBlock b;
        ASSERT_NE(sysobj::bsSetNumRunTimeParams(b, 2), 0);
        const int six[] = {6, 1};
        const int three[] = {3, 1};
        ConvertDTypeAndCreateRTP(b, c.data, 2, six, c.type, 0, 0, "Real", c.type, 0, 0, 0, nullptr);
        ConvertDTypeAndCreateRTP(b, c.data, 2, three, c.type, 1, 1, "Complex", c.type, 1, 0, 0, nullptr);
        ASSERT_EQ(sysobj::bsGetErrorStatus(b), nullptr);
        // This pointer is used again after the update below, so it relies on the update writing
        // into the same buffer.
        const auto* real = static_cast<const unsigned char*>(GetRTPDataPtr(b, 0));
        const auto* bytes = static_cast<const unsigned char*>(c.data);
        EXPECT_EQ(std::vector<unsigned char>(real, real + c.bytes), std::vector<unsigned char>(bytes, bytes + c.bytes));
        const auto* complex = static_cast<const unsigned char*>(GetRTPDataPtr(b, 1));
        EXPECT_EQ(GetRTPNumElements(b, 1), 3);
        EXPECT_EQ(std::vector<unsigned char>(complex, complex + c.bytes),
                  std::vector<unsigned char>(bytes, bytes + c.bytes));
        // an update of the same type, reversed
        std::vector<unsigned char> reversed(c.bytes);
        const std::size_t size = c.bytes / 6;
        // The order of elements is reversed, not the bytes within one: for doubles size is 8, so i
        // = 0 copies the bytes from offset 40 to offset 0.
        for (std::size_t i = 0; i < 6; ++i) std::copy_n(bytes + (5 - i) * size, size, reversed.data() + i * size);
        ConvertDTypeAndUpdateRTP(b, 0, reversed.data(), c.type, 0);
        EXPECT_EQ(std::vector<unsigned char>(real, real + c.bytes), reversed);
    }
    TestBlock b;
    ASSERT_NE(sysobj::bsSetNumRunTimeParams(b, 1), 0);
    const int two[] = {2, 1};
    // The source starts at -1.5 and is real, while the parameter is complex. Two elements
    // therefore fill four doubles, real and imaginary parts in turn, with 0.0 for each imaginary
    // part.
    ConvertDTypeAndCreateRTP(b, doubles + 2, 2, two, 0, 0, 0, "Widened", 0, 1, 0, 0, nullptr);
    const auto* widened = static_cast<const double*>(GetRTPDataPtr(b, 0));
    EXPECT_EQ(std::vector<double>(widened, widened + 4), (std::vector<double>{-1.5, 0.0, doubles[3], 0.0}));
}
