// The phase trellis against the closed form of CPM, a table worked by hand,
// the starting state, and the wrap of huge phases.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "cpm_pulses.h"
#include "kernels/phase_trellis.h"

namespace {

using cpmtest::kPi;

// Builds phase trellises with the cpm kernels and compares next states, input symbols, branch
// samples, phase offsets and path metrics with values worked out separately. Trellis owns the
// buffers and points a cpm::TrellisView at them; build fills them through that view, and the tests
// then read the vectors directly. pulseOf picks the pulse for the modulator filter and for the
// expected phases alike, so both sides of a comparison rest on one q. The closed form is checked
// over kConfigs, while smaller tests pin down rounding, the starting state, index wrapping and
// very large phases.
cpmtest::Pulse pulseOf(bool raisedCosine, int l) {
    return raisedCosine ? cpmtest::raisedCosine(l) : cpmtest::rectangular(l);
}

// Every table of one trellis, sized as the block registers them.
template <class Real>
struct Trellis {
    using Complex = typename cpm::RealTraits<Real>::Complex;
    int m, l, p, sps;
    std::vector<Real> h, filter, stPhase, phase, phaseNew, trNxtPhase, pathMem, tmpPathMem, tmpInit, preHist, tapRing,
        outBuff, phVect, modInVec;
    std::vector<std::int32_t> trInput, stData, tmpDataInt;
    std::vector<Complex> trOutput, modOutVec;
    // The 7 here and the true below differ from what resetPathMetrics must leave, -1 and false, so
    // a reset that skipped them would show.
    std::int32_t decPathPos = 7, tapIdx = 0, wrIdx = 0, rdIdx = 0;
    bool decTBack = true;
    Real phState = 0;
    cpm::TrellisView<Real> v;

    // v holds raw pointers into this object's own vectors and scalars. After construction the
    // vectors must not be resized, and the object must not be copied or moved while v is in use.
    Trellis(int m_, int l_, int p_, int sps_, std::vector<double> indices, bool raisedCosine)
        : m(m_), l(l_), p(p_), sps(sps_), filter(cpmtest::pulseFilter<Real>(pulseOf(raisedCosine, l_), l_, sps_)) {
        for (double x : indices) {
            h.push_back(static_cast<Real>(x));
        }
        const int rows = l + 1;
        const int mpow = static_cast<int>(cpm::memoryStatesPower(m, l));
        const int n = p * mpow;
        const int nh = static_cast<int>(h.size());
        const int memory = l - 1;
        // With L 1 the memory is 0 and so are the sizes derived from it; keeping one element means
        // data() still points at a real one.
        auto size = [](int x) { return static_cast<std::size_t>(x > 0 ? x : 1); };
        stPhase.assign(size(n), 0);
        phase.assign(size(n), 0);
        phaseNew.assign(size(n), 0);
        // No state is numbered -1, so an entry the build leaves unwritten fails the comparison
        // with its expected next state.
        trNxtPhase.assign(size(nh * n * m), -1);
        pathMem.assign(size(n), 5);
        tmpPathMem.assign(size(n), 5);
        tmpInit.assign(size(memory), 0);
        preHist.assign(size(memory * m), 0);
        tapRing.assign(size(rows - 1), 0);
        outBuff.assign(size(2 * sps), 0);
        phVect.assign(size(2 * sps), 0);
        modInVec.assign(size(memory), 0);
        trInput.assign(size(n * m), 0);
        stData.assign(size(memory * n), 0);
        tmpDataInt.assign(size(memory * n * m), 0);
        // A branch has sps consecutive samples, so branch b starts at b * sps.
        trOutput.resize(size(n * nh * sps * m));
        modOutVec.resize(size(sps));
        v.m = m;
        v.l = l;
        v.p = p;
        v.sps = sps;
        v.nh = nh;
        v.h = h.data();
        v.mpow = mpow;
        v.numStates = n;
        v.stPhase = stPhase.data();
        v.phase = phase.data();
        v.phaseNew = phaseNew.data();
        v.trInput = trInput.data();
        v.trOutput = trOutput.data();
        v.trNxtPhase = trNxtPhase.data();
        v.pathMemMetric = pathMem.data();
        v.tmpPMemMetric = tmpPathMem.data();
        v.decPathPos = &decPathPos;
        v.decTBack = &decTBack;
        v.stData = stData.data();
        v.tmpInitData = tmpInit.data();
        v.tmpDataInt = tmpDataInt.data();
        v.preHistData = preHist.data();
        auto& r = v.refMod;
        r.sps = sps;
        r.pulseLength = l;
        r.filter = filter.data();
        r.filterRows = rows;
        r.tapRing = tapRing.data();
        r.tapRingWidth = rows - 1;
        r.tapIdx = &tapIdx;
        r.outBuff = outBuff.data();
        r.wrIdx = &wrIdx;
        r.rdIdx = &rdIdx;
        r.phVect = phVect.data();
        r.phState = &phState;
        r.modInVec = modInVec.data();
        r.modOutVec = modOutVec.data();
    }

