// The mask of a dialog shift: published as "Mask", it makes a register of
// the test's own produce the shift-0 sequence advanced by the shift; the
// host is asked exactly once per mdlSetWorkWidths; a failed or malformed
// answer, or a buffer that cannot be had, is an error with nothing leaked.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PnSettings.h"
#include "hostutil/FaultInjection.h"
#include "libyx/yx.h"
#include "libzab/zab.h"
#include "velshared/hostfunctions.h"

namespace {

const std::vector<int> kDegree5 = {1, 0, 0, 1, 0, 1};  // x^5 + x^2 + 1

// A register of the test's own: cell 0 takes the feedback p[1] r[0] + ...
// + p[L] r[L-1]; the output is the parity of the masked cells before the
// shift.
std::vector<int> registerSequence(const std::vector<int>& poly, std::vector<int> cells, const std::vector<double>& mask,
                                  int n) {
    const std::size_t L = cells.size();
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        int feedback = 0, bit = 0;
        for (std::size_t k = 0; k < L; ++k) {
            feedback ^= poly[k + 1] & cells[k];
            bit ^= mask[k] != 0.0 ? cells[k] : 0;
        }
        out.push_back(bit);
        for (std::size_t k = L - 1; k > 0; --k) cells[k] = cells[k - 1];
        cells[0] = feedback;
    }
    return out;
}

// Wraps velshared's "shift2mask" and counts its calls.
class CountingShift2Mask {
public:
    CountingShift2Mask() {
        self_ = [this](int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[]) {
            ++calls;
            VELSimCommon::registerHostFunctions();
            const int status = zabCallCORVAN(nlhs, plhs, nrhs, prhs, "shift2mask");
            zab::registerHostFunction("shift2mask", self_);
            return status;
        };
        zab::registerHostFunction("shift2mask", self_);
    }
    ~CountingShift2Mask() { VELSimCommon::registerHostFunctions(); }
    int calls = 0;

private:
    zab::HostFunction self_;
};

TEST(PnSeqShiftMask, MaskAdvancesTheSequenceByTheShift) {
    const std::vector<int> start = {1, 0, 1, 1, 0};
    const std::vector<double> lastCell = {0, 0, 0, 0, 1};
    const std::vector<int> shift0 = registerSequence(kDegree5, start, lastCell, 62);
    CountingShift2Mask counter;
    for (int s = 0; s <= 30; ++s) {
        SCOPED_TRACE("shift " + std::to_string(s));
        auto model = pnModel(PnSettings{}.polynomial(kDegree5).initialStates(start).shift(s).frames(31));
        model->initialize();
        EXPECT_EQ(counter.calls, s + 1);
        const std::vector<double> mask = model->block("pn").runTimeParamValues(2);
        ASSERT_EQ(mask.size(), 5u);
        const std::vector<int> advanced(shift0.begin() + s, shift0.begin() + s + 31);
        EXPECT_EQ(registerSequence(kDegree5, start, mask, 31), advanced);
        // And the block itself, with that mask.
        EXPECT_EQ(asBits(runOutputs(*model, 1)), advanced);
    }
}

// A register of 5000 cells (beyond what the host used to convert): the
// block's output with a dialog shift is the register's own sequence
// advanced by the shift.
TEST(PnSeqShiftMask, LongRegisterAdvancesTheSequenceByTheShift) {
    constexpr std::size_t cells = 5000;
    std::vector<int> poly(cells + 1, 0);
    poly[0] = poly[3] = poly[1777] = poly[cells] = 1;
    std::vector<int> start(cells, 0);
    for (std::size_t k = 0; k < cells; k += 7) start[k] = 1;
    std::vector<double> lastCell(cells, 0.0);
    lastCell[cells - 1] = 1.0;
    const std::vector<int> shift0 = registerSequence(poly, start, lastCell, 6321 + 40);
    for (long s : {0L, 4999L, 5000L, 6321L}) {
        SCOPED_TRACE("shift " + std::to_string(s));
        auto model = pnModel(PnSettings{}.polynomial(poly).initialStates(start).shift(s).frames(40));
        EXPECT_EQ(asBits(runOutputs(*model, 1)), std::vector<int>(shift0.begin() + s, shift0.begin() + s + 40));
    }
}

// Beyond the host's limit a shift is refused before the run, with the
// limit in the message; a mask of that length is taken.
TEST(PnSeqShiftMask, ARegisterBeyondTheHostLimitNeedsAMask) {
    const std::size_t cells = VELSimCommon::kShift2MaskMaxCells + 1;
    std::vector<int> poly(cells + 1, 0);
    poly[0] = poly[1] = poly[cells] = 1;
    std::vector<int> start(cells, 1);
    CountingShift2Mask counter;
    auto model = pnModel(PnSettings{}.polynomial(poly).initialStates(start).shift(3));
    try {
        model->initialize();
        ADD_FAILURE() << "accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:shiftRegTooLongForShift");
        EXPECT_EQ(e.callback(), "mdlCheckParameters");
        const std::string limit = std::to_string(VELSimCommon::kShift2MaskMaxCells);
        EXPECT_NE(e.text().find("at most " + limit + " cells"), std::string::npos) << e.text();
    }
    EXPECT_EQ(counter.calls, 0);
    std::vector<int> mask(cells, 0);
    mask[cells - 1] = 1;
    auto masked = pnModel(PnSettings{}.polynomial(poly).initialStates(start).mask(mask));
    EXPECT_EQ(asBits(runOutputs(*masked, 1)), std::vector<int>{1});
}

// Host answers the block must not trust.
TEST(PnSeqShiftMask, BadAnswersAreErrors) {
    struct Case {
        const char* name;
        std::function<yxArray_tag*()> answer;  // null: the call fails
    };
    const Case cases[] = {
        {"failed call", nullptr},
        {"short result", [] { return yxCreateDoubleMatrix_700(1, 2, 0); }},
        {"half a cell", [] {
             yxArray_tag* a = yxCreateDoubleMatrix_700(1, 3, 0);
             yxGetPr(a)[1] = 0.5;
             return a;
         }},
        {"a 2", [] {
             yxArray_tag* a = yxCreateDoubleMatrix_700(1, 3, 0);
             yxGetPr(a)[0] = 2;
             return a;
         }},
        {"not double", [] { return yxCreateLogicalMatrix_730(1, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zab::registerHostFunction("shift2mask", [&c](int, yxArray_tag* plhs[], int, yxArray_tag*[]) {
            if (!c.answer) return 1;
            plhs[0] = c.answer();
            return 0;
        });
        auto model = pnModel(PnSettings{}.shift(2));
        try {
            model->initialize();
            ADD_FAILURE() << "should fail";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:shiftToMaskFailed");
            EXPECT_EQ(e.callback(), "mdlSetWorkWidths");
        }
    }
    VELSimCommon::registerHostFunctions();
}

TEST(PnSeqShiftMask, BufferRefused) {
    hostutil::faults::FaultScope scope;
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    auto model = pnModel(PnSettings{}.shift(2));
    try {
        model->initialize();
        ADD_FAILURE() << "should fail";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "dspshared:system:memoryAllocationFailed");
    }
}

}  // namespace
