// The dialog checks in their order: the first failure ends the call and is
// the only message. The block's own messages replace the checker's where the
// run time depends on the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mlse_harness.h"

namespace {

// One row holds a full parameter set and the single id expected from it. Rows start from
// MlseParams defaults, which pass every check, and change only the fields named, so an unexpected
// id points at those fields.
struct CheckCase {
    const char* what;
    MlseParams params;
    std::string error;  // "" when the dialog passes
};

// Ids shared by many rows: a bad popup value, a bad check box value, and a value turned down by
// the general parameter checker. Rows that expect one of the block's own messages spell its id out
// instead.
const std::string kPopup = "velshared:system:popupParamInvalid";
const std::string kCheckbox = "velshared:system:checkboxParamInvalid";
const std::string kChecker = "velshared:system:paramCheckFailed";

// Mode stays at its default of 2, where the entries are examined. A row that adds set(6, "1")
// switches to mode 1, and there even a preamble of -1 passes.
MlseParams withPreamble(const std::string& preamble) {
    return MlseParams().set(7, "1").set(8, preamble);
}
MlseParams withPostamble(const std::string& postamble) {
    return MlseParams().set(9, "1").set(10, postamble);
}
// With the channel taken from a port, the four default dialog taps no longer have to be a multiple
// of sps. The rows with a huge sps depend on this, since otherwise the channel length would be
// wrong as well.
MlseParams portChannel() {
    return MlseParams().set(0, "1");
}
// Both parts are passed together so that a row can keep their lengths equal, leaving the length
// against sps 2 as the only thing in question.
MlseParams dialogChannelSps2(const std::string& re, const std::string& im) {
    return MlseParams().set(11, "2").set(1, re).set(2, im);
}

// Every row gets a fresh block, so an error from one row cannot carry over into the next. The size
// check allows no error for a passing row and one for a failing row; a second message would mean
// that checking went on after the first failure.
void runCases(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        EXPECT_EQ(b.registerAndCheck(), c.error);
        EXPECT_LE(b.errors().size(), 1u);
    }
}

// Most rows break one field only. The row with both channel source 3 and a complex constellation
// breaks two, and expecting the popup id there pins the order. The complex channel keeps four taps
// and the complex constellation two points, so their lengths still match the other parts and only
// the complexity is wrong.
TEST(MlseChecks, FieldsInOrder) {
    runCases({
        {"defaults", MlseParams(), ""},
        {"channel source 3", MlseParams().set(0, "3"), kPopup},
        {"popup first, constellation complex too", MlseParams().set(0, "3").set(3, "[1 1i]"), kPopup},
        {"complex dialog channel", MlseParams().set(1, "[1 1i 0 0]"), kChecker},
        {"port channel: the dialog channel is not examined", portChannel().set(1, "[1 1i]").set(2, "[]"), ""},
        {"complex constellation real part", MlseParams().set(3, "[1 1i]"), "comm:system:sigConstWrongSize"},
        {"constellation real part a matrix", MlseParams().set(3, "[1 2; 3 4]"), "comm:system:sigConstWrongSize"},
        {"complex constellation imaginary part", MlseParams().set(4, "[1 1i]"), kChecker},
        {"traceback depth 0", MlseParams().set(5, "0"), kChecker},
        {"traceback depth 1.5", MlseParams().set(5, "1.5"), kChecker},
        {"mode 3", MlseParams().set(6, "3"), kPopup},
        {"preamble check box 2", MlseParams().set(7, "2"), kCheckbox},
        {"preamble -1", withPreamble("[0 -1]"), "comm:system:preambleWrong"},
        {"preamble 1.5", withPreamble("1.5"), "comm:system:preambleWrong"},
        {"preamble complex", withPreamble("1i"), "comm:system:preambleWrong"},
        {"preamble [1 0]", withPreamble("[1 0]"), ""},
        {"postamble check box 2", MlseParams().set(9, "2"), kCheckbox},
        {"postamble -1", withPostamble("-1"), "comm:system:postambleWrong"},
        {"postamble [0 1 1]", withPostamble("[0 1 1]"), ""},
        {"mode 1: preamble and postamble unchecked", withPreamble("-1").set(6, "1").set(9, "1").set(10, "-1"), ""},
        {"samples per symbol 0", MlseParams().set(11, "0"), kChecker},
        {"reset check box 2", MlseParams().set(12, "2"), kCheckbox},
        {"reset on in mode 1", MlseParams().set(6, "1").set(12, "1"), ""},
    });
}

// Entries of M or more would become constellation indices and state digits
// beyond the tables.
TEST(MlseChecks, PreambleAndPostambleEntriesAreBelowM) {
    // The default constellation has two points, so M is 2 and the largest entry allowed is 1: [0
    // 2] fails and [0 1] passes. The four-point rows move the limit to 3, which shows that it
    // follows the constellation. They replace both parts, because real and imaginary parts of
    // different lengths are an error of their own.
    runCases({
        {"preamble entry M", withPreamble("[0 2]"), "comm:system:preambleWrong"},
        {"preamble entry M - 1", withPreamble("[0 1]"), ""},
        {"preamble entry M, 4 points", withPreamble("4").set(3, "[1 -1 1 -1]").set(4, "[1 1 -1 -1]"),
         "comm:system:preambleWrong"},
        {"preamble entry M - 1, 4 points", withPreamble("3").set(3, "[1 -1 1 -1]").set(4, "[1 1 -1 -1]"), ""},
        {"postamble entry M", withPostamble("[2 0]"), "comm:system:postambleWrong"},
        {"postamble entry M - 1", withPostamble("[1 0]"), ""},
    });
}

