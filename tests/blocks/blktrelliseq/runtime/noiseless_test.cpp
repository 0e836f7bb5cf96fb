// Noiseless frames through random complex channels: every mode recovers
// the transmitted points exactly; the channel port behaves as the dialog.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mlse_model.h"

namespace {

using namespace mlsetest;

// The random symbols sent before the first frame shape the first samples but are not in indices,
// so indices lines up with the output positions.
struct Stream {
    std::vector<int> indices;  // every transmitted symbol, preambles included
    std::vector<cd> samples;
};

// frames of F symbols: the preamble, then random symbols; the L symbols
// before the first frame are random too.
Stream transmit(std::mt19937& rng, const MlseSetup& s, int frames) {
    const int m = static_cast<int>(s.constellation.size());
    Stream st;
    std::vector<int> history;
    for (int i = 0; i < s.channelMemory(); ++i) history.push_back(static_cast<int>(rng() % static_cast<unsigned>(m)));
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < s.frameSymbols; ++k)
            st.indices.push_back(k < static_cast<int>(s.preamble.size()) ? s.preamble[static_cast<size_t>(k)]
                                                                           : static_cast<int>(rng() % static_cast<unsigned>(m)));
    // All frames pass through the channel in one call, so the end of one frame spills into the
    // start of the next. Frames are not isolated from each other; a preamble of L symbols is what
    // gives each a known start state.
    st.samples = throughChannel(pointsOf(s.constellation, history), pointsOf(s.constellation, st.indices), s.channel,
                                s.sps);
    return st;
}

// The preamble has exactly L symbols, counting 0, 1, 2, 3 and round again, so it leaves one start
// state. With L 2 and depth 3 it is 0, 1 and the frame has 2 + 3 + 5 = 10 symbols. As numSym is
// depth + 5, it exceeds D.
MlseSetup frameSetup(std::mt19937& rng, int sps, int l, int depth) {
    MlseSetup s;
    s.sps = sps;
    s.channel = randomChannel(rng, static_cast<size_t>((l + 1) * sps));
    s.constellation = qpsk();
    s.depth = depth;
    s.preamble = std::vector<int>(static_cast<size_t>(l), 0);
    for (size_t i = 0; i < s.preamble.size(); ++i) s.preamble[i] = static_cast<int>(i % 4);
    s.frameSymbols = static_cast<int>(s.preamble.size()) + depth + 5;
    return s;
}

TEST(MlseNoiseless, FrameModeWithAPreambleRecoversEveryPoint) {
    std::mt19937 rng(11);
    for (const auto& [sps, l] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE(::testing::Message() << "sps " << sps << " L " << l);
        const MlseSetup s = frameSetup(rng, sps, l, 3);
        const Stream st = transmit(rng, s, 4);
        auto m = mlseModel(s, st.samples);
        m->run(4);
        EXPECT_EQ(outputPoints(*m), pointsOf(s.constellation, st.indices));
    }
}

TEST(MlseNoiseless, ContinuousModeDelaysByTheDepth) {
    std::mt19937 rng(12);
    for (const auto& [sps, l] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE(::testing::Message() << "sps " << sps << " L " << l);
        MlseSetup s = frameSetup(rng, sps, l, 3);
        s.mode = 1;
        s.preamble.clear();
        // Replaces the length that frameSetup worked out with the preamble included.
        s.frameSymbols = 5;
        const Stream st = transmit(rng, s, 4);
        auto m = mlseModel(s, st.samples);
        m->run(4);
        std::vector<cd> want(static_cast<size_t>(s.depth), s.constellation[0]);
        const std::vector<cd> sent = pointsOf(s.constellation, st.indices);
        // The last D symbols sent are still undecided when the run ends. Four frames of 5 give 20
        // outputs: 3 times point 0, then the first 17 symbols.
        want.insert(want.end(), sent.begin(), sent.end() - s.depth);
        EXPECT_EQ(outputPoints(*m), want);
    }
}

// A port channel equals the dialog channel with the same taps; a real port
// channel equals a complex one with zero imaginary parts.
TEST(MlseNoiseless, PortChannelEqualsTheDialogChannel) {
    std::mt19937 rng(13);
    MlseSetup s = frameSetup(rng, 2, 1, 3);
    const Stream st = transmit(rng, s, 3);
    std::vector<cd> noisy = st.samples;
    // The noise may cause wrong decisions. That does no harm, since the two runs are compared with
    // each other and not with the symbols sent.
    for (cd& y : noisy) y += randomComplex(rng, 1, 0.4)[0];
    auto dialog = mlseModel(s, noisy);
    dialog->run(3);
    s.channelFromPort = true;
    auto port = mlseModel(s, noisy);
    port->run(3);
    EXPECT_EQ(outputPoints(*port), outputPoints(*dialog));
    // Equal expected outputs are a stricter check than equal decisions, which could agree despite
    // small differences in the taps.
    EXPECT_EQ(port->block("eq").dworkValues(6), dialog->block("eq").dworkValues(6));

    // The samples still come from the complex taps and no longer match this channel. Only the
    // agreement of the two runs counts. Both read the channel from the port, as channelFromPort
    // stays set.
    for (cd& h : s.channel) h = {h.real(), 0.0};
    s.realPortChannel = false;
    auto complexZero = mlseModel(s, noisy);
    complexZero->run(3);
    s.realPortChannel = true;
    auto real = mlseModel(s, noisy);
    real->run(3);
    EXPECT_EQ(outputPoints(*real), outputPoints(*complexZero));
    EXPECT_EQ(real->block("eq").dworkValues(6), complexZero->block("eq").dworkValues(6));
}

}  // namespace