    // The initial conditions' part: offsets, every position, metrics.
    void build(const std::vector<Real>& prehistory, Real offset) {
        const auto count = static_cast<std::int32_t>(prehistory.size());
        // The offsets go first because a branch's start phase includes the phase entry of its
        // memory state. The trellis is then filled one modulation index at a time.
        cpm::computePhaseOffsets(v, prehistory.data(), count, offset);
        for (int i = 0; i < v.nh; ++i) {
            cpm::buildPhaseTrellis(v, i);
        }
        cpm::resetPathMetrics(v, cpm::startingMemoryState(prehistory.data(), count, m, l));
    }

    // The modulation index varies slowest, then the state, then the input. With 8 states and M 2,
    // i 1, st 2, u 1 gives (1 * 8 + 2) * 2 + 1 = 21.
    std::size_t branch(int i, int st, int u) const {
        return static_cast<std::size_t>((i * v.numStates + st) * m + u);
    }
};

double angleOf(double re, double im) {
    return std::atan2(im, re);
}
// a - b reduced to (-pi, pi].
double angleDifference(double a, double b) {
    // Needed because two equal phases can differ by whole turns after atan2: 3 and -3 are 6 apart
    // as numbers, but 6 - 2 pi = -0.283 as angles.
    return std::remainder(a - b, 2 * kPi);
}

struct Config {
    const char* what;
    int m, l, p;
    std::vector<double> h;
    bool raisedCosine;
};

// In these rows h * P / 2 is a whole number, such as 0.75 * 8 / 2 = 3, so a finished symbol lands
// exactly on the grid of P phases and rounding plays no part. A new row must keep this, or the
// expected next states below no longer hold.
const Config kConfigs[] = {
    {"M 2, h 1/2, P 4, L 1", 2, 1, 4, {0.5}, false},
    {"M 2, h 1/2, P 4, L 2", 2, 2, 4, {0.5}, true},
    {"M 2, h 1/2, P 4, L 3", 2, 3, 4, {0.5}, true},
    {"M 4, h 1/4, P 8, L 1", 4, 1, 8, {0.25}, false},
    {"M 4, h 1/4, P 8, L 2", 4, 2, 8, {0.25}, false},
    {"M 4, h 1/4, P 8, L 3", 4, 3, 8, {0.25}, true},
    {"M 2, h [2/4 3/4], P 8, L 1", 2, 1, 8, {0.5, 0.75}, false},
    {"M 2, h [2/4 3/4], P 8, L 2", 2, 2, 8, {0.5, 0.75}, true},
    {"M 2, h [2/4 3/4], P 8, L 3", 2, 3, 8, {0.5, 0.75}, true},
};

TEST(CpmPhaseTrellis, FollowsTheClosedForm) {
    const int sps = 4;
    for (const Config& c : kConfigs) {
        SCOPED_TRACE(c.what);
        Trellis<double> t(c.m, c.l, c.p, sps, c.h, c.raisedCosine);
        t.build({1.0}, 0.4);
        const int nh = static_cast<int>(c.h.size());
        const int memory = c.l - 1;
        const cpmtest::Pulse q = pulseOf(c.raisedCosine, c.l);
        for (int i = 0; i < nh; ++i) {
            for (int st = 0; st < t.v.numStates; ++st) {
                // A state is p * mpow + mem: the phase index above, the memory digits in base M
                // below.
                const int p = st / t.v.mpow;
                const int mem = st % t.v.mpow;
                // Memory digits, the most recent first, and their positions.
                std::vector<int> digits(static_cast<std::size_t>(memory));
                // The least significant digit is the oldest symbol, so the loop fills from the
                // back. For M 4, L 3 and mem 6, 6 % 4 = 2 gives digits[1] = 1, then 6 / 4 = 1
                // gives digits[0] = -1.
                for (int k = memory - 1, rest = mem; k >= 0; --k, rest /= c.m) {
                    digits[static_cast<std::size_t>(k)] = 2 * (rest % c.m) - c.m + 1;
                }
                for (int u = 0; u < c.m; ++u) {
                    const int a = 2 * u - c.m + 1;
                    const std::size_t b = t.branch(i, st, u);
                    EXPECT_EQ(t.trInput[static_cast<std::size_t>(st * c.m + u)], a);
                    const auto* y = &t.trOutput[b * sps];
                    for (int s = 0; s < sps; ++s) {
                        const double time = static_cast<double>(s) / sps;
                        double rel = 2 * kPi * a * c.h[static_cast<std::size_t>(i)] * q(time);
                        for (int k = 0; k < memory; ++k) {
                            // Memory symbol k was sent k + 1 symbols earlier, and the indices
                            // repeat cyclically. C++ keeps the sign in %, hence the second wrap:
                            // with nh 2, i 0 and k 0, -1 % 2 = -1 becomes 1.
                            const double hk = c.h[static_cast<std::size_t>(((i - 1 - k) % nh + nh) % nh)];
                            // At the branch's start this symbol's pulse has already run for k + 1
                            // symbols; that part belongs to the start phase, so only the growth
                            // since then counts.
                            rel += 2 * kPi * digits[static_cast<std::size_t>(k)] * hk * (q(time + k + 1) - q(k + 1.0));
                        }
                        // Subtracting the first sample's angle cancels the start phase, so the 0.4
                        // offset does not enter this check.
                        const double got = angleOf(y[s].re, y[s].im) - angleOf(y[0].re, y[0].im);
                        ASSERT_NEAR(angleDifference(got, rel), 0.0, 1e-12) << i << " " << st << " " << u << " " << s;
                        ASSERT_NEAR(std::hypot(y[s].re, y[s].im), 1.0, 1e-15);
                    }
                    // The state reached: the oldest symbol's (or, for L 1, the
                    // new symbol's) whole phase change on the grid, and the
                    // shifted memory.
                    const int aPhase = memory == 0 ? a : digits[static_cast<std::size_t>(memory - 1)];
                    // The oldest memory symbol has k = L - 2, so its index i - 1 - k is i + 1 - L.
                    const double hPhase =
                        memory == 0 ? c.h[static_cast<std::size_t>(i)]
                                    : c.h[static_cast<std::size_t>(((i + 1 - c.l) % nh + nh) % nh)];
                    // A finished pulse has q = 1/2 and so adds pi * a * h, and a grid step is 2 pi
                    // / P, which makes a * h * P / 2 steps. For a -3, h 1/4, P 8 that is -3.
                    const int steps = static_cast<int>(std::lround(aPhase * hPhase * c.p / 2.0));
                    // From p 1 with -3 steps, -2 % 8 stays -2, and adding 8 gives phase index 6.
                    const int phaseIndex = ((p + steps) % c.p + c.p) % c.p;
                    int shifted = 0;
                    if (memory > 0) {
                        // The new symbol enters as the most significant digit and the division
                        // drops the oldest. For M 4, L 3, mem 6 and u 3 this is 3 * 4 + 1 = 13.
                        shifted = u * static_cast<int>(std::pow(c.m, memory - 1)) + mem / c.m;
                    }
                    EXPECT_EQ(t.trNxtPhase[b], phaseIndex * t.v.mpow + shifted) << i << " " << st << " " << u;
                    if (nh == 1) {
                        // phase[mem] is the offset at phase index 0; a higher index adds p grid
                        // steps to it.
                        const double first = p * 2 * kPi / c.p + t.phase[static_cast<std::size_t>(mem)];
                        EXPECT_NEAR(angleDifference(angleOf(y[0].re, y[0].im), first), 0.0, 1e-12);
                    }
                }
            }
        }
    }
}

TEST(CpmPhaseTrellis, HandWorkedTable) {
    // M 2, L 2, P 4, h 1/2: state 2p + m; the oldest symbol 2m - 1 moves the
    // phase index by itself; the new symbol becomes the memory.
    Trellis<double> t(2, 2, 4, 2, {0.5}, false);
    t.build({1.0}, 0.0);
    // Two entries per state, for u 0 and u 1. State 0 has p 0 and oldest symbol -1, which moves p
    // to 3, so its next states are 3 * 2 + 0 = 6 and 3 * 2 + 1 = 7.
    const double expected[] = {6, 7, 2, 3, 0, 1, 4, 5, 2, 3, 6, 7, 4, 5, 0, 1};
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(t.trNxtPhase[static_cast<std::size_t>(j)], expected[j]) << j;
    }
    const std::int32_t inputs[] = {-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1};
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(t.trInput[static_cast<std::size_t>(j)], inputs[j]);
    }
}

