// Rendering: texts with their arguments filled in.
#include <gtest/gtest.h>

#include "messages/messages.h"

using resource_core::MsgArg;
using resource_core::renderMessage;

TEST(MessageRendering, FillsPlaceholdersInOrder) {
    EXPECT_EQ(renderMessage("%d of %s", {MsgArg(std::int64_t{3}), MsgArg(std::string("x"))}), "3 of x");
    EXPECT_EQ(renderMessage("100%% sure", {}), "100% sure");
    EXPECT_EQ(renderMessage("lone %", {}), "lone %");
    EXPECT_EQ(renderMessage("odd %q", {}), "odd %q");
    EXPECT_EQ(renderMessage("missing %d.", {}), "missing .");
    EXPECT_EQ(renderMessage("neg %d", {MsgArg(std::int64_t{-7})}), "neg -7");
}

TEST(MessageRendering, OptionalPartsNeedAllTheirArguments) {
    EXPECT_EQ(renderMessage("a%[ (%d, %d)%].", {MsgArg(std::int64_t{1}), MsgArg(std::int64_t{2})}), "a (1, 2).");
    EXPECT_EQ(renderMessage("a%[ (%d, %d)%].", {MsgArg(std::int64_t{1})}), "a.");
    EXPECT_EQ(renderMessage("a%[ in %s%]", {MsgArg(std::string())}), "a");
}

TEST(MessageRendering, MessagesRenderTheirCatalogueTexts) {
    EXPECT_EQ(dspshared::system::memoryAllocationFailed("sblkcyclicdec").text(),
              "Memory allocation error in sblkcyclicdec");
    EXPECT_EQ(dspshared::system::memoryAllocationFailed().text(), "Memory allocation error");
    EXPECT_EQ(dspshared::system::inDataTypeNotDblBool("erasure ").text(),
              "The erasure input data type must be double or boolean.");
    EXPECT_EQ(dspshared::system::inDataTypeNotDblBool("").text(), "The input data type must be double or boolean.");
    EXPECT_EQ(comm::system::outWdDivCodeRtWrong(4, 1, 2).text(),
              "The output width is not consistent with the puncture vector length 4 and the code rate 1/2.");
    EXPECT_EQ(host::system::paramCountMismatch().text(),
              "The number of dialog parameters passed to the block differs from the number it declares.");
    EXPECT_EQ(host::system::paramCountMismatch(17, 16).text(),
              "The number of dialog parameters passed to the block differs from the number it declares "
              "(17 declared, 16 passed).");
    EXPECT_EQ(velshared::system::dataTypeNotSupported("input", "").text(),
              "The data type of the input port is not supported.");
}
