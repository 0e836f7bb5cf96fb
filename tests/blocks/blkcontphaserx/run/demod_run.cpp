/*
 * Builds the dialog strings and the model for one scheme, runs the samples through, and computes
 * the stream to compare with the sink. Dialog entry 9, the samples per symbol, links the steps:
 * schemeParams writes it, then demodModel and runDemodulator parse it back to size the frames and
 * count the steps, so it must stay a plain integer literal. The signal and the expected stream
 * come from the same symbol list without touching the model.
 */
#include "demod_run.h"

#include <cmath>
#include <functional>
#include <random>


namespace cpmtest {

CpmParams schemeParams(const CpmScheme& s, int tracebackLength) {
    std::vector<double> prehistory(s.prehistory.begin(), s.prehistory.end());
    return CpmParams()
        .set(0, std::to_string(s.m))
        .set(7, std::to_string(s.l))
        .set(8, vectorLiteral(std::vector<double>{s.phase0}))
        .set(9, std::to_string(s.sps))
        .set(11, filterLiteral(s))
        .set(12, vectorLiteral(prehistory))
        .set(14, std::to_string(tracebackLength))
        .set(15, vectorLiteral(s.h))
        .set(16, std::to_string(s.p));
}

std::unique_ptr<sim::Model> demodModel(CpmParams params, const std::vector<std::complex<double>>& samples,
                                       const RunShape& shape) {
    const int sps = std::stoi(params.p[9]);
    sim::SourceSpec source;
    source.complex = true;
    source.dataType = shape.inputType;
    for (const auto& x : samples) {
        source.re.push_back(x.real());
        source.im.push_back(x.imag());
    }
    // Entry 10 and the source framing are set together; params is a copy, so the caller's entry 10
    // stays as it was.
    if (shape.multirate) {
        params.set(10, "2");
        source.frameSize = 1;
        source.frameBased = false;
    } else {
        params.set(10, "1");
        source.frameSize = shape.frameSymbols * sps;
        source.frameBased = true;
    }
    return buildCpmModel(params, source);
}

std::vector<double> runDemodulator(const CpmParams& params, const std::vector<std::complex<double>>& samples,
                                   const RunShape& shape) {
    auto model = demodModel(params, samples, shape);
    const int sps = std::stoi(params.p[9]);
    const std::size_t perStep = shape.multirate ? 1 : static_cast<std::size_t>(shape.frameSymbols * sps);
    // Integer division: samples short of a full frame are never run. With sps 4 and 3 symbols a
    // frame, 192 samples give 16 steps.
    model->run(static_cast<std::int64_t>(samples.size() / perStep));
    return model->block("snk").sinkData().re;
}

std::vector<std::complex<double>> noisySamples(const CpmScheme& s, int symbols, double sigma, const std::string& name) {
    // The symbols are all drawn before any noise, so one name gives the same symbols whatever
    // sigma is.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
    std::uniform_int_distribution<int> pick(0, s.m - 1);
    std::vector<int> sent;
    for (int i = 0; i < symbols; ++i) {
        sent.push_back(2 * pick(rng) - s.m + 1);
    }
    auto samples = cpmSignal(s, sent);
    std::normal_distribution<double> noise(0.0, sigma);
    for (auto& x : samples) {
        x += std::complex<double>(noise(rng), noise(rng));
    }
    return samples;
}

std::vector<double> expectedStream(const std::vector<int>& symbols, int m, int initLen, bool bits, bool gray,
                                   std::size_t count) {
    int k = 0;
    while ((1 << k) < m) {
        ++k;
    }
    std::vector<double> out;
    for (std::size_t j = 0; j < count; ++j) {
        // count may exceed symbols.size() by at most initLen. In bit form the zero fill is mapped
        // like a symbol: for M = 4 it has index 1, bits 0 1.
        const int symbol = j < static_cast<std::size_t>(initLen) ? 0 : symbols[j - static_cast<std::size_t>(initLen)];
        if (!bits) {
            out.push_back(symbol);
            continue;
        }
        // Maps -(M - 1) .. M - 1 to 0 .. M - 1; for M = 4, symbol 3 has index 3, which Gray turns
        // into 2, sent high bit first as 1 0.
        int index = (symbol + m - 1) / 2;
        if (gray) {
            index ^= index >> 1;
        }
        for (int b = k - 1; b >= 0; --b) {
            out.push_back((index >> b) & 1);
        }
    }
    return out;
}

}  // namespace cpmtest
