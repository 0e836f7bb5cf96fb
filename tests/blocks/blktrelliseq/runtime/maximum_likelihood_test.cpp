// The equalizer's decisions are maximum-likelihood by definition: in frame
// mode with numSym = D every decision comes from the final walk, and equals
// the arg-min over all symbol sequences of the squared distance between the
// received samples and the sequence's channel output, found here by brute
// force. With one unit tap per symbol (L = 0) each decision is the point
// nearest the symbol's samples.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "mlse_model.h"

namespace {

using namespace mlsetest;

// The flags ask for a preamble or postamble of exactly l symbols, enough to fix every digit of the
// start or end state. depth is also the number of data symbols per frame. The search below grows
// as m to the number of free symbols, so keep new cases small.
struct Case {
    const char* what;
    int m, l, sps, depth;
    bool preamble, postamble;
};

TEST(MlseMaximumLikelihood, FinalWalkEqualsTheBruteForceArgMin) {
    const Case cases[] = {
        {"M 2, L 2, free start", 2, 2, 1, 5, false, false},
        {"M 4, L 1, free start", 4, 1, 1, 4, false, false},
        {"M 4, L 1, sps 2, preamble", 4, 1, 2, 4, true, false},
        {"M 2, L 2, preamble", 2, 2, 1, 6, true, false},
        {"M 4, L 1, postamble", 4, 1, 1, 4, false, true},
        {"M 2, L 2, postamble", 2, 2, 1, 6, false, true},
    };
    std::mt19937 rng(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MlseSetup s;
        s.constellation = c.m == 2 ? bpsk() : qpsk();
        s.sps = c.sps;
        s.depth = c.depth;
        s.channel = randomChannel(rng, static_cast<size_t>((c.l + 1) * c.sps));
        if (c.preamble) s.preamble = std::vector<int>(static_cast<size_t>(c.l), c.m - 1);
        if (c.postamble) s.postamble = std::vector<int>(static_cast<size_t>(c.l), 1);
        const int preLen = static_cast<int>(s.preamble.size());
        // Only the data symbols are decided, so numSym equals D. With a preamble of 2 and D 6 the
        // frame has 8 symbols.
        s.frameSymbols = preLen + c.depth;
        const int frames = 4;
        const size_t frameSamples = static_cast<size_t>(s.frameSymbols * s.sps);
        // The samples are plain random numbers, not the output of the channel, so in general no
        // sequence fits them exactly and the smallest distance has to be searched for.
        const std::vector<cd> received = randomComplex(rng, frameSamples * frames, 0.8);
        auto model = mlseModel(s, received);
        model->run(frames);
        const std::vector<cd> got = outputPoints(*model);

        // Free symbols: the L before the data without a preamble, and the data
        // symbols not fixed by a postamble.
        const int freeHistory = c.preamble ? 0 : c.l;
        // A postamble takes its L symbols out of the D data symbols; it does not lengthen the
        // frame.
        const int freeData = c.depth - static_cast<int>(s.postamble.size());
        const int freeCount = freeHistory + freeData;
        long total = 1;
        // The largest case, M 4, L 1 with a free start, has 1 + 4 free symbols and 1024 sequences
        // per frame.
        for (int i = 0; i < freeCount; ++i) total *= c.m;
        for (int f = 0; f < frames; ++f) {
            // The preamble's samples are cut off, as they are the same cost for every candidate.
            // With sps 2, a preamble of 1 and D 4, a frame has 10 samples and frame 1 covers
            // samples 12 to 19.
            const std::vector<cd> frame(received.begin() + static_cast<long>(f * frameSamples + preLen * c.sps),
                                        received.begin() + static_cast<long>((f + 1) * frameSamples));
            double best = std::numeric_limits<double>::infinity();
            std::vector<int> bestSeq;
            // Each code is a base-M number whose lowest digits come first. With M 2 and L 2, code
            // 6 gives the history 0, 1 and the data 1, 0, 0, 0, 0.
            for (long code = 0; code < total; ++code) {
                std::vector<int> seq;  // L history symbols, then the D data symbols
                long rest = code;
                for (int i = 0; i < c.l; ++i) {
                    if (c.preamble) {
                        seq.push_back(s.preamble[static_cast<size_t>(i)]);
                    } else {
                        seq.push_back(static_cast<int>(rest % c.m));
                        rest /= c.m;
                    }
                }
                for (int i = 0; i < freeData; ++i) {
                    seq.push_back(static_cast<int>(rest % c.m));
                    rest /= c.m;
                }
                // Brings the sequence to L + D symbols in every case, which the split into history
                // and data relies on.
                seq.insert(seq.end(), s.postamble.begin(), s.postamble.end());
                const std::vector<cd> points = pointsOf(s.constellation, seq);
                const std::vector<cd> history(points.begin(), points.begin() + c.l);
                const std::vector<cd> data(points.begin() + c.l, points.end());
                const std::vector<cd> out = throughChannel(history, data, s.channel, s.sps);
                double d = 0;
                for (size_t i = 0; i < out.size(); ++i) d += std::norm(frame[i] - out[i]);
                // The first sequence found keeps its place on an equal distance.
                if (d < best) {
                    best = d;
                    // The history is dropped: it affects the distance but has no place in the
                    // output.
                    bestSeq.assign(seq.begin() + c.l, seq.end());
                }
            }
            // The output repeats the known preamble points ahead of the decisions; without a
            // preamble this part is empty.
            std::vector<cd> want = pointsOf(s.constellation, s.preamble);
            const std::vector<cd> data = pointsOf(s.constellation, bestSeq);
            want.insert(want.end(), data.begin(), data.end());
            const std::vector<cd> frameOut(got.begin() + static_cast<long>(f * s.frameSymbols),
                                           got.begin() + static_cast<long>((f + 1) * s.frameSymbols));
            EXPECT_EQ(frameOut, want) << "frame " << f;
        }
    }
}

TEST(MlseMaximumLikelihood, MemorylessChannelDecidesTheNearestPoint) {
    std::mt19937 rng(22);
    MlseSetup s;
    s.constellation = qpsk();
    s.sps = 3;
    // Three taps at sps 3 make L 0. With a single state, earlier symbols cannot sway a decision,
    // so each symbol can be checked alone.
    s.channel = std::vector<cd>(3, cd(1.0, 0.0));
    s.depth = 2;
    s.frameSymbols = 7;
    const std::vector<cd> received = randomComplex(rng, 3 * 7 * 3, 0.9);
    auto model = mlseModel(s, received);
    model->run(3);
    const std::vector<cd> got = outputPoints(*model);
    // Stops here on a wrong size, because the loop uses n to index the 63 received samples.
    ASSERT_EQ(got.size(), 21u);
    for (size_t n = 0; n < got.size(); ++n) {
        size_t best = 0;
        double bestD = std::numeric_limits<double>::infinity();
        for (size_t p = 0; p < 4; ++p) {
            double d = 0;
            // Symbol n owns samples 3n to 3n + 2, for example 12 to 14 for symbol 4, and their
            // squared distances add up.
            for (size_t t = 0; t < 3; ++t) d += std::norm(received[3 * n + t] - s.constellation[p]);
            if (d < bestD) {
                bestD = d;
                best = p;
            }
        }
        EXPECT_EQ(got[n], s.constellation[best]) << n;
    }
}

}  // namespace
