// A sample that is Inf or NaN stops the step with the input error the timing
// blocks raise: a NaN makes every branch metric NaN, so the section's
// survivors would stay unwritten and the traceback would read stale entries
// (a decision 0, outside the alphabet). What came out before stands.
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <vector>

#include "demod_run.h"
#include "sim/errors.h"

namespace {

using cpmtest::CpmScheme;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CpmInputFaults, NonFiniteSamplesAreRefused) {
    const std::vector<int> sent = {1, -1, -1, 1, 1, -1, 1, 1, -1, -1, 1, -1};
    const struct {
        const char* what;
        bool multirate;
        int inputType;
        int outputType;  // 1 bits, 2 integers
        std::size_t at;  // the sample made non-finite
        std::complex<double> value;
    } cases[] = {
        {"NaN real part, integers", false, 0, 2, 13, {kNaN, 0.0}},
        {"NaN imaginary part, bits", false, 0, 1, 13, {0.5, kNaN}},
        {"Inf, single input", false, 1, 2, 20, {kInf, 0.0}},
        {"NaN, multirate", true, 0, 2, 9, {kNaN, kNaN}},
        {"-Inf, multirate bits", true, 1, 1, 9, {0.0, -kInf}},
    };
    const CpmScheme msk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::complex<double>> samples = cpmtest::cpmSignal(msk, sent);
        samples[c.at] = c.value;
        cpmtest::RunShape shape;
        shape.multirate = c.multirate;
        shape.inputType = c.inputType;
        auto model = cpmtest::demodModel(
            cpmtest::schemeParams(msk, 2).set(1, std::to_string(c.outputType)), samples, shape);
        const std::int64_t steps = c.multirate ? 48 : 4;
        try {
            model->run(steps);
            ADD_FAILURE() << "the run went through";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:inputInfOrNaN");
            EXPECT_EQ(e.block(), "cpm");
        }
        // What came out before the refused step: the zero fill, then the
        // decisions of the symbols sent.
        const std::vector<double>& out = model->block("snk").sinkData().re;
        const int initLen = c.multirate ? 3 : 2;
        EXPECT_EQ(out, cpmtest::expectedStream(sent, 2, initLen, c.outputType == 1, false, out.size()));
        EXPECT_FALSE(out.empty());
    }
}

}  // namespace
