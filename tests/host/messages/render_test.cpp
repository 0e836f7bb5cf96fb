// Rendering: texts with their arguments filled in.
#include <gtest/gtest.h>

#include "messages/messages.h"

using resource_core::MsgArg;
using resource_core::renderMessage;

TEST(MessageRendering, FillsPlaceholdersInOrder) {
    // Arguments are taken from left to right, one for each placeholder: 3 goes to %d, then x to
    // %s.
    EXPECT_EQ(renderMessage("%d of %s", {MsgArg(std::int64_t{3}), MsgArg(std::string("x"))}), "3 of x");
    // A doubled percent sign gives one percent sign and uses no argument.
    EXPECT_EQ(renderMessage("100%% sure", {}), "100% sure");
    // A percent sign that starts nothing known is kept as it stands, both at the end of the text
    // and before an unknown letter such as q.
    EXPECT_EQ(renderMessage("lone %", {}), "lone %");
    EXPECT_EQ(renderMessage("odd %q", {}), "odd %q");
    // A placeholder without an argument gives nothing, while the text around it stays, so the full
    // stop still follows the space.
    EXPECT_EQ(renderMessage("missing %d.", {}), "missing .");
    EXPECT_EQ(renderMessage("neg %d", {MsgArg(std::int64_t{-7})}), "neg -7");
}

TEST(MessageRendering, OptionalPartsNeedAllTheirArguments) {
    EXPECT_EQ(renderMessage("a%[ (%d, %d)%].", {MsgArg(std::int64_t{1}), MsgArg(std::int64_t{2})}), "a (1, 2).");
    // With one of two arguments the whole part between %[ and %] goes, including the space, the
    // brackets and the number that was present.
    EXPECT_EQ(renderMessage("a%[ (%d, %d)%].", {MsgArg(std::int64_t{1})}), "a.");
    // An empty text counts as a missing argument inside an optional part, so the word "in" goes
    // with it.
    EXPECT_EQ(renderMessage("a%[ in %s%]", {MsgArg(std::string())}), "a");
}

TEST(MessageRendering, MessagesRenderTheirCatalogueTexts) {
    EXPECT_EQ(dspshared::system::memoryAllocationFailed("sblkcyclicdec").text(),
              "Memory allocation error in sblkcyclicdec");
    EXPECT_EQ(dspshared::system::memoryAllocationFailed().text(), "Memory allocation error");
    // The argument brings its own space: "erasure " gives "The erasure input", and the empty text
    // below gives "The input" with a single space.
    EXPECT_EQ(dspshared::system::inDataTypeNotDblBool("erasure ").text(),
              "The erasure input data type must be double or boolean.");
    EXPECT_EQ(dspshared::system::inDataTypeNotDblBool("").text(), "The input data type must be double or boolean.");
    EXPECT_EQ(comm::system::outWdDivCodeRtWrong(4, 1, 2).text(),
              "The output width is not consistent with the puncture vector length 4 and the code rate 1/2.");
    // Without arguments the bracketed numbers vanish and the sentence still ends in its full stop;
    // with 17 and 16 they appear before it.
    EXPECT_EQ(host::system::paramCountMismatch().text(),
              "The number of dialog parameters passed to the block differs from the number it declares.");
    EXPECT_EQ(host::system::paramCountMismatch(17, 16).text(),
              "The number of dialog parameters passed to the block differs from the number it declares "
              "(17 declared, 16 passed).");
    EXPECT_EQ(velshared::system::dataTypeNotSupported("input", "").text(),
              "The data type of the input port is not supported.");
}

TEST(MessageRendering, EveryCatalogueTextRendersCompletely) {
    using K = resource_core::ArgKinds;
    for (const auto& d : resource_core::catalogue()) {
        // The arguments are made to fit the kind of each entry, in the order of its letters, so
        // that no placeholder lacks a value and optional parts are kept. A kind not named in the
        // chain gets an empty list, as NONE does.
        std::vector<MsgArg> args;
        for (char kind : std::string(d.kinds == K::TEXT || d.kinds == K::TEXT_OPT || d.kinds == K::TEXT_OR_NONE ? "s"
                                     : d.kinds == K::TEXT2                               ? "ss"
                                     : d.kinds == K::TEXT_INT                            ? "sd"
                                     : d.kinds == K::TEXT_INT2                           ? "sdd"
                                     : d.kinds == K::TEXT_INT2_TEXT                      ? "sdds"
                                     : d.kinds == K::INT || d.kinds == K::INT_OR_NONE    ? "d"
                                     : d.kinds == K::INT2 || d.kinds == K::INT2_OR_NONE  ? "dd"
                                     : d.kinds == K::INT3 || d.kinds == K::INT3_OR_NONE  ? "ddd"
                                                                                         : ""))
            args.push_back(kind == 's' ? MsgArg(std::string("x")) : MsgArg(std::int64_t{7}));
        const std::string text = renderMessage(d.text, args);
        // Neither "x" nor 7 contains a percent sign, so one found here was left over from the
        // template. A catalogue text that means to show a percent sign would fail here too.
        EXPECT_EQ(text.find('%'), std::string::npos) << d.identifier << ": " << text;
        // Two spaces in a row mean that an optional part or an argument and the text next to it
        // both supplied one.
        EXPECT_EQ(text.find("  "), std::string::npos) << d.identifier << ": " << text;
    }
}
