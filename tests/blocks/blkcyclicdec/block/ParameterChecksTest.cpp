// The dialog checks: the shape and value of each field, then the code's
// consistency, each rejection with its identifier beside accepted neighbours.
#include <gtest/gtest.h>

#include "DecoderSettings.h"
#include "callback_harness.h"

namespace {

// Gives the identifier of the first rejection, or "" on a pass. A new harness for each call keeps
// one case's settings and errors out of the next.
std::string check(const DecoderSettings& s) {
    cbtest::CallbackHarness h("blkcyclicdec", s.literals());
    return h.registerAndCheck();
}

// The text of the first error, "" when the settings pass.
std::string checkText(const DecoderSettings& s) {
    cbtest::CallbackHarness h("blkcyclicdec", s.literals());
    return h.registerAndCheck().empty() ? "" : h.firstErrorText();
}

// The identifier shared by most checks of a single field. It doesn't tell which field failed,
// which is why MessagesNameTheParameter compares the texts as well.
const std::string kFieldCheck = "velshared:system:paramCheckFailed";

// Several codes sit exactly on a limit. The first has N + S = 204 + 51 = 255 = 2^8 - 1 and 2t = 16
// = N - K, so one more shortened symbol or a larger t would be refused.
TEST(CyclicDecParameters, AcceptsTheCodesOfPractice) {
    EXPECT_EQ(check(DecoderSettings::rs(204, 188, 8, 8, 285, 0, 51)), "");  // DVB-T
    EXPECT_EQ(check(DecoderSettings::bch(255, 191, 8, 8, 285, 1, 0)), "");
    EXPECT_EQ(check(DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0)), "");
    EXPECT_EQ(check(DecoderSettings::rs(255, 223, 8, 16, 0x187, 112, 0)), "");
    // The vector has N - K = 4 entries, and its two zeros are the punctured symbols, within the 2t
    // = 4 allowed.
    EXPECT_EQ(check(DecoderSettings::rs(7, 3, 3, 2, 11, 1, 0).punctured("[1 1 0 0]")), "");
    EXPECT_EQ(check(DecoderSettings::rs(65535, 65533, 16, 1, 0x1100B, 1, 0)), "");  // m = 16 at its end
    EXPECT_EQ(check(DecoderSettings::rs(3, 1, 2, 1, 7, 0, 0)), "");                  // m = 2 at its end
}

