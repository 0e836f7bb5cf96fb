/*
 * Builds a runnable model around the equalizer and computes the samples its tests feed it. A setup
 * is first turned into dialog literals, then into sources wired to the block's inputs, and after a
 * run the sink's values are read back as complex points. The remaining helpers draw random symbols
 * and channels, map indices to constellation points and pass symbols through a channel without
 * noise. They share no state except the random generator handed in by the caller.
 */
#include "mlse_model.h"

#include <cstdio>

#include "sim/model_file.h"

namespace mlsetest {

namespace {

// Seventeen significant digits let a double survive the trip through text unchanged, so the block
// works with the same taps as the test's arithmetic.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

template <class F>
std::string vectorOf(size_t n, F value) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += (i ? " " : "") + number(value(i));
    return s + "]";
}

}  // namespace

// The position in the returned list is the dialog parameter index, so the order must not change.
// Switches are derived from the data: a non-empty preamble or postamble sets its check box, and a
// resetType of 0 or more sets the reset one.
std::vector<std::string> literals(const MlseSetup& s) {
    const auto re = [](const std::vector<cd>& v) { return vectorOf(v.size(), [&](size_t i) { return v[i].real(); }); };
    const auto im = [](const std::vector<cd>& v) { return vectorOf(v.size(), [&](size_t i) { return v[i].imag(); }); };
    const auto ints = [](const std::vector<int>& v) {
        // An unused preamble or postamble still needs a literal; its switch is then "0".
        return v.empty() ? std::string("[0]") : vectorOf(v.size(), [&](size_t i) { return double(v[i]); });
    };
    return {s.channelFromPort ? "1" : "2",
            s.channelFromPort ? "[1]" : re(s.channel),
            s.channelFromPort ? "[0]" : im(s.channel),
            re(s.constellation),
            im(s.constellation),
            std::to_string(s.depth),
            std::to_string(s.mode),
            s.preamble.empty() ? "0" : "1",
            ints(s.preamble),
            s.postamble.empty() ? "0" : "1",
            ints(s.postamble),
            std::to_string(s.sps),
            s.resetType >= 0 ? "1" : "0"};
}

std::unique_ptr<sim::Model> mlseModel(const MlseSetup& s, const std::vector<cd>& samples,
                                      const std::vector<std::vector<cd>>& channelFrames,
                                      const std::vector<double>& resets) {
    auto m = std::make_unique<sim::Model>("model");
    sim::SourceSpec in;
    for (const cd& y : samples) {
        in.re.push_back(y.real());
        in.im.push_back(y.imag());
    }
    in.complex = true;
    in.dataType = s.dataType;
    // Counted in samples, not symbols: 6 symbols at 2 samples each give a frame of 12.
    in.frameSize = s.frameSymbols * s.sps;
    in.frameBased = true;
    m->addSource("src", in);
    m->addBlock("eq", "blktrelliseq", sim::literalParams(literals(s)));
    m->addSink("out");
    m->connect("src", 0, "eq", 0);
    m->connect("eq", 0, "out", 0);
    // Optional inputs close up: the reset is input 2 behind a port channel, but input 1 without
    // one.
    int port = 1;
    if (s.channelFromPort) {
        sim::SourceSpec ch;
        const std::vector<std::vector<cd>> frames = channelFrames.empty() ? std::vector<std::vector<cd>>{s.channel}
                                                                          : channelFrames;
        for (const auto& taps : frames)
            for (const cd& h : taps) {
                ch.re.push_back(h.real());
                ch.im.push_back(h.imag());
            }
        ch.complex = !s.realPortChannel;
        if (s.realPortChannel) ch.im.clear();
        ch.dataType = s.dataType;
        // The first set fixes the frame size for all, so every set of taps must have the same
        // length.
        ch.frameSize = static_cast<int>(frames[0].size());
        ch.frameBased = true;
        // Lets a single set of taps serve every frame.
        ch.cyclic = true;
        m->addSource("chan", ch);
        m->connect("chan", 0, "eq", port++);
    }
    if (s.resetType >= 0) {
        sim::SourceSpec r;
        r.re = resets;
        r.dataType = s.resetType;
        m->addSource("rst", r);
        m->connect("rst", 0, "eq", port);
    }
    return m;
}

std::vector<cd> outputPoints(sim::Model& m) {
    const auto& d = m.block("out").sinkData();
    std::vector<cd> y(d.re.size());
    // A real-valued sink has no imaginary part; it is read as zero.
    for (size_t i = 0; i < y.size(); ++i) y[i] = {d.re[i], d.im.empty() ? 0.0 : d.im[i]};
    return y;
}

std::vector<cd> throughChannel(const std::vector<cd>& history, const std::vector<cd>& symbols,
                               const std::vector<cd>& channel, int sps) {
    // The channel must hold at least sps taps, or this unsigned subtraction wraps. With 4 taps and
    // sps 2, l is 1.
    const size_t l = channel.size() / static_cast<size_t>(sps) - 1;
    std::vector<cd> all(history);
    all.insert(all.end(), symbols.begin(), symbols.end());
    std::vector<cd> r;
    for (size_t n = 0; n < symbols.size(); ++n)
        for (int t = 0; t < sps; ++t) {
            cd sum = 0;
            for (size_t k = 0; k <= l; ++k) {
                // Signed, because the index goes negative when history is shorter than l; such
                // symbols count as zero. With one history symbol, n = 0 and k = 1 give index 0,
                // the history symbol itself.
                const long at = static_cast<long>(n + history.size()) - static_cast<long>(k);
                if (at >= 0) sum += all[static_cast<size_t>(at)] * channel[k * static_cast<size_t>(sps) + t];
            }
            r.push_back(sum);
        }
    return r;
}

std::vector<cd> randomComplex(std::mt19937& rng, size_t count, double scale) {
    std::normal_distribution<double> g(0.0, scale);
    std::vector<cd> v(count);
    for (cd& x : v) x = {g(rng), g(rng)};
    return v;
}

std::vector<cd> randomChannel(std::mt19937& rng, size_t taps) {
    // Only the first tap is redrawn, at scale 1 rather than 0.5, until it is large enough. The
    // number of draws therefore varies, which shifts whatever the caller takes from rng
    // afterwards.
    std::vector<cd> h = randomComplex(rng, taps, 0.5);
    while (std::abs(h[0]) < 0.5) h[0] = randomComplex(rng, 1)[0];
    return h;
}

std::vector<cd> pointsOf(const std::vector<cd>& constellation, const std::vector<int>& indices) {
    std::vector<cd> v;
    // Indices are not range-checked; they must be from 0 to M - 1.
    for (int i : indices) v.push_back(constellation[static_cast<size_t>(i)]);
    return v;
}

const std::vector<cd>& qpsk() {
    // Counter-clockwise from the first quadrant, so index 2 is the point opposite index 0.
    static const std::vector<cd> c = {{0.7, 0.7}, {-0.7, 0.7}, {-0.7, -0.7}, {0.7, -0.7}};
    return c;
}

const std::vector<cd>& bpsk() {
    static const std::vector<cd> c = {{-1, 0}, {1, 0}};
    return c;
}

}  // namespace mlsetest
