// The dialog's fixed-point word and fraction lengths are checked by
// mdlSetWorkWidths on the fixed-point path only (a fixed-point input, or a
// floating one with logging on), the sine/cosine word length first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixpt_support.h"

namespace {

// Takes each dialog setting through registration, type and dimension proposals and the work-width
// callback, and compares acceptance with the flag in the table. An empty string means accepted,
// and the first error ends the sequence. Refused rows must still pass as double with logging off,
// which ties the refusal to the fixed-point path.
struct Row {
    std::string name;
    OqpskParams params;
    // Holds for the int16 and logged double runs only; the message itself is not compared.
    bool refused;
};

// Parameters 7, 9 and 12 select the modes that bring the lengths after them into use: accumulator
// word length 0 is refused with parameter 9 at 3 but accepted at 2.
std::vector<Row> rows() {
    return {
        {"defaults", {}, false},
        {"sine/cosine word length 1", OqpskParams().set(7, "2").set(8, "1"), true},
        {"sine/cosine word length 129", OqpskParams().set(7, "2").set(8, "129"), true},
        {"sine/cosine word length 2.5", OqpskParams().set(7, "2").set(8, "2.5"), true},
        {"sine/cosine word length unused in mode 1", OqpskParams().set(8, "0"), false},
        {"accumulator word length 0", OqpskParams().set(9, "3").set(10, "0"), true},
        {"accumulator word length 1e12", OqpskParams().set(9, "3").set(10, "1e12"), true},
        {"accumulator fraction length 0.5", OqpskParams().set(9, "3").set(11, "0.5"), true},
        {"accumulator fraction length negative", OqpskParams().set(9, "3").set(11, "-3"), false},
        {"accumulator fraction length 2^16", OqpskParams().set(9, "3").set(11, "65536"), false},
        {"accumulator fraction length 1e9", OqpskParams().set(9, "3").set(11, "1e9"), true},
        {"mapping fraction length -70000", OqpskParams().set(12, "2").set(14, "-70000"), true},
        {"accumulator lengths unused in mode 2", OqpskParams().set(9, "2").set(10, "0"), false},
        {"mapping word length [16 16]", OqpskParams().set(12, "2").set(13, "[16 16]"), true},
        {"mapping fraction length NaN", OqpskParams().set(12, "2").set(14, "NaN"), true},
        {"mapping lengths unused in mode 1", OqpskParams().set(13, "-1"), false},
    };
}

// Builds a new block per call, so no error or proposed type carries over between runs. Logging is
// set before the first callback so that every stage sees it.
std::string workWidths(const OqpskParams& p, int inputType, int logging) {
    OqpskDemodBlock b(p);
    b.settings().minMaxOverflowLogging = logging;
    if (std::string e = b.registerAndCheck(); !e.empty()) return e;
    b.beginPropagation();
    if (std::string e = b.proposeInputType(0, inputType); !e.empty()) return e;
    if (std::string e = b.proposeInputDims(0, {4, 1}); !e.empty()) return e;
    return b.setWorkWidths();
}

TEST(FixptDialogChecks, OnTheFixedPointPathOnly) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(workWidths(row.params, 4, 0).empty(), !row.refused);  // int16
        EXPECT_EQ(workWidths(row.params, 0, 1).empty(), !row.refused);  // double, logging on
        // Comparing with the empty string, not just testing emptiness, makes a failure print the
        // unexpected error.
        EXPECT_EQ(workWidths(row.params, 0, 0), "");                    // double: the floating-point path
    }
}

}  // namespace
