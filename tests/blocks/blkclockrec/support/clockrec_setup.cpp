/*
 * Builds a model that feeds one block a signal and collects its two outputs, and makes the signals
 * for it. A test fills a ClockRecSetup, can get samples from shapedSignal over qpskSymbols, and
 * hands both to clockRecModel. After running the model it reads symbolsOut and phasesOut, which
 * find the sinks by the names "sym" and "phase" given in clockRecModel, so those names must change
 * together.
 */
#include "clockrec_setup.h"

#include <cmath>
#include <numbers>
#include <random>

#include "sim/model_file.h"

namespace clockrec_test {

std::vector<std::string> dialog(const ClockRecSetup& s) {
    // The order matters: propGainPageRtps takes the gain as element 1 of this list.
    return {s.N, s.gain, std::to_string(s.resetMode), s.detector};
}

std::unique_ptr<sim::Model> clockRecModel(const ClockRecSetup& s, const std::vector<std::complex<double>>& samples,
                                          const std::vector<double>& resets) {
    auto model = std::make_unique<sim::Model>("clockrec");
    sim::SourceSpec source;
    for (const auto& v : samples) {
        source.re.push_back(v.real());
        source.im.push_back(v.imag());
    }
    source.complex = true;
    source.dataType = s.dataType;
    source.frameSize = s.frameSamples;
    source.frameBased = s.frameSamples > 1;
    model->addSource("src", source);
    model->addBlock("rec", s.block, sim::literalParams(dialog(s)));
    model->addSink("sym");
    model->addSink("phase");
    model->connect("src", 0, "rec", 0);
    model->connect("rec", 0, "sym", 0);
    model->connect("rec", 1, "phase", 0);
    if (s.resetMode == 3) {
        sim::SourceSpec reset;
        reset.re = resets;
        reset.dataType = s.resetType;
        // Parsed only in mode 3, where std::stoi throws unless N starts with an integer. With N =
        // "4", single samples give a reset period of 4 and longer frames 1.0.
        const int n = std::stoi(s.N);
        reset.period = s.frameSamples == 1 ? n : 1.0;
        model->addSource("rst", reset);
        model->connect("rst", 0, "rec", 1);
    }
    return model;
}

std::vector<std::complex<double>> qpskSymbols(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> bit(0, 1);
    const double a = 1.0 / std::sqrt(2.0);
    std::vector<std::complex<double>> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(bit(rng) ? a : -a, bit(rng) ? a : -a);
    }
    return out;
}

namespace {

double raisedCosine(double t, double beta) {
    const double pi = std::numbers::pi;
    const double edge = 1.0 - 4.0 * beta * beta * t * t;
    const double sinc = std::abs(t) < 1e-12 ? 1.0 : std::sin(pi * t) / (pi * t);
    // The denominator vanishes at |t| = 1 / (2 beta), which is 1 for beta 0.5. There cos(pi beta
    // t) / edge tends to pi / 4, used here in place of 0 / 0.
    if (std::abs(edge) < 1e-9) {
        return pi / 4.0 * sinc;
    }
    return sinc * std::cos(pi * beta * t) / edge;
}

}  // namespace

std::vector<std::complex<double>> shapedSignal(const std::vector<std::complex<double>>& symbols, int n, double delay,
                                               double noiseVariance, unsigned seed) {
    const int span = 8;
    std::vector<std::complex<double>> out(symbols.size() * static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const double peak = static_cast<double>(k) * n + delay;
        // Pulses are clipped to the buffer. With n = 4, delay 0 and k = 10 the peak is 40 and t
        // runs from 8 to 72; for k = 0 it starts at 0.
        const long lo = std::max(0L, static_cast<long>(std::floor(peak - span * n)));
        const long hi = std::min(static_cast<long>(out.size()) - 1, static_cast<long>(std::ceil(peak + span * n)));
        for (long t = lo; t <= hi; ++t) {
            out[static_cast<std::size_t>(t)] += symbols[k] * raisedCosine((t - peak) / n, 0.5);
        }
    }
    std::mt19937 rng(seed);
    // Half the variance goes to each of the real and imaginary parts, so their sum is
    // noiseVariance.
    std::normal_distribution<double> noise(0.0, std::sqrt(noiseVariance / 2.0));
    for (auto& v : out) {
        v += std::complex<double>(noise(rng), noise(rng));
    }
    return out;
}

std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<std::complex<double>> symbolsOut(sim::Model& m) {
    const sim::SinkData& d = m.block("sym").sinkData();
    std::vector<std::complex<double>> out;
    for (std::size_t i = 0; i < d.re.size(); ++i) {
        out.emplace_back(d.re[i], d.im.empty() ? 0.0 : d.im[i]);
    }
    return out;
}

std::vector<double> phasesOut(sim::Model& m) { return m.block("phase").sinkData().re; }

}  // namespace clockrec_test