TEST(CpmPhaseTrellis, AHalfwayPhaseRoundsUp) {
    // M 2, L 1, P 4, h 1/4: the new symbol moves the phase by half a step.
    Trellis<double> t(2, 1, 4, 2, {0.25}, false);
    t.build({1.0}, 0.0);
    for (int p = 0; p < 4; ++p) {
        // p 0 is the telling case: -1/2 has to become 0, whereas rounding halves away from zero
        // would give -1 and wrap to state 3.
        EXPECT_EQ(t.trNxtPhase[t.branch(0, p, 0)], p) << p;            // p - 1/2 -> p
        EXPECT_EQ(t.trNxtPhase[t.branch(0, p, 1)], (p + 1) % 4) << p;  // p + 1/2 -> p + 1
    }
}

TEST(CpmPhaseTrellis, StartingStateAndMetrics) {
    Trellis<double> t(4, 3, 2, 4, {0.25}, true);
    t.build({3.0}, 0.7);  // one value stands for both memory symbols
    // Symbol 3 of M 4 is digit 3, so two of them make 3 * 4 + 3 = 15. The temporary vector lives
    // until the end of the full expression, long enough for the call to read its data.
    EXPECT_EQ(cpm::startingMemoryState(std::vector<double>{3.0}.data(), 1, 4, 3), 15);
    EXPECT_EQ(cpm::startingMemoryState(std::vector<double>{3.0, 3.0}.data(), 2, 4, 3), 15);
    EXPECT_EQ(cpm::startingMemoryState(std::vector<double>{-1.0, 1.0}.data(), 2, 4, 3), 6);
    EXPECT_EQ(cpm::startingMemoryState(std::vector<double>{0.0}.data(), 1, 4, 2), 1);  // not odd: still a digit
    EXPECT_EQ(cpm::startingMemoryState(std::vector<double>{3.0}.data(), 1, 4, 1), 0);
    for (int st = 0; st < t.v.numStates; ++st) {
        // State 31 has the same memory as 15 but phase index 1, and it starts at -1e7 too: the
        // start is one full state, not a memory alone.
        EXPECT_EQ(t.pathMem[static_cast<std::size_t>(st)], st == 15 ? 0.0 : -1e7) << st;
        EXPECT_EQ(t.tmpPathMem[static_cast<std::size_t>(st)], -1e7);
    }
    EXPECT_EQ(t.decPathPos, -1);
    EXPECT_FALSE(t.decTBack);
    // The starting memory carries the phase offset.
    Trellis<double> offsets(4, 3, 2, 4, {0.25}, true);
    cpm::computePhaseOffsets(offsets.v, std::vector<double>{3.0}.data(), 1, 0.7);
    EXPECT_NEAR(offsets.phase[15], 0.7, 1e-15);
    EXPECT_NEAR(offsets.phase[15 + 16], 0.7, 1e-15);  // phase state 1 copies it
}

