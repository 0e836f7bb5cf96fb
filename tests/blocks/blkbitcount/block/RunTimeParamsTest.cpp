// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's models and the settings the other tests use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorRateModel.h"
#include "page_rtps.h"

namespace {

// "NumErr" and "MaxBits" (p7 = 1) copy parameters 8 and 9; "Subframe"
// (mode 2) copies parameter 3 and follows them.
void expectErrorRateRtps(sim::Block& b) {
    // The two flags are independent, so the expected count runs from 0 to 3. Mode 1 without
    // stopping expects an empty table, and mode 2 with stopping expects 2 + 1 = 3 entries.
    const bool stop = rtptest::scalarParam(b, 7) == 1;
    const bool subframe = rtptest::scalarParam(b, 2) == 2;
    rtptest::expectRunTimeParamCount(b, (stop ? 2 : 0) + (subframe ? 1 : 0));
    if (stop) {
        rtptest::expectRunTimeParam(b, 0, "NumErr", rtptest::realValues(b, 8));
        rtptest::expectRunTimeParam(b, 1, "MaxBits", rtptest::realValues(b, 9));
    }
    // "Subframe" has no fixed index: it is 2 behind the two stop entries, but 0 when stopping is
    // off, as in the row with mode 2 and stop "0".
    if (subframe) rtptest::expectRunTimeParam(b, stop ? 2 : 0, "Subframe", rtptest::realValues(b, 3));
}

TEST(ErrorRateRunTimeParams, PageModels) { rtptest::checkPageModels("blkbitcount", expectErrorRateRtps); }

TEST(ErrorRateRunTimeParams, SettingsOfTheTests) {
    struct Row {
        const char* mode;
        const char* selected;
        const char* stop;
        const char* targetErrors;
        const char* maxSymbols;
    };
    // By mode and stop flag, the fifth row expects "Subframe" alone, the sixth and seventh expect
    // three entries, and the others expect "NumErr" and "MaxBits" only.
    const Row rows[] = {
        {"1", "[]", "1", "inf", "1000"}, {"1", "[]", "1", "5", "inf"},     {"1", "[]", "1", "[]", "[]"},
        {"1", "[]", "1", "4", "4"},       {"2", "[0 2 4]", "0", "100", "1000"}, {"2", "[1 2]", "1", "100", "1000"},
        {"2", "[2]", "1", "[]", "7"},     {"3", "[]", "1", "3", "[]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " " + r.selected + " " + r.stop + " " + r.targetErrors + " " + r.maxSymbols);
        ErrorRateSetup s;
        s.set(2, r.mode).set(3, r.selected).set(7, r.stop).set(8, r.targetErrors).set(9, r.maxSymbols);
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 0, 1, 1};
        s.rx = {1, 1, 1, 0};
        if (std::string(r.mode) == "3") s.selection = {1, 3, 0, 0};
        s.selectionFrame = 4;
        auto model = errorRateModel(s);
        // No step is run: the table has to be complete once initialization ends.
        model->initialize();
        expectErrorRateRtps(model->block("ber"));
    }
}

}  // namespace