// Some settings break several rules at once, so the expected identifiers also fix the order of the
// checks. With K = 20 and N = 15, 2t > N - K holds too, yet the message length is reported. Five
// zeros for the four parity symbols of RS(7,3) exceed 2t = 4 as well, yet the length of the vector
// is reported.
TEST(CyclicDecParameters, RejectsEachFaultWithItsMessage) {
    // The valid base of the table. A call to set replaces one parameter by its position, counted
    // from 0, so that a case departs from an accepted code in one field.
    const auto rs15 = [] { return DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0); };
    const struct {
        const char* what;
        // The three polynomials fail for different reasons. 21 is x^4 + x^2 + 1 = (x^2 + x + 1)^2;
        // 31 is irreducible, but its root has order 5 instead of 15; 37 has degree 5 while m is 4.
        DecoderSettings settings;
        std::string id;
    } cases[] = {
        {"N not a positive integer", rs15().set(0, "0"), kFieldCheck},
        {"K not an integer", rs15().set(1, "2.5"), kFieldCheck},
        {"m = 1", rs15().set(2, "1"), kFieldCheck},
        {"m = 17", rs15().set(2, "17"), kFieldCheck},
        {"m = 31", DecoderSettings::rs(15, 11, 31, 2, 19, 1, 0), kFieldCheck},
        {"m beyond int32", rs15().set(2, "1e12"), kFieldCheck},
        {"t = 0", rs15().set(3, "0"), kFieldCheck},
        {"punctured check box 2", rs15().set(7, "2"), "velshared:system:checkboxParamInvalid"},
        {"code type 0", rs15().set(11, "0"), kFieldCheck},
        {"b negative", rs15().set(5, "-1"), kFieldCheck},
        {"S NaN", rs15().set(6, "NaN"), kFieldCheck},
        {"K = N", DecoderSettings::rs(15, 15, 4, 0, 19, 1, 0).set(3, "1"), "comm:system:msgLenNotLessThanCdWrdLen"},
        {"K > N", DecoderSettings::rs(15, 20, 4, 2, 19, 1, 0), "comm:system:msgLenNotLessThanCdWrdLen"},
        {"2t > N - K", DecoderSettings::rs(15, 11, 4, 3, 19, 1, 0), "comm:system:corrCapGTHalfParityLen"},
        {"t beyond int32", rs15().set(3, "4e9"), "comm:system:corrCapGTHalfParityLen"},
        {"N + S > 2^m - 1", DecoderSettings::rs(15, 11, 4, 2, 19, 1, 1), "comm:system:cdWrdLenPlusShortGTFieldSize"},
        {"N > 2^m - 1", DecoderSettings::rs(16, 12, 4, 2, 19, 1, 0), "comm:system:cdWrdLenPlusShortGTFieldSize"},
        {"reducible polynomial", rs15().set(4, "21"), "comm:system:primPolyNotPrimitive"},
        {"irreducible, not primitive", rs15().set(4, "31"), "comm:system:primPolyNotPrimitive"},
        {"polynomial of another degree", rs15().set(4, "37"), "comm:system:primPolyNotPrimitive"},
        {"puncture vector too short", rs15().punctured("[1 0 1]"), "comm:system:puncVecWrongLen"},
        {"puncture vector too long", rs15().punctured("[1 0 1 1 0]"), "comm:system:puncVecWrongLen"},
        {"puncture entry 2", rs15().punctured("[1 2 1 1]"), "comm:system:puncVecWrongTypeOrVals"},
        {"puncture entry -1", rs15().punctured("[1 -1 1 1]"), "comm:system:puncVecWrongTypeOrVals"},
        {"more than 2t punctures", DecoderSettings::rs(15, 9, 4, 2, 19, 1, 0).punctured("[0 0 0 0 0 1]"), "comm:system:puncVecTooManyPunctures"},
        {"every parity symbol punctured", DecoderSettings::rs(7, 3, 3, 2, 11, 1, 0).punctured("[0 0 0 0 0]"),
         "comm:system:puncVecWrongLen"},
        {"(b + 2t - 1)(N + S - 1) reaches 2^31", rs15().set(5, "153391690"), "comm:system:expProductTooLarge"},
        {"b beyond int32", rs15().set(5, "1e10"), "comm:system:expProductTooLarge"},
        {"(2^m - 2)(b + 2t) reaches 2^31",
         DecoderSettings::rs(15, 11, 16, 2, 0x1100B, 32772, 0), "comm:system:expProductTooLarge"},
    };
    // The exponent cases reach 2^31 by different products. With m = 16 and b = 32772, (2^m - 2)(b
    // + 2t) = 65534 * 32776 = 2147942384 is too large, while (b + 2t - 1)(N + S - 1) = 32775 * 14
    // = 458850 is far below the limit.
    for (const auto& c : cases) EXPECT_EQ(check(c.settings), c.id) << c.what;
}