TEST(CpmPhaseTrellis, WrapIndex) {
    EXPECT_EQ(cpm::wrapIndex(0, -1, 1), 0);
    EXPECT_EQ(cpm::wrapIndex(0, -1, 3), 2);
    EXPECT_EQ(cpm::wrapIndex(2, 1, 3), 0);
    EXPECT_EQ(cpm::wrapIndex(1, -1, 3), 0);
    // -7 is more than one period below zero, so adding 3 once would not be enough; the remainder
    // -1 plus 3 gives 2.
    EXPECT_EQ(cpm::wrapIndex(0, -7, 3), 2);
}

// A huge modulation index makes the phases so large that whole turns no
// longer change them; the build still ends, every next state in range.
TEST(CpmPhaseTrellis, HugeIndicesFinish) {
    {
        // Phases near pi * 1e20 lie where neighbouring doubles are 65536 apart, so adding 2 pi
        // returns the same number and a loop that adds turns until zero would not end.
        Trellis<double> t(2, 2, 4, 2, {1e20}, false);
        t.build({1.0}, 0.0);
        for (double next : t.trNxtPhase) {
            EXPECT_TRUE(next >= 0 && next < t.v.numStates);
        }
    }
    {
        // In single, 1e8 is already enough: near pi * 1e8 neighbouring floats are 32 apart, and 2
        // pi is less than half of that.
        Trellis<float> t(2, 1, 4, 2, {1e8}, false);
        t.build({1.0f}, 0.0f);
        for (float next : t.trNxtPhase) {
            EXPECT_TRUE(next >= 0 && next < static_cast<float>(t.v.numStates));
        }
    }
}

TEST(CpmPhaseTrellis, SingleMatchesDoubleOnTheGrid) {
    for (const Config& c : kConfigs) {
        SCOPED_TRACE(c.what);
        Trellis<double> d(c.m, c.l, c.p, 4, c.h, c.raisedCosine);
        Trellis<float> s(c.m, c.l, c.p, 4, c.h, c.raisedCosine);
        d.build({1.0}, 0.4);
        s.build({1.0f}, 0.4f);
        for (std::size_t j = 0; j < d.trNxtPhase.size(); ++j) {
            // Next states must agree exactly, since they are whole numbers and the indices 0.25,
            // 0.5 and 0.75 are exact in both types; the samples below get a rounding allowance.
            EXPECT_EQ(static_cast<double>(s.trNxtPhase[j]), d.trNxtPhase[j]) << j;
        }
        for (std::size_t j = 0; j < d.trOutput.size(); ++j) {
            ASSERT_NEAR(s.trOutput[j].re, d.trOutput[j].re, 1e-5) << j;
            ASSERT_NEAR(s.trOutput[j].im, d.trOutput[j].im, 1e-5) << j;
        }
    }
}

}  // namespace
