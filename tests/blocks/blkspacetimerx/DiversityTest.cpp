// Diversity against theory: BPSK over independent Rayleigh fading, constant
// over each code block, with complex noise of variance N0 on every receive
// antenna. The bit error rate of the sign of the combined real part lies
// within the 99 % interval of
//   P_b = ((1 - mu)/2)^L * sum_{k<L} C(L-1+k, k) ((1 + mu)/2)^k,
//   mu = sqrt(g / (1 + g)), g = Es/N0 per transmit antenna, L = numTx*numRx.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "channel_model.h"
#include "combiner_harness.h"
#include "ostbc_codes.h"

namespace {

// At L = 2 and 6 dB, g is 3.981 and mu 0.894, so (1 - mu)/2 is 0.053 and the sum 1 + 2 * 0.947 =
// 2.894: the result is 0.053^2 * 2.894, about 8.13e-3.
double theory(int L, double snrDb) {
    const double g = std::pow(10.0, snrDb / 10.0);
    const double mu = std::sqrt(g / (1.0 + g));
    double sum = 0.0;
    double binom = 1.0;  // C(L-1+k, k)
    for (int k = 0; k < L; ++k) {
        // Each coefficient follows from the one before: for L = 3 they run 1, 3, 6. The product is
        // formed first and in double, so the division by k does not truncate.
        if (k > 0) binom = binom * (L - 1 + k) / k;
        sum += binom * std::pow((1.0 + mu) / 2.0, k);
    }
    return std::pow((1.0 - mu) / 2.0, L) * sum;
}

// The codeword of one block, from the typed code table.
void encodeBlock(const CodeTable& code, const cd* s, std::vector<cd>& out, std::size_t slot0, std::size_t L) {
    for (int t = 0; t < code.T; ++t) {
        for (int a = 0; a < code.numTx; ++a) {
            const Entry e = code.slots[static_cast<std::size_t>(t)][static_cast<std::size_t>(a)];
            // The symbol is read before the operation is known, so even a zero entry needs a sym
            // that is a valid index into s.
            const cd x = s[e.sym];
            cd v;
            switch (e.op) {
                case Op::copy: v = x; break;
                case Op::conj: v = std::conj(x); break;
                case Op::negConj: v = -std::conj(x); break;
                case Op::neg: v = -x; break;
                case Op::zero: v = 0; break;
            }
            // Storage is by columns: the slot runs fastest and each antenna's column starts L
            // elements after the last. Here L is the slots of the whole frame, not the diversity
            // order that theory() takes.
            out[slot0 + static_cast<std::size_t>(t) + static_cast<std::size_t>(a) * L] = v;
        }
    }
}

struct Count {
    long errors = 0;
    long bits = 0;
};

Count simulate(const CodeTable& code, int numRx, double snrDb, int frames, int blocksPerFrame, unsigned seed) {
    // The symbols are +1 or -1, so Es is 1 and the noise variance is the inverse of the SNR: about
    // 0.251 at 6 dB.
    const double n0 = std::pow(10.0, -snrDb / 10.0);
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::bernoulli_distribution bit(0.5);
    const int L = blocksPerFrame * code.T;
    DirectCombiner comb(combinerCode(code.numTx, code.rate, numRx), {L, numRx}, 0);
    EXPECT_EQ(comb.error(), "");
    Count c;
    // The zero counts returned here still fail expectTheory(), through its minimum of 100 errors.
    if (!comb.error().empty()) return c;
    const LinkShape shape{1, L, code.numTx, numRx};
    std::vector<cd> symbols(static_cast<std::size_t>(blocksPerFrame * code.K));
    std::vector<cd> codeword(static_cast<std::size_t>(L * code.numTx));
    std::vector<cd> gains(static_cast<std::size_t>(blocksPerFrame * code.numTx * numRx));
    std::vector<cd> noise(static_cast<std::size_t>(L * numRx));
    // Scales each part to variance 1/2, so a gain has mean power 1 and g is the mean SNR of one
    // path.
    const double hs = std::sqrt(0.5);
    const double ns = std::sqrt(n0 / 2.0);
    for (int f = 0; f < frames; ++f) {
        for (cd& s : symbols) s = bit(gen) ? 1.0 : -1.0;
        for (int j = 0; j < blocksPerFrame; ++j) {
            encodeBlock(code, &symbols[static_cast<std::size_t>(j * code.K)], codeword,
                        static_cast<std::size_t>(j * code.T), static_cast<std::size_t>(L));
        }
        // One gain per code block and antenna pair, redrawn every frame, keeps the blocks' fading
        // independent.
        for (cd& g : gains) g = cd(hs * gauss(gen), hs * gauss(gen));
        for (cd& n : noise) n = cd(ns * gauss(gen), ns * gauss(gen));
        const Link link = throughChannel(shape, code.T, codeword, gains, noise);
        creal_T* y = comb.received<creal_T>();
        creal_T* h = comb.channel<creal_T>();
        for (std::size_t i = 0; i < link.received.size(); ++i) y[i] = {link.received[i].real(), link.received[i].imag()};
        for (std::size_t i = 0; i < link.channel.size(); ++i) h[i] = {link.channel[i].real(), link.channel[i].imag()};
        EXPECT_EQ(comb.step(), "");
        const creal_T* out = comb.out<creal_T>();
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            // The comparison adds 0 or 1. An output of exactly zero, or NaN, is not below zero and
            // so is decided as +1.
            c.errors += (out[i].re < 0) != (symbols[i].real() < 0);
            ++c.bits;
        }
    }
    return c;
}

