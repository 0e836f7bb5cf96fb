/*
 * Turns a ParityCase into a runnable model. The setup functions choose the block and its detector
 * or sign; parityModel then builds a matching signal and reset sequence of sufficient length, and
 * hands both to clockRecModel. Seeds are fixed, so a case gives the same input on every run.
 */
#include "parity_setup.h"

#include <cmath>
#include <limits>

#include "clockrec_setup.h"
#include "msk_signal.h"

namespace timrec_cg_test {

using clockrec_test::ClockRecSetup;

std::string ParityCase::describe() const {
    return setup.block + " N=" + setup.N + " gain=" + setup.gain + " reset=" + std::to_string(setup.resetMode) +
           " choice=" + setup.detector + " frame=" + std::to_string(setup.frameSamples) +
           " type=" + std::to_string(setup.dataType) + " resetType=" + std::to_string(setup.resetType) +
           " solver=" + std::to_string(solverMode);
}

ClockRecSetup linearSetup(const std::string& detector) {
    ClockRecSetup s;
    s.detector = detector;
    return s;
}

ClockRecSetup mskSetup(const std::string& sign) {
    ClockRecSetup s;
    s.block = "blkminshiftclock";
    s.detector = sign;
    return s;
}

std::unique_ptr<sim::Model> parityModel(const ParityCase& c) {
    const ClockRecSetup& s = c.setup;
    const int n = std::stoi(s.N);
    // Two spare symbols follow the last step: N = 4, 8-sample frames and 40 steps give 328
    // samples, hence 83 symbols.
    const long samples = c.steps * s.frameSamples + 2L * n;
    const int symbols = static_cast<int>(samples / n + 1);
    std::vector<std::complex<double>> rx;
    if (s.block == "blkminshiftclock") {
        rx = msk_test::mskSignal(msk_test::mskBits(symbols, 21), n, 0.37 * n, 0.05, 4);
    } else {
        rx = clockrec_test::shapedSignal(clockrec_test::qpskSymbols(symbols, 21), n, 0.37 * n, 0.05, 4);
    }
    for (auto& v : rx) {
        v *= c.amplitude;
    }
    std::vector<double> resets;
    // The sample form takes one reset value per symbol, the frame form one per step.
    const long resetSteps = s.frameSamples == 1 ? samples / n + 1 : c.steps + 1;
    for (long i = 0; i < resetSteps; ++i) {
        double v = 0.0;
        // Resets fall at 7, 18, 29 and so on. NaN falls at 12, but at 29, where both rules match,
        // 1.0 wins.
        if (i % 11 == 7) {
            v = 1.0;
        } else if (i % 17 == 12 && s.resetType == 0) {
            v = std::numeric_limits<double>::quiet_NaN();
        }
        resets.push_back(v);
    }
    auto model = clockrec_test::clockRecModel(s, rx, resets);
    model->settings().solverMode = c.solverMode;
    return model;
}

}  // namespace timrec_cg_test
