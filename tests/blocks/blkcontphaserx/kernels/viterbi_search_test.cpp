// The Viterbi search on tables of its own: what one call consumes and
// decides, the decision delay, the rescaling, the sections where nothing
// survives, and the cycle of index positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "kernels/viterbi_search.h"

namespace {

constexpr double kFloor = -1e7;

// A two-state, binary trellis with sps samples a symbol: from either state,
// symbol u (value 2u - 1) leads to state u, and the reference waveform of
// symbol u is the constant (2u - 1) - j, so a received sample x + jy gives
// the metrics (-x - y) sps and (x - y) sps. Every index position holds the
// same tables.
struct Search {
    std::int32_t sps, d, nh;
    std::vector<creal_T> inputBuff, rxSym, refSym, trOutput;
    std::vector<double> metricVec, trNxtPhase, pathMemMetric, tmpPMemMetric;
    std::vector<std::int32_t> trInput, outputBuff, decStMemInput, decStMemPrevSt;
    std::int32_t inTop = 0, inBot = 0, inAvail = 0, outTop = 0, outAvail = 0, decPathPos = -1, hIdx = 0;
    bool decTBack = false;
    cpm::SearchView<double> view;

    Search(std::int32_t sps_, std::int32_t d_, std::int32_t nh_ = 1) : sps(sps_), d(d_), nh(nh_) {
        const auto n = [](std::int64_t x) { return static_cast<std::size_t>(x); };
        inputBuff.resize(n(8 * sps));
        rxSym.resize(n(sps));
        refSym.resize(n(2 * sps));
        metricVec.resize(2);
        for (std::int32_t i = 0; i < nh; ++i) {
            for (std::int32_t st = 0; st < 2; ++st) {
                for (std::int32_t u = 0; u < 2; ++u) {
                    trNxtPhase.push_back(u);
                    for (std::int32_t k = 0; k < sps; ++k) {
                        trOutput.push_back({2.0 * u - 1.0, -1.0});
                    }
                }
            }
        }
        trInput = {-1, 1, -1, 1};
        pathMemMetric = {0.0, kFloor};
        tmpPMemMetric = {kFloor, kFloor};
        outputBuff.resize(64);
        decStMemInput.assign(n(2 * (d + 1)), 0);
        decStMemPrevSt.assign(n(2 * (d + 1)), 0);
        view.m = 2;
        view.sps = sps;
        view.d = d;
        view.nh = nh;
        view.numStates = 2;
        view.inputBuff = inputBuff.data();
        view.inputCapacity = static_cast<std::int32_t>(inputBuff.size());
        view.inBuffBotIdx = &inBot;
        view.inBuffDtAvail = &inAvail;
        view.outputBuff = outputBuff.data();
        view.outputCapacity = static_cast<std::int32_t>(outputBuff.size());
        view.outBuffTopIdx = &outTop;
        view.outBuffDtAvail = &outAvail;
        view.rxSym = rxSym.data();
        view.refSym = refSym.data();
        view.metricVec = metricVec.data();
        view.trOutput = trOutput.data();
        view.trNxtPhase = trNxtPhase.data();
        view.trInput = trInput.data();
        view.pathMemMetric = pathMemMetric.data();
        view.tmpPMemMetric = tmpPMemMetric.data();
        view.decStMemInput = decStMemInput.data();
        view.decStMemPrevSt = decStMemPrevSt.data();
        view.decPathPos = &decPathPos;
        view.decTBack = &decTBack;
        view.hCurrentIdx = &hIdx;
    }

    // Appends samples of the value x + jy to the input buffer.
    void receive(double x, std::int32_t count, double y = 0.0) {
        for (std::int32_t i = 0; i < count; ++i) {
            inputBuff[static_cast<std::size_t>(inTop)] = {x, y};
            inTop = (inTop + 1) % static_cast<std::int32_t>(inputBuff.size());
            ++inAvail;
        }
    }
    // One received symbol of value a (+1 or -1).
    void receiveSymbol(int a) { receive(a, sps); }
    void run() { cpm::viterbiDecodeSymbols(view); }
    std::vector<std::int32_t> decisions() const {
        return std::vector<std::int32_t>(outputBuff.begin(), outputBuff.begin() + outTop);
    }
};

TEST(CpmViterbiSearch, FewerThanOneSymbolChangesNothing) {
    Search s(4, 3);
    s.receive(1.0, 3);
    const Search before = s;
    s.run();
    EXPECT_EQ(s.inAvail, 3);
    EXPECT_EQ(s.inBot, 0);
    EXPECT_EQ(s.decPathPos, -1);
    EXPECT_EQ(s.hIdx, 0);
    EXPECT_EQ(s.pathMemMetric, before.pathMemMetric);
    EXPECT_EQ(s.tmpPMemMetric, before.tmpPMemMetric);
    EXPECT_EQ(s.decStMemInput, before.decStMemInput);
    EXPECT_EQ(s.outAvail, 0);
}

// k symbols and r samples waiting: k symbols decided, r samples kept.
TEST(CpmViterbiSearch, DecidesEveryCompleteSymbolAndKeepsTheRest) {
    Search s(4, 3);
    s.receive(1.0, 2 * 4 + 3);
    s.run();
    EXPECT_EQ(s.inAvail, 3);
    EXPECT_EQ(s.inBot, 8);
    EXPECT_EQ(s.decPathPos, 1);
}

// The first D symbols append nothing; from then on each symbol appends the
// decision for the symbol D before it (D = 1 included).
TEST(CpmViterbiSearch, DecisionsFollowTheSymbolsByTheTracebackLength) {
    const std::vector<int> sent = {1, -1, -1, 1, 1, 1, -1, 1, -1, -1};
    for (std::int32_t d : {1, 2, 4}) {
        SCOPED_TRACE(d);
        Search s(2, d);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            s.receiveSymbol(sent[i]);
            s.run();
            const std::size_t made = i + 1 > static_cast<std::size_t>(d) ? i + 1 - static_cast<std::size_t>(d) : 0;
            ASSERT_EQ(s.decisions(), std::vector<std::int32_t>(sent.begin(), sent.begin() + static_cast<long>(made)));
            EXPECT_EQ(s.decTBack, i >= static_cast<std::size_t>(d));
            EXPECT_EQ(s.decPathPos, static_cast<std::int32_t>(i % static_cast<std::size_t>(d + 1)));
        }
    }
}

