// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's model and the settings the other tests use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeasurementModel.h"
#include "page_rtps.h"

namespace {

// The histogram grid as the page writes it: B, base and top by measurement.
struct PageGrid {
    // Two of these bins are open-ended, one below base and one above top, so top = base + (bins -
    // 2) * 0.01; for EVM that is 0 + 40000 * 0.01 = 400.
    int bins;
    double base;
    double top;
};

PageGrid pageGrid(bool evm) { return evm ? PageGrid{40002, 0.0, 400.0} : PageGrid{20002, -100.0, 100.0}; }

// Returns bins + 1 edges. Each inner edge is computed from k rather than by a running sum, so
// rounding does not build up: k = 1 gives base and k = bins - 1 gives top.
std::vector<double> pageBinEdges(const PageGrid& g) {
    std::vector<double> e{-1.7976931348623157e308};
    for (int k = 1; k < g.bins; ++k) e.push_back(static_cast<double>(k - 1) * 0.01 + g.base);
    e.push_back(1.7976931348623157e308);
    return e;
}

// Returns one centre per bin. The open end bins have no midpoint, so they get a value half a bin
// outside the range; inner bin k sits half a bin below its upper edge, so k = 1 under EVM gives
// 0.01 - 0.005 = 0.005.
std::vector<double> pageBinCentres(const PageGrid& g) {
    std::vector<double> c{g.base - 0.005};
    for (int k = 1; k < g.bins - 1; ++k) c.push_back((static_cast<double>(k) * 0.01 + g.base) - 0.005);
    c.push_back(g.top + 0.005);
    return c;
}

void expectMeasurementRtps(sim::Block& b) {
    const bool evm = rtptest::scalarParam(b, 0) == 1;
    const double normalisation = rtptest::scalarParam(b, 1);
    // MER (p0 = 2) has no power entry whatever p1 says, so the row starting "2", "2" expects just
    // the three percentile entries.
    const bool power = evm && (normalisation == 2 || normalisation == 3);
    const bool percentile = rtptest::scalarParam(b, 5) == 1;
    rtptest::expectRunTimeParamCount(b, (power ? 1 : 0) + (percentile ? 3 : 0));
    if (power) {
        // The expected value comes from p2 for the average and from p3 for the peak.
        const bool average = normalisation == 2;
        rtptest::expectRunTimeParam(b, 0, average ? "avePower" : "peakPower", rtptest::realValues(b, average ? 2 : 3));
    }
    if (!percentile) return;
    // The percentile entries follow the power entry when there is one, so their indices shift by
    // one.
    const int first = power ? 1 : 0;
    const PageGrid g = pageGrid(evm);
    rtptest::expectRunTimeParam(b, first, "percentileValue", rtptest::realValues(b, 6));
    rtptest::expectRunTimeParam(b, first + 1, "binEdges", pageBinEdges(g));
    rtptest::expectRunTimeParam(b, first + 2, "bins", pageBinCentres(g));
}

TEST(MeasurementRunTimeParams, PageModel) { rtptest::checkPageModels("blkvecerror", expectMeasurementRtps); }

TEST(MeasurementRunTimeParams, SettingsOfTheTests) {
    // p0, p1, p2, p3, p4, p5, p6, p7
    const std::vector<std::vector<std::string>> rows = {
        {"1", "1", "1", "1", "0", "0", "95", "0"},   {"1", "2", "0.5", "1", "0", "0", "95", "0"},
        {"1", "3", "1", "2.25", "1", "0", "95", "1"}, {"2", "3", "1", "1", "0", "0", "95", "0"},
        {"1", "1", "1", "1", "0", "1", "50", "0"},   {"1", "2", "1", "1", "0", "1", "95", "1"},
        {"2", "2", "1", "1", "1", "1", "30", "0"},   {"2", "1", "1", "1", "1", "1", "100", "1"},
        {"1", "3", "1", "2", "1", "1", "99.999999999", "1"}, {"1", "2", "2", "1", "1", "1", "60", "1"},
    };
    for (const auto& row : rows) {
        std::string what;
        for (const std::string& v : row) what += v + " ";
        SCOPED_TRACE(what);
        MeasurementSetup s;
        s.params = row;
        s.reference = qpskWithErrors(4).reference;
        s.received = qpskWithErrors(4).received;
        s.frame = 4;
        auto model = measurementModel(s);
        // No step is run: the run-time parameters must already be in place after initialization.
        model->initialize();
        expectMeasurementRtps(model->block("evm"));
    }
}

}  // namespace