void expectTheory(const CodeTable& code, int numRx, double snrDb, int frames, unsigned seed) {
    const Count c = simulate(code, numRx, snrDb, frames, 500, seed);
    const double p = theory(code.numTx * numRx, snrDb);
    const double n = static_cast<double>(c.bits);
    // The normal approximation of a binomial count, 2.576 being its two-sided 99 % point: 60 000
    // bits at 8.13e-3 give 488 expected errors, give or take 57.
    const double halfWidth = 2.576 * std::sqrt(n * p * (1 - p));
    EXPECT_GE(c.errors, 100) << "too few errors for a meaningful interval";
    EXPECT_NEAR(static_cast<double>(c.errors), n * p, halfWidth)
        << code.name << " numRx " << numRx << " at " << snrDb << " dB: P_b " << p << ", measured "
        << static_cast<double>(c.errors) / n;
}

}  // namespace

TEST(OstbcDiversity, TheoryValuesOfTheThreePoints) {
    // Checks the formula by itself, without simulation; each tolerance is half a unit of the last
    // digit quoted.
    EXPECT_NEAR(theory(2, 6.0), 8.1e-3, 0.05e-3);
    EXPECT_NEAR(theory(3, 6.0), 1.4e-3, 0.05e-3);
    EXPECT_NEAR(theory(8, 0.0), 5.2e-4, 0.05e-4);
}

TEST(OstbcDiversity, TwoAntennasOneReceiverAt6dB) {
    expectTheory(allCodes()[0], 1, 6.0, 60, 101);  // 60 000 bits, ~490 errors
}

TEST(OstbcDiversity, ThreeAntennasRate3of4OneReceiverAt6dB) {
    // Bits are frames * 500 blocks * K symbols, here 150 * 500 * 3. The index into allCodes() must
    // keep matching the code that the test's name states.
    expectTheory(allCodes()[1], 1, 6.0, 150, 202);  // 225 000 bits, ~310 errors
}

TEST(OstbcDiversity, FourAntennasRate1of2TwoReceiversAt0dB) {
    expectTheory(allCodes()[4], 2, 0.0, 400, 303);  // 400 000 bits, ~210 errors
}
