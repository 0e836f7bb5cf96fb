// The modulator into the CPM demodulator, with the same pulse, indices,
// prehistory and phase offset: the symbols come back, bits (binary and
// Gray) and integers, delayed by D symbols single-rate and D + 1 multirate.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpm_closed_form.h"
#include "cpm_mod_harness.h"
#include "libyx/literal.h"

namespace {

// One loopback row, filled by position. The fields shared by both blocks are passed to each of
// them, so modulator and demodulator agree on pulse, indices, prehistory and offset. In
// single-rate rows n must divide the 48 symbols.
struct Loop {
    const char* what;
    int m;
    int input;   // 1 bits, 2 integers (the demodulator outputs the same form)
    int mapping; // 1 binary, 2 Gray
    std::string h;
    int p;       // the demodulator's index denominator (4 for h = 1/2, as its own example)
    cpmref::PhasePulse q;
    int l;
    std::string prehistory;
    std::string phi0;
    int sps;
    bool multirate;
    int n;       // symbols per frame, single-rate
    int d;       // traceback length
};

int bitsOf(int m) {
    int k = 0;
    while ((1 << k) < m) ++k;
    return k;
}

// Sends 48 pseudo-random symbols through modulator and demodulator and expects the source elements
// back, shifted by the delay.
void expectLoopback(const Loop& c) {
    SCOPED_TRACE(c.what);
    const int k = c.input == 1 ? bitsOf(c.m) : 1;
    const int symbols = 48;
    std::vector<double> values;
    std::uint32_t seed = 77u;
    for (int i = 0; i < symbols; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int u = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(c.m));
        if (c.input == 2) {
            values.push_back(2.0 * u - c.m + 1);
        } else {
            // The bits of u go out unchanged even with Gray mapping: both blocks get the same
            // mapping, so the test needs only the bits themselves to return.
            for (int b = k - 1; b >= 0; --b) values.push_back((u >> b) & 1);
        }
    }
    const std::string filter = cpmref::coefficientLiteral(c.q, c.l, c.sps);
    const std::string rate = c.multirate ? "2" : "1";
    // The position in this list is the parameter index: h is 3, the filter 12, the prehistory 13
    // and the output type 15.
    const std::vector<std::string> mod = {std::to_string(c.m), std::to_string(c.input), std::to_string(c.mapping), c.h,
                                          "1", "0.3", "1", "0.2", std::to_string(c.l), c.phi0, std::to_string(c.sps),
                                          rate, filter, c.prehistory, "0", "1"};
    // The demodulator has no h at index 3, so its entries 3 to 13 are the modulator's 4 to 14. The
    // traceback length, h and p follow at 14, 15 and 16.
    const std::vector<std::string> demod = {std::to_string(c.m), std::to_string(c.input), std::to_string(c.mapping),
                                            "1", "0.3", "1", "0.2", std::to_string(c.l), c.phi0,
                                            std::to_string(c.sps), rate, filter, c.prehistory, "0",
                                            std::to_string(c.d), c.h, std::to_string(c.p), "5"};
    auto model = std::make_unique<sim::Model>("loop");
    sim::SourceSpec source;
    source.re = values;
    source.frameBased = !c.multirate;
    // Counted in elements: n = 4 symbols of two bits make a frame of 8, while a multirate frame is
    // the k elements of one symbol.
    source.frameSize = c.multirate ? k : c.n * k;
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> modArrays;
    for (const std::string& s : mod) modArrays.emplace_back(yx::parseLiteral(s));
    model->addBlock("mod", "blkcontphasetx", std::move(modArrays));
    std::vector<sim::ArrayPtr> demodArrays;
    for (const std::string& s : demod) demodArrays.emplace_back(yx::parseLiteral(s));
    model->addBlock("demod", "blkcontphaserx", std::move(demodArrays));
    model->addSink("snk");
    model->connect("src", 0, "mod", 0);
    model->connect("mod", 0, "demod", 0);
    model->connect("demod", 0, "snk", 0);
    // A multirate symbol lasts sps steps, so 48 symbols at 4 samples take 192 steps; single-rate
    // with n = 4 takes 12.
    const std::int64_t steps = c.multirate ? static_cast<std::int64_t>(symbols) * c.sps : symbols / c.n;
    model->run(steps);
    const std::vector<double>& out = model->block("snk").sinkData().re;
    ASSERT_EQ(out.size(), values.size());
    // The delay is in symbols and becomes elements through k: the Gray row with d = 8 and two bits
    // skips 16 elements, the multirate row with d = 4 and one bit skips 5.
    const std::size_t delay = static_cast<std::size_t>((c.d + (c.multirate ? 1 : 0)) * k);
    // The elements before the delay are not compared, and the last delay source elements never
    // reach the sink within the run.
    for (std::size_t i = delay; i < out.size(); ++i) {
        ASSERT_EQ(out[i], values[i - delay]) << "element " << i;
    }
}

TEST(CpmModLoopback, TheDemodulatorReturnsTheSymbols) {
    const Loop cases[] = {
        {"MSK, integers", 2, 2, 1, "0.5", 4, cpmref::rectangular(1), 1, "1", "0", 4, false, 4, 4},
        {"MSK, bits, multirate", 2, 1, 1, "0.5", 4, cpmref::rectangular(1), 1, "1", "0.3", 4, true, 1, 4},
        {"GMSK-like L 3, bits", 2, 1, 1, "0.5", 4, cpmref::gaussian(0.3, 3), 3, "[1 -1]", "0", 8, false, 4, 8},
        {"M 4 2RC, Gray bits", 4, 1, 2, "0.25", 8, cpmref::raisedCosine(2), 2, "3", "0", 8, false, 4, 8},
        {"multi-h, integers", 4, 2, 1, "[0.5 0.75]", 8, cpmref::rectangular(1), 1, "1", "0", 4, false, 4, 6},
    };
    for (const Loop& c : cases) expectLoopback(c);
}

}  // namespace
