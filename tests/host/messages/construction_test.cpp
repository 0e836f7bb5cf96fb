// Message classes: identifiers, argument lists and copies.
#include <gtest/gtest.h>

#include "messages/messages.h"

using resource_core::argumentInt;
using resource_core::argumentText;
using resource_core::BaseMsgID;

namespace {
// The size check is an ASSERT so that the loop does not index past a list that is too short. It
// leaves only this helper; the calling test goes on.
void expectInts(const BaseMsgID& m, std::vector<std::int64_t> values) {
    ASSERT_EQ(m.arguments().size(), values.size()) << m;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(argumentInt(m.arguments()[i]), values[i]) << m;
}
}  // namespace

// The split falls at the last colon, since the namespace holds a colon itself:
// comm:system:puncVecAllZeros gives comm:system and puncVecAllZeros.
TEST(MessageClasses, IdentifierSplitsIntoNamespaceAndName) {
    const comm::system::puncVecAllZeros m;
    EXPECT_EQ(m.identifier(), "comm:system:puncVecAllZeros");
    EXPECT_EQ(m.nameSpace(), "comm:system");
    EXPECT_EQ(m.name(), "puncVecAllZeros");
    EXPECT_TRUE(m.arguments().empty());
    const dspshared::systemmessagefragment::mapBlkPunctureVector f;
    EXPECT_EQ(f.identifier(), "dspshared:systemmessagefragment:mapBlkPunctureVector");
    EXPECT_EQ(f.text(), "Puncture vector");
    EXPECT_EQ(dspshared::systemmessagefragment::mapBlkM().text(), "M-ary number M");
}

TEST(MessageClasses, IntegerArgumentsKeepTheirOrder) {
    expectInts(comm::system::outWdDivCodeRtWrong(4, 1, 2), {4, 1, 2});
    expectInts(host::system::paramCountMismatch(3, 4), {3, 4});
    expectInts(comm::system::outLenNotMult(3), {3});
    // 2^40 does not fit in 32 bits, so this fails if an argument is narrowed on the way. The 1
    // must be 64 bits wide before the shift, as shifting a 32-bit int by 40 is undefined.
    expectInts(comm::system::sigInLenNotMult(std::int64_t{1} << 40), {std::int64_t{1} << 40});
    // After a text argument too.
    const dsp::system::inFltFraLenMismatch mixed("Parameter 16", 10, 12);
    // The text takes index 0, so the two numbers follow at 1 and 2.
    ASSERT_EQ(mixed.arguments().size(), 3u);
    EXPECT_EQ(argumentInt(mixed.arguments()[1]), 10);
    EXPECT_EQ(argumentInt(mixed.arguments()[2]), 12);
}

TEST(MessageClasses, TextArgumentsAcceptNarrowAndWideTexts) {
    // The trailing space belongs to the argument and has to survive, because the text is placed
    // directly before the next word of the sentence.
    const dspshared::system::inDataTypeNotDblBool erasure("erasure ");
    ASSERT_EQ(erasure.arguments().size(), 1u);
    EXPECT_EQ(argumentText(erasure.arguments()[0]), "erasure ");
    // Asking a text argument for its integer gives a result that tests as false, not a number.
    EXPECT_FALSE(argumentInt(erasure.arguments()[0]));
    // Wide text is stored as UTF-8: the single character U+00E9 becomes the two bytes C3 A9,
    // followed by "tat".
    const dspshared::system::sgnFixptWdLenWrong1 wide(std::wstring(L"\u00e9tat"));
    EXPECT_EQ(argumentText(wide.arguments()[0]), "\xc3\xa9tat");
}

TEST(MessageClasses, EmptyTextDefaultsMeanTheSameMessage) {
    // Some callers pass the empty text, some leave it out; both are one message.
    EXPECT_EQ(dspshared::system::inDataTypeNotFloat(), dspshared::system::inDataTypeNotFloat(""));
    EXPECT_EQ(comm::system::outDataTypeNotFixpt(), comm::system::outDataTypeNotFixpt(""));
    // A text that is left out leaves the argument list empty; it is not recorded as an empty
    // argument.
    EXPECT_EQ(dspshared::system::memoryAllocationFailed().arguments().size(), 0u);
    EXPECT_EQ(dspshared::system::memoryAllocationFailed("sblkcyclicdec").arguments().size(), 1u);
}

TEST(MessageClasses, EqualityComparesIdentifierAndArguments) {
    // The first pair is equal; the next three each change one thing, the number, then the text,
    // then the message class.
    EXPECT_EQ(comm::system::accOneModeWrong("Parameter 12", 2), comm::system::accOneModeWrong("Parameter 12", 2));
    EXPECT_FALSE(comm::system::accOneModeWrong("Parameter 12", 2) == comm::system::accOneModeWrong("Parameter 12", 3));
    EXPECT_FALSE(comm::system::accOneModeWrong("Parameter 12", 2) == comm::system::accOneModeWrong("Parameter 13", 2));
    EXPECT_FALSE(comm::system::accOneModeWrong("Parameter 12", 2) == comm::system::accTwoModeWrong("Parameter 12", 2));
    // Narrow and wide spellings of the same text compare equal, so the conversion takes place
    // before the comparison.
    EXPECT_EQ(dspshared::system::sgnFixptWdLenWrong1("state"),
              dspshared::system::sgnFixptWdLenWrong1(std::wstring(L"state")));
}

TEST(MessageClasses, CopiesOutliveTheOriginalAndDescribeThemselves) {
    // The vector holds BaseMsgID by value, so push_back copies only the base part of a message.
    // Identifier and arguments must therefore live in the base and must not refer back to the
    // original, which is gone when the inner block ends.
    std::vector<BaseMsgID> recorded;
    {
        const comm::system::outWdDivCodeRtWrong m(4, 1, 2);
        recorded.push_back(m);
    }
    recorded.push_back(dspshared::system::inDataTypeNotDblBool("erasure "));
    // describe() lists the arguments in their order, separated by a comma and a space; a text
    // stands in quotes, which makes its trailing space visible.
    EXPECT_EQ(recorded[0].describe(), "comm:system:outWdDivCodeRtWrong(4, 1, 2)");
    EXPECT_EQ(recorded[1].describe(), "dspshared:system:inDataTypeNotDblBool(\"erasure \")");
    EXPECT_EQ(recorded[0].name(), "outWdDivCodeRtWrong");
}

TEST(MessageClasses, PassedByBaseReference) {
    // Only the base type is known inside the lambda, so the identifier has to come from the object
    // and not from its static type.
    auto identify = [](const BaseMsgID& m) { return m.identifier(); };
    EXPECT_EQ(identify(dsp::system::invalidFilterType()), "dsp:system:invalidFilterType");
    EXPECT_EQ(identify(host::system::paramCountMismatch(17, 16)), "host:system:paramCountMismatch");
    EXPECT_EQ(identify(velshared::system::paramCheckFailed("Delay", "a scalar")), "velshared:system:paramCheckFailed");
}
