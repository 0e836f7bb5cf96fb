// The MLSE equalizer in a model, and the channel arithmetic its tests check
// it against: a complex source of received samples into input 0, a channel
// source (when the channel comes from the port) and a reset source, the
// equalizer "eq" and a sink "out".
#pragma once

#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/model.h"

namespace mlsetest {

using cd = std::complex<double>;

struct MlseSetup {
    std::vector<cd> channel;        // C = (L + 1) sps taps
    bool channelFromPort = false;
    bool realPortChannel = false;   // a port channel of real samples
    std::vector<cd> constellation;  // M points
    int depth = 2;
    int mode = 2;  // 1 continuous, 2 frame by frame
    int sps = 1;
    std::vector<int> preamble;   // used when not empty (mode 2)
    std::vector<int> postamble;  // likewise
    int resetType = -1;          // -1 none, 0 double, 8 boolean (mode 1)
    int dataType = 0;            // 0 double, 1 single
    int frameSymbols = 6;        // F, preamble included
    int channelMemory() const { return static_cast<int>(channel.size()) / sps - 1; }
};

std::vector<std::string> literals(const MlseSetup& s);

// frames x F symbols of received samples; for a port channel, channelFrames
// holds the taps of every frame (or one set for all); resets one value per frame.
std::unique_ptr<sim::Model> mlseModel(const MlseSetup& s, const std::vector<cd>& samples,
                                      const std::vector<std::vector<cd>>& channelFrames = {},
                                      const std::vector<double>& resets = {});

// The sink's points as complex values.
std::vector<cd> outputPoints(sim::Model& m);

// Noiseless received samples of a symbol stream: sample t of symbol n is
// the sum over k = 0 ... L of symbols[n - k] h[k sps + t]; history holds the
// L symbols before the stream (oldest first).
std::vector<cd> throughChannel(const std::vector<cd>& history, const std::vector<cd>& symbols,
                               const std::vector<cd>& channel, int sps);

std::vector<cd> randomComplex(std::mt19937& rng, size_t count, double scale = 1.0);
// A random channel whose first tap has magnitude at least 0.5.
std::vector<cd> randomChannel(std::mt19937& rng, size_t taps);
std::vector<cd> pointsOf(const std::vector<cd>& constellation, const std::vector<int>& indices);

const std::vector<cd>& qpsk();
const std::vector<cd>& bpsk();

}  // namespace mlsetest