// The run time reads the real and imaginary parts at the same indices.
TEST(MlseChecks, RealAndImaginaryPartsHaveEqualLengths) {
    // Only the imaginary part changes, against the two default points and the four default taps.
    // The values are plain real zeros, so nothing but the length can be at fault, and both a
    // shorter and a longer part must be refused.
    runCases({
        {"constellation imaginary part shorter", MlseParams().set(4, "0"), "comm:system:sigConstWrongSize"},
        {"constellation imaginary part longer", MlseParams().set(4, "[0 0 0]"), "comm:system:sigConstWrongSize"},
        {"channel imaginary part shorter", MlseParams().set(2, "[0 0]"), "comm:system:chanReImLenMismatch"},
        {"channel imaginary part longer", MlseParams().set(2, "[0 0 0 0 0]"), "comm:system:chanReImLenMismatch"},
    });
}

// A dialog channel is whole symbols, at least one.
TEST(MlseChecks, DialogChannelIsAPositiveMultipleOfSps) {
    // Seven taps at sps 2 leave one over after three symbols, while six make exactly three. The
    // last row has one tap against the default sps of 4 and still passes, because the channel then
    // comes from the port.
    runCases({
        {"1 tap, sps 2", dialogChannelSps2("1", "0"), "comm:system:lenChanNotMultSampsPerSym"},
        {"7 taps, sps 2", dialogChannelSps2("[1 2 3 4 5 6 7]", "[0 0 0 0 0 0 0]"),
         "comm:system:lenChanNotMultSampsPerSym"},
        {"6 taps, sps 2", dialogChannelSps2("[1 2 3 4 5 6]", "[0 0 0 0 0 0]"), ""},
        {"port channel, 1 tap in the dialog", portChannel().set(1, "1").set(2, "0"), ""},
    });
}

// D and sps are bounded before anything is sized from them.
TEST(MlseChecks, TracebackDepthAndSpsAreBounded) {
    // The largest frame allowed is 2^31 - 1 samples. With sps 2^20 and D 2^11 the shortest frame
    // is 2^31 samples, one too many; D 2047 with a preamble of one symbol gives the same 2048
    // symbols. Each factor is within its own limit there, so only the product is refused. 1e20
    // lies beyond even a 64-bit integer, so it has to be compared before any conversion.
    runCases({
        {"D 1e20", MlseParams().set(5, "1e20"), "comm:system:trellisMemoryTooLarge"},
        {"D 2^22", MlseParams().set(5, "4194304"), "comm:system:trellisMemoryTooLarge"},
        {"D 2^22 - 1", MlseParams().set(5, "4194303"), ""},
        {"sps 1e20", portChannel().set(11, "1e20"), "comm:system:sizeAboveBlockLimit"},
        {"sps 2^20 + 1", portChannel().set(11, "1048577"), "comm:system:sizeAboveBlockLimit"},
        {"sps 2^20", portChannel().set(11, "1048576"), ""},
        {"sps 2^20, D 2^11: a 2^31-sample frame", portChannel().set(11, "1048576").set(5, "2048"),
         "comm:system:frameSizeTooLarge"},
        {"... with a preamble", portChannel().set(11, "1048576").set(5, "2047").set(7, "1").set(8, "1"),
         "comm:system:frameSizeTooLarge"},
        {"... in mode 1 no frame of D symbols", portChannel().set(11, "1048576").set(5, "2048").set(6, "1"), ""},
    });
}

// The bounds name the parameters involved, with their values beside the text.
TEST(MlseChecks, BoundsNameTheParametersAndTheirValues) {
    // The text is matched in part and the values in full. Parameter numbers in the messages count
    // from 0, the same indices that MlseParams::set takes. In the preamble and postamble rows the
    // upper limit printed is 1, from the two default constellation points.
    const struct {
        const char* what;
        MlseParams params;
        const char* id;
        const char* text;    // a part of the text
        const char* values;  // the values shown beside it
    } cases[] = {
        {"D 2^22", MlseParams().set(5, "4194304"), "comm:system:trellisMemoryTooLarge",
         "within its limits. Here Parameter 5 (Traceback depth D) is too large. Reduce",
         "parameter 5 is 4194304, at most 4194303"},
        {"sps 2^20 + 1", portChannel().set(11, "1048577"), "comm:system:sizeAboveBlockLimit",
         "Parameter 11 (Samples per symbol sps) is too large: this block supports at most 1048576.",
         "parameter 11 is 1048577"},
        {"a 2^31-sample frame with a preamble", portChannel().set(11, "1048576").set(5, "2047").set(7, "1").set(8, "1"),
         "comm:system:frameSizeTooLarge", "A frame or buffer size",
         "Parameter 11 (Samples per symbol sps) x (Parameter 5 (Traceback depth D) + the length of Parameter 8 "
         "(Preamble symbols)), the shortest frame: parameter 11 is 1048576, parameter 5 is 2047, preamble length 1, "
         "2147483648 samples, at most 2147483647"},
        {"preamble entry M", withPreamble("[0 2]"), "comm:system:preambleWrong",
         "Parameter 8 (Preamble symbols) must be a vector of constellation indices, integers from 0 to 1 (the "
         "number of constellation points minus 1).",
         "parameter 8 is [0 2]"},
        {"postamble entry -1", withPostamble("[1 -1]"), "comm:system:postambleWrong",
         "Parameter 10 (Postamble symbols) must be a vector of constellation indices, integers from 0 to 1",
         "parameter 10 is [1 -1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        EXPECT_EQ(b.registerAndCheck(), c.id);
        // The whole text is printed on failure, since a failed search by itself shows only a
        // position.
        EXPECT_NE(b.firstErrorText().find(c.text), std::string::npos) << b.firstErrorText();
        EXPECT_EQ(b.firstErrorValues(), c.values);
    }
}

}  // namespace
