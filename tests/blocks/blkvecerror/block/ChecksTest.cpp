// mdlCheckParameters: each dialog value out of its range is refused with
// the checker's message; what the dialog ignores is not checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callback_harness.h"

namespace {

// Runs the block's parameter check on sets of eight dialog literals and compares the error
// identifier it returns, where an empty string means the set is accepted. Most cases alter a few
// values of the default set. Some put a bad value where another setting makes it irrelevant, such
// as an average power of -1 under normalisation 3, and expect no error.
struct CheckCase {
    const char* name;
    std::vector<std::string> params;
    std::string error;
};

TEST(MeasurementChecks, dialogValues) {
    // Measurement, the two powers and the percentile share this identifier; the normalisation
    // popup and the check boxes report their own.
    const std::string bad = "velshared:system:paramCheckFailed";
    const std::vector<CheckCase> cases = {
        {"defaults", {"1", "1", "1", "1", "0", "0", "95", "0"}, ""},
        {"measurement 3", {"3", "1", "1", "1", "0", "0", "95", "0"}, bad},
        {"measurement 1.5", {"1.5", "1", "1", "1", "0", "0", "95", "0"}, bad},
        {"normalisation 4", {"1", "4", "1", "1", "0", "0", "95", "0"}, "velshared:system:popupParamInvalid"},
        {"MER ignores the normalisation", {"2", "4", "-1", "-1", "0", "0", "95", "0"}, ""},
        {"average power 0", {"1", "2", "0", "1", "0", "0", "95", "0"}, bad},
        {"peak power -2", {"1", "3", "1", "-2", "0", "0", "95", "0"}, bad},
        {"average power unused", {"1", "3", "-1", "2", "0", "0", "95", "0"}, ""},
        {"worst case 2", {"1", "1", "1", "1", "2", "0", "95", "0"}, "velshared:system:checkboxParamInvalid"},
        {"percentile output 2", {"1", "1", "1", "1", "0", "2", "95", "0"}, "velshared:system:checkboxParamInvalid"},
        {"percentile 101", {"1", "1", "1", "1", "0", "1", "101", "0"}, bad},
        {"percentile -1", {"1", "1", "1", "1", "0", "1", "-1", "0"}, bad},
        {"percentile 100", {"1", "1", "1", "1", "0", "1", "100", "1"}, ""},
        {"percentile unused", {"1", "1", "1", "1", "0", "0", "101", "3"}, ""},
        {"symbol count 3", {"1", "1", "1", "1", "0", "1", "50", "3"}, "velshared:system:checkboxParamInvalid"},
    };
    for (const CheckCase& c : cases) {
        // A new harness for each case keeps one refusal from showing up in the next.
        cbtest::CallbackHarness h("blkvecerror", c.params);
        EXPECT_EQ(h.registerAndCheck(), c.error) << c.name;
    }
}

}  // namespace
