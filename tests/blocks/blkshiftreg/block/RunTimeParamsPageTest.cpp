// The run-time parameters as the page's "Run-time parameters" table defines
// them ("Polynomial", "IniState", "Mask", "MaxOutSize"; a dialog shift's mask
// by the page's recurrence, written here), over the page's models and the
// configurations of the other tests, equal to the simulation's bit for bit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PnSettings.h"
#include "page_rtp_rules.h"

namespace {

using cbtest::ExpectedRtp;

// The page's rule for a shift s: m = [0 ... 0 1] for s = 0, and each further
// step m'[k] = m[k+1] xor (m[0] and p[k+1]), k = 0 ... L-1, with m[L] = 0.
std::vector<double> pageShiftMask(const std::vector<double>& poly, double shift) {
    // The polynomial needs at least two entries. With one entry L is 0 and m[L - 1] would index
    // out of range.
    const std::size_t L = poly.size() - 1;
    std::vector<int> m(L, 0);
    m[L - 1] = 1;
    // For 1 0 0 1 0 1 the single 1 moves from the last cell to cell 0 in four steps. The fifth
    // step finds m[0] = 1 and folds in p[1] to p[5], which gives 0 0 1 0 1.
    for (double s = 0; s < shift; ++s) {
        // Kept before the inner loop because k = 0 overwrites m[0], while each later cell still
        // needs the old value. Going upwards is safe for the rest, since m[k + 1] is read before
        // it is replaced.
        const int first = m[0];
        for (std::size_t k = 0; k < L; ++k) m[k] = (k + 1 < L ? m[k + 1] : 0) ^ (first & static_cast<int>(poly[k + 1]));
    }
    return {m.begin(), m.end()};
}

// The entries follow the order Polynomial, IniState, Mask, MaxOutSize. A value that comes from a
// port gets no entry, so the ones after it move up: with the states from a port, Mask is second.
// The literals of an unused parameter are not read.
std::vector<ExpectedRtp> pnPageRtps(const std::vector<std::string>& p) {
    const std::vector<double> poly = cbtest::literalValues(p[0]);
    std::vector<ExpectedRtp> rtps = {{"Polynomial", cbtest::kRtpUint8, poly}};
    if (cbtest::literalValues(p[1])[0] == 1) {
        rtps.push_back({"IniState", cbtest::kRtpUint8, cbtest::literalValues(p[2])});
    }
    if (cbtest::literalValues(p[3])[0] == 1) {
        std::vector<double> mask = cbtest::literalValues(p[4]);
        // One element is a shift and is turned into a mask of one entry per cell. Anything longer
        // is already the mask and stays as written.
        if (mask.size() == 1) mask = pageShiftMask(poly, mask[0]);
        rtps.push_back({"Mask", cbtest::kRtpUint8, mask});
    }
    // Both conditions are needed: p[5] nonzero and p[6] equal to 1. The values of p[7] are then
    // taken whole, so a two-element maximum such as [1000 1] is expected with both elements.
    if (cbtest::literalValues(p[5])[0] != 0 && cbtest::literalValues(p[6])[0] == 1) {
        rtps.push_back({"MaxOutSize", cbtest::kRtpUint32, cbtest::literalValues(p[7])});
    }
    return rtps;
}

// Zeros serve as the samples, because this input is there for its frame size, which changes
// between 3 and 4 within a frame of 4.
sim::SourceSpec pnReferenceSource() {
    sim::SourceSpec s;
    s.re = std::vector<double>(20, 0.0);
    s.frameSize = 4;
    s.variableFrameSizes = {3, 4};
    return s;
}

TEST(PnSeqPageRtps, PageModels) { cbtest::expectPageModelRtps("blkshiftreg", pnPageRtps); }

TEST(PnSeqPageRtps, TestedConfigurations) {
    // This polynomial repeats after 31 steps, so shift 1000 must give the mask of shift 8 (1000 =
    // 32 * 31 + 8), which is 0 1 1 0 1.
    const std::vector<int> degree5 = {1, 0, 0, 1, 0, 1};
    const std::vector<int> degree9 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int> long5000(5001, 0);
    // Up to shift 4999 the mask is a single 1 moving towards cell 0. The row's shift of 6321 goes
    // past that, so the taps at 3, 1777 and 5000 take part.
    long5000[0] = long5000[3] = long5000[1777] = long5000[5000] = 1;
    const std::vector<int> start5 = {1, 0, 1, 1, 0};
    const std::vector<int> zeros9 = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    const sim::SourceSpec three = frameSource({{0, 0, 1}});
    const sim::SourceSpec size = frameSource({{4, 1}});
    const struct {
        std::string name;
        PnSettings settings;
        // Keyed by input port. Enabled ports are numbered without gaps, states before mask before
        // size, so the size is port 0 alone but port 2 beside the other two.
        std::map<int, sim::SourceSpec> inputs;
    } rows[] = {
        {"defaults", PnSettings{}, {}},
        {"shift 3", PnSettings{}.shift(3), {}},
        {"degree 5, shift 0", PnSettings{}.polynomial(degree5).initialStates(start5).shift(0), {}},
        {"degree 5, shift 1", PnSettings{}.polynomial(degree5).initialStates(start5).shift(1), {}},
        {"degree 5, shift 17", PnSettings{}.polynomial(degree5).initialStates(start5).shift(17), {}},
        {"degree 5, shift 30", PnSettings{}.polynomial(degree5).initialStates(start5).shift(30), {}},
        {"degree 5, shift 1000", PnSettings{}.polynomial(degree5).initialStates(start5).shift(1000), {}},
        {"5000 cells, shift 6321", PnSettings{}.polynomial(long5000).initialStates({1}).shift(6321), {}},
        {"one cell, shift 0", PnSettings{}.polynomial({1, 1}).initialStates({1}).shift(0), {}},
        {"one cell, shift 5", PnSettings{}.polynomial({1, 1}).initialStates({1}).shift(5), {}},
        {"degree 9 mask", PnSettings{}.polynomial(degree9).initialStates(zeros9).mask({1, 0, 1, 0, 0, 0, 0, 0, 1}), {}},
        {"one initial state",
         PnSettings{}.polynomial({1, 0, 0, 0, 0, 1, 1}).initialStates({1}).mask({0, 1, 0, 0, 1, 1}), {}},
        {"initial states port", PnSettings{}.initialStatesFromPort(), {{0, three}}},
        {"mask port", PnSettings{}.maskFromPort(), {{0, three}}},
        {"reset", PnSettings{}.reset(), {{0, frameSource({{0}})}}},
        {"size input", PnSettings{}.sizeInput(10), {{0, size}}},
        {"reference input", PnSettings{}.referenceInput(), {{0, pnReferenceSource()}}},
        {"states and mask ports, size", PnSettings{}.initialStatesFromPort().maskFromPort().sizeInput(10),
         {{0, three}, {1, three}, {2, size}}},
        {"shift, size", PnSettings{}.shift(4).sizeInput(7).set(7, "[1000 1]"), {{0, size}}},
        {"packed", PnSettings{}.packed(3, false, 1).frames(3), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto model = pnModel(row.settings, row.inputs);
        // Initialization is enough for the parameters to be there; no step is run.
        model->initialize();
        cbtest::expectRunTimeParams(model->block("pn"), pnPageRtps(row.settings.literals()));
    }
}

}  // namespace
