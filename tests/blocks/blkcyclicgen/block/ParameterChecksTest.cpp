// The encoder's dialog checks: one table of rejected settings with their
// identifiers beside accepted neighbours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderSettings.h"
#include "callback_harness.h"

namespace {

// Runs the encoder block's dialog checks over a table of settings and compares the error
// identifier each one yields. A row starts from a valid code, usually RS(15,11), and changes a
// setting or two, so the reported error can be traced to that change. Accepted rows sit next to
// refused ones to pin down where each limit lies. Rows that also carry a text check the wording of
// the message.
struct Row {
    const char* name;
    EncoderSettings settings;
    std::string id;         // "" accepted
    std::string text = "";  // of the message, where the row gives it
};

// The arguments are N, K, m, field polynomial, t, b, S and the BCH flag. The generator literal is
// computed by the test encoder: [13 12 8 7], the N - K = 4 coefficients below the leading one.
EncoderSettings rs15() { return TestCode(15, 11, 4, 19, 2, 1, 0, false).settings(); }
// Roots alpha^1 to alpha^4 bring in the exponents {1, 2, 4, 8} and {3, 6, 9, 12}, so the binary
// generator has degree 8 = 15 - 7.
EncoderSettings bch15() { return TestCode(15, 7, 4, 19, 2, 1, 0, true).settings(); }

TEST(CyclicGenParameters, RejectedSettingsAndTheirNeighbours) {
    // Shared by the general value checks; rules specific to the code have identifiers of their
    // own.
    const std::string failed = "velshared:system:paramCheckFailed";
    // Indices in set() follow the literal order: 0 N, 1 K, 2 m, 3 p, 4 generator, 5 S, 6
    // punctured, 7 puncture vector, 8 code type. punctured() sets both 6 and 7, whereas set(7,
    // ...) alone leaves puncturing off. RS(204,188) with S = 51 sits exactly on the limit, 204 +
    // 51 = 255 = 2^8 - 1. p = 31 has the right degree, but its root has order 5 instead of 15, so
    // it is not primitive. K = N also makes the generator length wrong, yet the message-length
    // error is the one expected.
    const Row rows[] = {
        {"RS(15,11)", rs15(), ""},
        {"BCH(15,7)", bch15(), ""},
        {"BCH(255,191)", TestCode(255, 191, 8, 285, 8, 1, 0, true).settings(), ""},
        {"RS(204,188) S=51", TestCode(204, 188, 8, 285, 8, 0, 51, false).settings(), ""},
        {"N = 1", rs15().set(0, "1"), failed},
        {"K = 0", rs15().set(1, "0"), failed},
        {"m = 0", rs15().set(2, "0"), failed},
        {"m = 1", rs15().set(2, "1"), failed},
        {"m = 17", rs15().set(2, "17"), failed},
        {"m = 2^40 saturates and is refused", rs15().set(2, "1099511627776"), failed},
        {"S = -1", rs15().set(5, "-1"), failed},
        {"code type 0", rs15().set(8, "0"), failed},
        {"code type 3", rs15().set(8, "3"), failed},
        {"code type 1.5", rs15().set(8, "1.5"), failed},
        {"K = N", rs15().set(1, "15"), "comm:system:msgLenNotLessThanCdWrdLen"},
        {"K > N", rs15().set(1, "16"), "comm:system:msgLenNotLessThanCdWrdLen"},
        {"N + S = 16 > 15", rs15().set(5, "1"), "comm:system:cdWrdLenPlusShortGTFieldSize"},
        {"p = 31 not primitive", rs15().set(3, "31"), "comm:system:primPolyNotPrimitive"},
        {"p of degree 5", rs15().set(3, "37"), "comm:system:primPolyNotPrimitive"},
        {"generator negative", rs15().set(4, "[13 -12 8 7]"), failed},
        {"generator 2.5", rs15().set(4, "[13 2.5 8 7]"), failed},
        {"generator too short", rs15().set(4, "[13 12 8]"), "comm:system:genPolyWrongLen"},
        {"generator too long", rs15().set(4, "[1 13 12 8 7]"), "comm:system:genPolyWrongLen"},
        {"generator entry 16", rs15().set(4, "[13 16 8 7]"), "comm:system:genPolyNotInField"},
        {"generator entry 15", rs15().set(4, "[13 15 8 7]"), ""},
        {"puncture vector [1 1 0 1]", rs15().punctured({1, 1, 0, 1}), ""},
        {"puncture vector all punctured", rs15().punctured({0, 0, 0, 0}), ""},
        {"puncture vector too short", rs15().punctured({1, 1, 0}), "comm:system:puncVecWrongLen"},
        {"puncture vector entry 2", rs15().punctured({1, 2, 0, 1}), "comm:system:puncVecWrongTypeOrVals"},
        {"puncture vector too short, not punctured", rs15().set(7, "[1 1]"), ""},
        // The puncture vector is checked with puncturing off too: a non-empty
        // vector of non-negative integers.
        {"puncture vector [], not punctured", rs15().set(7, "[]"), failed,
         "Parameter 7 (Puncture vector): the value must be a non-empty vector."},
        {"puncture vector [], punctured", rs15().set(6, "1").set(7, "[]"), failed,
         "Parameter 7 (Puncture vector): the value must be a non-empty vector."},
        {"puncture vector [1 -1 1 1], not punctured", rs15().set(7, "[1 -1 1 1]"), failed,
         "Parameter 7 (Puncture vector): the value must be greater than or equal to 0."},
        {"puncture vector [1 0.5 1 1], not punctured", rs15().set(7, "[1 0.5 1 1]"), failed,
         "Parameter 7 (Puncture vector): the value must be finite and integer-valued."},
        {"puncture vector [2 3], not punctured", rs15().set(7, "[2 3]"), ""},
        {"puncture vector too short: its length and N - K", rs15().punctured({1, 1, 0}),
         "comm:system:puncVecWrongLen",
         "Parameter 7 (Puncture vector) must have one element per parity symbol: "
         "an element count of N - K = 4, not 3."},
        {"puncture vector entry 2: names the parameter", rs15().punctured({1, 2, 0, 1}),
         "comm:system:puncVecWrongTypeOrVals", "Parameter 7 (Puncture vector) must be a vector of 0s and 1s."},
        {"m = 0: names the parameter", rs15().set(2, "0"), failed,
         "Parameter 2 (m, degree of the field GF(2^m)): the value must be greater than 0."},
        {"generator 2.5: names the parameter", rs15().set(4, "[13 2.5 8 7]"), failed,
         "Parameter 4 (Generator polynomial): the value must be finite and integer-valued."},
        {"code type 3: names the parameter", rs15().set(8, "3"), failed,
         "Parameter 8 (Code type): the value must be between 1 and 2."},
        {"punctured check box 2", rs15().set(6, "2"), "velshared:system:checkboxParamInvalid"},
    };
    // A fresh harness for each row keeps an error recorded by one setting from reaching the next.
    for (const Row& r : rows) {
        cbtest::CallbackHarness h("blkcyclicgen", r.settings.literals());
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row name
        // tells which one failed.
        EXPECT_EQ(h.registerAndCheck(), r.id) << r.name;
        // An empty text means the wording is not checked, not that the message must be empty.
        if (!r.text.empty()) {
            EXPECT_EQ(h.firstErrorText(), r.text) << r.name;
        }
    }
}

}  // namespace