// Messages name the parameter by its position, counted from 0, and give the
// values involved.
TEST(CyclicDecParameters, MessagesNameTheParameter) {
    // The same base as in the identifier table, so that a text here can be matched with its
    // identifier there.
    const auto rs15 = [] { return DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0); };
    const struct {
        const char* what;
        DecoderSettings settings;
        // Compared whole, computed numbers included. For b = 153391690 the products are 153391693
        // * 14 = 2147483702 and 153391694 * 14 = 2147483716, both past 2^31 = 2147483648.
        std::string text;
    } cases[] = {
        {"N = 0", rs15().set(0, "0"), "Parameter 0 (N, codeword length): the value must be greater than 0."},
        {"m = 17", rs15().set(2, "17"),
         "Parameter 2 (m, degree of the field GF(2^m)): the value must be between 2 and 16."},
        {"S NaN", rs15().set(6, "NaN"), "Parameter 6 (S, shortened length): the value must be free of NaN values."},
        {"code type 0", rs15().set(11, "0"), "Parameter 11 (Code type): the value must be greater than 0."},
        {"irreducible, not primitive", rs15().set(4, "31"),
         "Parameter 4 (Primitive polynomial): the value must be a primitive polynomial of degree m, given as an "
         "integer whose bit i is the coefficient of x^i."},
        {"puncture vector too short", rs15().punctured("[1 0 1]"),
         "Parameter 8 (Puncture vector) must have one element per parity symbol: "
         "an element count of N - K = 4, not 3."},
        {"empty puncture vector of a punctured code", rs15().punctured("[]"),
         "Parameter 8 (Puncture vector) must have one element per parity symbol: "
         "an element count of N - K = 4, not 0."},
        {"puncture entry 2", rs15().punctured("[1 2 1 1]"),
         "Parameter 8 (Puncture vector) must be a vector of 0s and 1s."},
        {"more than 2t punctures", DecoderSettings::rs(15, 9, 4, 2, 19, 1, 0).punctured("[0 0 0 0 0 1]"),
         "Parameter 8 (Puncture vector) must not puncture more than 2t = 4 parity symbols, not 5."},
        {"(b + 2t - 1)(N + S - 1) reaches 2^31", rs15().set(5, "153391690"),
         "Parameter 0 (N, codeword length), Parameter 2 (m, degree of the field GF(2^m)), Parameter 3 (t, "
         "error-correcting capability), Parameter 5 (b, power of alpha of the first root) and Parameter 6 (S, "
         "shortened length) give a code too long for its field and roots: (b + 2t - 1)(N + S - 1), here 2147483702, "
         "and (2^m - 2)(b + 2t), here 2147483716, must both be less than 2^31."},
    };
    // The what string is printed on a failure, since the texts of two cases can differ in a few
    // words.
    for (const auto& c : cases) EXPECT_EQ(checkText(c.settings), c.text) << c.what;
}

// Both sides of the limit are tested with neighbouring values of b. The accepted one gives 14 *
// 153391689 = 2147483646, two below 2^31.
TEST(CyclicDecParameters, ExponentBoundsAreExact) {
    // RS(15,11) over GF(16), t = 2: (2^m - 2)(b + 2t) = 14 (b + 4) is the
    // larger product; it stays below 2^31 up to b = 153391685.
    EXPECT_EQ(check(DecoderSettings::rs(15, 11, 4, 2, 19, 153391685, 0)), "");
    // One step further, 14 * 153391690 = 2147483660 is over the limit, while the other product, (b
    // + 3) * 14 = 2147483646, still fits. The refusal therefore rests on (2^m - 2)(b + 2t) alone.
    EXPECT_EQ(check(DecoderSettings::rs(15, 11, 4, 2, 19, 153391686, 0)), "comm:system:expProductTooLarge");
}

// The first vector would break each rule of a punctured code: six entries instead of four, a 7
// among them, and five zeros where 2t = 4.
TEST(CyclicDecParameters, UnusedPunctureVectorIsNotChecked) {
    // p7 off: p8 does not apply, whatever it holds, empty included.
    EXPECT_EQ(check(DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).set(8, "[7 0 0 0 0 0]")), "");
    EXPECT_EQ(check(DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).set(8, "[]")), "");
    // The same holds for a BCH code, whose N - K = 8 would otherwise ask for eight entries.
    EXPECT_EQ(check(DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0).set(8, "[]")), "");
}

}  // namespace