// After a section where candidates survive, the best metric is 0 and none
// is below the floor; the next-section metrics are back at the floor.
TEST(CpmViterbiSearch, RescalingLeavesTheBestAtZero) {
    Search s(2, 2);
    for (double x : {1.0, -0.5, 3e6, -2.0, 1e30}) {
        s.receive(x, 2);
        s.run();
        EXPECT_EQ(std::max(s.pathMemMetric[0], s.pathMemMetric[1]), 0.0) << x;
        EXPECT_GE(std::min(s.pathMemMetric[0], s.pathMemMetric[1]), kFloor) << x;
        EXPECT_EQ(s.tmpPMemMetric, (std::vector<double>{kFloor, kFloor}));
    }
}

// A section where no candidate exceeds the floor writes no survivor, sets
// every metric to 0 and traces back from the best state of the section
// before it in the same call, or from state 0 when it is the call's first.
TEST(CpmViterbiSearch, SectionWithoutSurvivorsTracesBackFromThePreviousBest) {
    Search s(1, 1);
    // Survivor memory: column c, state j holds input 10 c + j + 100 and
    // predecessor j, so a walk stays in its state and reads 100 + 10 c + j.
    for (std::int32_t c = 0; c < 2; ++c) {
        for (std::int32_t j = 0; j < 2; ++j) {
            s.decStMemInput[static_cast<std::size_t>(c * 2 + j)] = 100 + 10 * c + j;
            s.decStMemPrevSt[static_cast<std::size_t>(c * 2 + j)] = j;
        }
    }
    s.decTBack = true;
    s.pathMemMetric = {kFloor, kFloor};  // nothing can survive the first section
    s.receive(0.0, 1);
    s.run();
    EXPECT_EQ(s.decStMemInput[0], 100);  // column 0 untouched
    EXPECT_EQ(s.decStMemInput[1], 101);
    EXPECT_EQ(s.pathMemMetric, (std::vector<double>{0.0, 0.0}));
    // Traced from state 0, ending at column 1: 110.
    EXPECT_EQ(s.decisions(), (std::vector<std::int32_t>{110}));

    // Next call: +1 survives into state 1 (best), then j 1e8 lets nothing
    // survive.
    s.receive(1.0, 1);
    s.receive(0.0, 1, 1e8);
    s.run();
    ASSERT_EQ(s.decisions().size(), 3u);
    EXPECT_EQ(s.decStMemInput[3], 1);     // column 1, state 1: the +1 branch
    EXPECT_EQ(s.decStMemPrevSt[3], 0);
    EXPECT_EQ(s.decStMemInput[0], 100);   // column 0 not written by the empty section
    EXPECT_EQ(s.decStMemInput[1], 101);
    // The first section traced from its best state 1 at column 1; the
    // second from the same state at column 0 (from state 0 it would read -1).
    EXPECT_EQ(s.decisions()[1], 100);
    EXPECT_EQ(s.decisions()[2], 1);
    EXPECT_EQ(s.pathMemMetric, (std::vector<double>{0.0, 0.0}));
}

TEST(CpmViterbiSearch, IndexPositionsCycle) {
    Search s(1, 2, 3);
    std::vector<std::int32_t> used;
    for (int i = 0; i < 4; ++i) {
        used.push_back(s.hIdx);
        s.receiveSymbol(1);
        s.run();
    }
    EXPECT_EQ(used, (std::vector<std::int32_t>{0, 1, 2, 0}));
}

// Infinite samples: the best metric is infinite and its rescaled value not
// a number.
TEST(CpmViterbiSearch, NotANumberNeverSurvivesAndRescalesToTheFloor) {
    Search s(1, 1);
    s.receive(std::numeric_limits<double>::infinity(), 1);
    s.run();
    // +inf - +inf for the best, -inf for the other: both at the floor.
    EXPECT_EQ(s.pathMemMetric, (std::vector<double>{kFloor, kFloor}));
}

}  // namespace
