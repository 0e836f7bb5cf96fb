// Run-time parameters created from data, updated and read back.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "test_block.h"
#include "velshared/rtp.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

TEST(RunTimeParams, CreateConvertUpdateAndRead) {
    TestBlock b;
    ASSERT_NE(sysobj::bsSetNumRunTimeParams(b, 2), 0);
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
    ConvertDTypeAndUpdateRTP(b, 0, next, 0, 0);
    EXPECT_EQ(GetRTPDataPtr(b, 0), data);  // same buffer
    EXPECT_EQ(data[2], 7);

    const double cplx[] = {1, 2, 3, 4};
    const int one[] = {2, 1};
    ConvertDTypeAndCreateRTP(b, cplx, 2, one, 0, 1, 1, "C", 0, -1, 1, 0, nullptr);
    EXPECT_TRUE(GetRTPIsComplex(b, 1));
    EXPECT_EQ(GetRTPNumElements(b, 1), 2);
    EXPECT_EQ(GetRTPDTypeId(b, 5), -1);
    EXPECT_EQ(GetRTPDataPtr(b, 5), nullptr);
}
