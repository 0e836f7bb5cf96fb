/*
 * Predicts the block's run-time parameter from the same dialog list that builds the model, then
 * initializes a fresh model for each combination of gain, input type and frame size and compares
 * the two; no step is run.
 */
#include "prop_gain_rtps.h"

#include <gtest/gtest.h>

#include <complex>

namespace clockrec_test {

std::vector<cbtest::ExpectedRtp> propGainPageRtps(const std::vector<std::string>& dialog, int slotType) {
    return {{"propGain", slotType, cbtest::literalValues(dialog[1])}};
}

void expectPropGainOverSettings(const ClockRecSetup& base) {
    const std::vector<std::complex<double>> samples(16, {0.5, -0.25});
    for (const char* gain : {"0.02", "0.05", "4.9e-324", "0.4", "1e308", "0.1"}) {
        for (int type : {cbtest::kRtpDouble, cbtest::kRtpSingle}) {
            for (int frame : {1, 8}) {
                SCOPED_TRACE(base.block + ", gain " + gain + ", type " + std::to_string(type) + ", W " +
                             std::to_string(frame));
                ClockRecSetup s = base;
                s.gain = gain;
                s.dataType = type;
                s.frameSamples = frame;
                // Frames of 8 also turn on the reset input; in mode 1 clockRecModel ignores the
                // two zero resets passed below.
                s.resetMode = frame == 8 ? 3 : 1;
                auto model = clockRecModel(s, samples, std::vector<double>(2, 0.0));
                model->initialize();
                cbtest::expectRunTimeParams(model->block("rec"), propGainPageRtps(dialog(s), type));
            }
        }
    }
}

}  // namespace clockrec_test
