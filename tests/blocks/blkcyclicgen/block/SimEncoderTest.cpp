// The encoder in the simulator against libfec's Reed-Solomon encoder, the
// hand-worked generator polynomials, GF(2) division for BCH, the edge cases
// of its dialog and round trips through the decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FecCode.h"
#include "SimEncoder.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// Draws from the raw generator output, so one seed gives the same symbols on every platform. The
// alphabet must be positive; 16 gives symbols 0 to 15.
std::vector<int> randomMessages(std::mt19937& rng, int count, int alphabet) {
    std::vector<int> v(static_cast<size_t>(count));
    for (int& s : v) s = static_cast<int>(rng() % static_cast<unsigned>(alphabet));
    return v;
}

std::vector<double> asDoubles(const std::vector<int>& v) { return {v.begin(), v.end()}; }

// The codewords of the reference encoder, punctured as the vector says.
std::vector<double> referenceCodewords(const TestCode& code, const std::vector<int>& messages,
                                       const std::vector<int>& punctureVector = {}) {
    std::vector<double> out;
    // Takes whole messages only: with K = 11, 22 symbols give two codewords, and a remainder
    // shorter than K would be left out.
    for (size_t at = 0; at + static_cast<size_t>(code.K) <= messages.size(); at += static_cast<size_t>(code.K)) {
        const std::vector<int> message(messages.begin() + static_cast<long>(at),
                                       messages.begin() + static_cast<long>(at) + code.K);
        const std::vector<int> cw = code.encoder.encode(message);
        for (int j = 0; j < code.N; ++j) {
            // The puncture vector is indexed by parity position, so message symbols are kept
            // whatever it holds. With K = 11 and 1 1 0 1 the zero at index 2 drops j = 13; an
            // empty vector drops nothing.
            if (j >= code.K && !punctureVector.empty() && punctureVector[static_cast<size_t>(j - code.K)] == 0) continue;
            out.push_back(cw[static_cast<size_t>(j)]);
        }
    }
    return out;
}

TEST(CyclicGenSim, ReedSolomonEqualsLibfec) {
    struct Case {
        int N, K, m, poly;
    };
    const Case codes[] = {{7, 3, 3, 11}, {15, 11, 4, 19}, {60, 50, 8, 285}};
    std::mt19937 rng(7);
    for (const Case& c : codes) {
        for (int b : {0, 1, 3}) {
            for (int S : {0, 4}) {
                // Shortened by 4, N + S stays within 2^m - 1: RS(3,1) over GF(8), RS(11,7) over GF(16).
                const int N = S > 0 && c.m == 3 ? 3 : S > 0 && c.m == 4 ? 11 : c.N;
                const int K = S > 0 && c.m == 3 ? 1 : S > 0 && c.m == 4 ? 7 : c.K;
                const TestCode code(N, K, c.m, c.poly, (N - K) / 2, b, S, false);
                // The reference gets no S. Leading zero symbols leave an all-zero parity register
                // at zero, so shortening changes which N and K are allowed but not the parity of a
                // given message.
                const FecCode fec(N, K, c.m, c.poly, b);
                ASSERT_TRUE(fec.valid());
                // Three messages per frame over two steps: this checks that codewords follow each
                // other correctly within a frame and across steps. The alphabet 2^m covers the
                // whole field.
                const std::vector<int> messages = randomMessages(rng, 3 * K * 2, 1 << c.m);
                const EncoderRun r = runSimEncoder(code.settings(), asDoubles(messages), 0, 3 * K, 2);
                ASSERT_EQ(r.errorId, "") << N << "," << K << " b " << b << " S " << S;
                std::vector<double> want;
                for (size_t at = 0; at < messages.size(); at += static_cast<size_t>(K)) {
                    const std::vector<int> cw = fec.encode({messages.begin() + static_cast<long>(at),
                                                            messages.begin() + static_cast<long>(at) + K});
                    want.insert(want.end(), cw.begin(), cw.end());
                }
                EXPECT_EQ(r.codewords, want) << "RS(" << N << "," << K << ") b " << b << " S " << S;
            }
        }
    }
}

TEST(CyclicGenSim, HandWorkedGeneratorsAndTheZeroMessage) {
    // RS(15,11), p = 19, b = 1: g = x^4 + a^13 x^3 + a^6 x^2 + a^3 x + a^10.
    const TestCode rs15(15, 11, 4, 19, 2, 1, 0, false);
    // The dialog form runs from the highest power down and omits the leading 1. Over GF(16) with p
    // = 19, a^13 = 13, a^6 = 12, a^3 = 8 and a^10 = 7.
    EXPECT_EQ(EncoderSettings::dialogGenerator(rs15.encoder), (std::vector<int>{13, 12, 8, 7}));
    // RS(7,3), p = 11, b = 1: g = a^3 + a x + x^2 + a^3 x^3 + x^4 (a^3 = 3, a = 2).
    const TestCode rs7(7, 3, 3, 11, 2, 1, 0, false);
    // Here the order is ascending and the leading 1 is included, unlike the dialog form;
    // divisible() below depends on this order.
    EXPECT_EQ(rs7.encoder.generator(), (std::vector<int>{3, 2, 1, 3, 1}));

    for (const TestCode* code : {&rs15, &rs7}) {
        // For RS(15,11) the first 22 symbols are a zero message followed by 5 1 2 3 4 5 6 7 1 2 3.
        // No symbol exceeds 7, so the list is valid in GF(8) as well as GF(16).
        const std::vector<int> messages = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4};
        const std::vector<int> used(messages.begin(), messages.begin() + 2 * code->K);
        std::vector<int> zeros(static_cast<size_t>(code->K), 0);
        const EncoderRun r = runSimEncoder(code->settings(), asDoubles(zeros), 0, code->K, 1);
        // The code is linear, so a zero message must give N zeros, parity included.
        EXPECT_EQ(r.codewords, std::vector<double>(static_cast<size_t>(code->N), 0.0));
        const EncoderRun two = runSimEncoder(code->settings(), asDoubles(used), 0, 2 * code->K, 1);
        EXPECT_EQ(two.codewords, referenceCodewords(*code, used));
    }
}

// GF(2) remainder of a codeword (highest power first) by g (ascending).
bool divisible(const std::vector<double>& cw, const std::vector<int>& g) {
    // Long division on a copy. With g = 1 1 0 1 (x^3 + x + 1), the word 1 0 1 1 0 reduces to all
    // zeros and is a multiple, while 1 0 0 0 0 leaves 1 1 0 and is not.
    std::vector<int> rem(cw.begin(), cw.end());
    const size_t r = g.size() - 1;
    for (size_t i = 0; i + r < rem.size(); ++i) {
        if (rem[i] == 0) continue;
        // g is ascending and the word descending, hence g[r - j]. The leading coefficient of g
        // must be 1, otherwise rem[i] would not be cleared by the XOR.
        for (size_t j = 0; j <= r; ++j) rem[i + j] ^= g[r - j];
    }
    // The loop above has cleared all but the last r positions, so these hold the remainder.
    for (size_t i = rem.size() - r; i < rem.size(); ++i) {
        if (rem[i] != 0) return false;
    }
    return true;
}

TEST(CyclicGenSim, BchCodewordsStartWithTheMessageAndAreMultiplesOfTheGenerator) {
    const TestCode bch157(15, 7, 4, 19, 2, 1, 0, true);
    EXPECT_EQ(EncoderSettings::dialogGenerator(bch157.encoder), (std::vector<int>{1, 1, 0, 1, 0, 0, 0, 1}));
    const TestCode bch155(15, 5, 4, 19, 3, 1, 0, true);
    const TestCode bch255(255, 191, 8, 285, 8, 1, 0, true);
    std::mt19937 rng(3);
    for (const TestCode* code : {&bch157, &bch155, &bch255}) {
        // The generator's degree must equal N - K, or the codeword layout checked below would not
        // apply.
        ASSERT_EQ(code->encoder.parityLength(), code->N - code->K);
        const std::vector<int> messages = randomMessages(rng, 4 * code->K, 2);
        const EncoderRun r = runSimEncoder(code->settings(), asDoubles(messages), 8, 4 * code->K, 1);
        ASSERT_EQ(r.errorId, "");
        // Asserted rather than expected, because the slices below would run past the end of a
        // shorter output.
        ASSERT_EQ(r.codewords.size(), static_cast<size_t>(4 * code->N));
        for (int w = 0; w < 4; ++w) {
            const std::vector<double> cw(r.codewords.begin() + w * code->N, r.codewords.begin() + (w + 1) * code->N);
            // Systematic layout: the first K symbols of each word are the message itself, in
            // order.
            for (int j = 0; j < code->K; ++j) EXPECT_EQ(cw[static_cast<size_t>(j)], messages[static_cast<size_t>(w * code->K + j)]);
            EXPECT_TRUE(divisible(cw, code->encoder.generator())) << "BCH(" << code->N << "," << code->K << ") word " << w;
        }
    }
}

TEST(CyclicGenSim, ShorteningAndPuncturing) {
    // 22 symbols of RS(15,11) give two codewords, 30 symbols.
    const TestCode rs15(15, 11, 4, 19, 2, 1, 0, false);
    std::mt19937 rng(11);
    const std::vector<int> messages = randomMessages(rng, 22, 16);
    EXPECT_EQ(runSimEncoder(rs15.settings(), asDoubles(messages), 0, 22, 1).codewords,
              referenceCodewords(rs15, messages));

    // S = 4, N = 11, K = 7: the parity of RS(15,11) with four leading zero symbols.
    const TestCode rs11(11, 7, 4, 19, 2, 1, 4, false);
    const std::vector<int> short7 = randomMessages(rng, 7, 16);
    // Four zeros plus the seven symbols fill the K = 11 message of the unshortened code.
    std::vector<int> padded(4, 0);
    padded.insert(padded.end(), short7.begin(), short7.end());
    const std::vector<double> full = referenceCodewords(rs15, padded);
    std::vector<double> want(short7.begin(), short7.end());
    // Only the message and the four parity symbols are sent; the padding zeros do not appear in
    // the shortened codeword, which makes 7 + 4 = 11 symbols.
    want.insert(want.end(), full.end() - 4, full.end());
    EXPECT_EQ(runSimEncoder(rs11.settings(), asDoubles(short7), 0, 7, 1).codewords, want);

    // [1 1 0 1] with puncturing on: 14 symbols without parity index 2; off: 15.
    EncoderSettings punctured = rs15.settings();
    punctured.punctured({1, 1, 0, 1});
    EXPECT_EQ(runSimEncoder(punctured, asDoubles(messages), 0, 22, 1).codewords,
              referenceCodewords(rs15, messages, {1, 1, 0, 1}));
    // Parameter 6 switches puncturing. The vector 1 1 0 1 stays set, so this checks that it is
    // ignored when the switch is off: the output returns from 28 to 30 symbols.
    punctured.set(6, "0");
    EXPECT_EQ(runSimEncoder(punctured, asDoubles(messages), 0, 22, 1).codewords, referenceCodewords(rs15, messages));
}

TEST(CyclicGenSim, InvalidSymbolsAndOffsetsGiveTheirMessages) {
    const TestCode rs15(15, 11, 4, 19, 2, 1, 0, false);
    const TestCode bch(15, 7, 4, 19, 2, 1, 0, true);
    // Base frames that are valid for their code; each case below changes one symbol, so the
    // reported id can only come from that symbol.
    std::vector<double> rsFrame(11, 3.0), bchFrame(7, 1.0);
    struct Case {
        const char* name;
        // Held by reference, so the two codes must outlive the table.
        const TestCode& code;
        std::vector<double> frame;
        size_t at;
        double value;
        std::string id;
    };
    // For Reed-Solomon a fraction and an integer outside 0 to 15 have different ids, and a
    // negative integer counts as outside the range. BCH has its own id for symbols other than 0
    // and 1.
    const Case cases[] = {
        {"2.5 with Reed-Solomon", rs15, rsFrame, 4, 2.5, "comm:system:inputNotIntegerValue"},
        {"16 with m = 4", rs15, rsFrame, 10, 16.0, "comm:system:inputNotLenPrimPoly"},
        {"-1 with Reed-Solomon", rs15, rsFrame, 0, -1.0, "comm:system:inputNotLenPrimPoly"},
        {"2 with BCH", bch, bchFrame, 3, 2.0, "comm:system:inputNotBinaryValue"},
    };
    for (const Case& c : cases) {
        std::vector<double> frames = c.frame;  // a valid step first
        std::vector<double> bad = c.frame;
        bad[c.at] = c.value;
        frames.insert(frames.end(), bad.begin(), bad.end());
        const EncoderRun r = runSimEncoder(c.code.settings(), frames, 0, static_cast<int>(c.frame.size()), 2);
        EXPECT_EQ(r.errorId, c.id) << c.name;
        EXPECT_EQ(r.codewords.size(), static_cast<size_t>(c.code.N)) << c.name;  // only the valid step
    }
    // The frame is valid here, so the error comes from the sample time offset of 0.5 alone.
    const EncoderRun offset = runSimEncoder(rs15.settings(), rsFrame, 0, 11, 1, 0.5);
    EXPECT_EQ(offset.errorId, "dspshared:system:sampleTimeOffsetNotZero");
}

// A triggered rate has no offset: the encoder fed by a triggered source
// runs on the trigger's steps 0 and 2 of four, encoding the first message
// 1 ... 11 (parity 11 10 14 6, the page's RS(15,11) example) and then the
// all-zero message (all-zero parity).
TEST(CyclicGenSim, RunsOnTheStepsOfATrigger) {
    const TestCode rs15(15, 11, 4, 19, 2, 1, 0, false);
    sim::SourceSpec source;
    for (int k = 1; k <= 11; ++k) source.re.push_back(k);
    // The second message: resizing to 22 appends eleven zeros.
    source.re.resize(22, 0.0);
    source.frameSize = 11;
    source.frameBased = true;
    source.triggered = true;
    source.period = -1.0;
    source.offset = -1.0;
    source.triggerSteps = {0, 2};
    sim::Model model("triggered encoder");
    model.addSource("msg", source);
    model.addBlock("enc", "blkcyclicgen", sim::literalParams(rs15.settings().literals()));
    model.addSink("cw");
    model.connect("msg", 0, "enc", 0);
    model.connect("enc", 0, "cw", 0);
    ASSERT_NO_THROW(model.run(4));
    const sim::SinkData& cw = model.block("cw").sinkData();
    // The sink must be hit on the trigger's steps only, although the model runs four.
    EXPECT_EQ(cw.hitSteps, (std::vector<std::int64_t>{0, 2}));
    std::vector<double> expected;
    for (int k = 1; k <= 11; ++k) expected.push_back(k);
    for (const double p : {11, 10, 14, 6}) expected.push_back(p);
    // The first codeword takes 11 + 4 = 15 entries; the 15 zeros appended are the second one.
    expected.resize(30, 0.0);
    EXPECT_EQ(cw.re, expected);
}

// The decoder's literals for the same code: t = (N - K) / 2 and the count output.
std::vector<std::string> decoderFor(const TestCode& c, int t, int b, const std::vector<int>& punctureVector) {
    // Writes the vector as a literal, such as [1 0 1 1]. With no puncturing it is N - K ones and
    // the switch below is "0".
    std::string pv = "[";
    for (int j = 0; j < c.N - c.K; ++j) {
        pv += (j ? " " : "") + std::to_string(punctureVector.empty() ? 1 : punctureVector[static_cast<size_t>(j)]);
    }
    pv += "]";
    // The order is the decoder's parameter order. The OR puts the x^m term into the polynomial and
    // changes nothing if it is already there: 19 | 16 = 19. The last literal selects BCH with 1
    // and Reed-Solomon with 2.
    return {std::to_string(c.N), std::to_string(c.K), std::to_string(c.m), std::to_string(t),
            std::to_string(c.poly | (1 << c.m)), std::to_string(b), std::to_string(c.S),
            punctureVector.empty() ? "0" : "1", pv, "0", "1", c.bch ? "1" : "2"};
}

TEST(CyclicGenSim, RoundTripsThroughTheDecoder) {
    struct Case {
        const char* name;
        TestCode code;
        // These repeat the fifth and sixth arguments of the TestCode and must agree with them,
        // since the decoder is set up from these two.
        int t, b;
        std::vector<int> punctureVector;
        std::vector<int> types;
    };
    const Case cases[] = {
        {"RS(15,11)", TestCode(15, 11, 4, 19, 2, 1, 0, false), 2, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"RS(11,7) S=4 punctured", TestCode(11, 7, 4, 19, 2, 3, 4, false), 2, 3, {1, 0, 1, 1}, {0, 3, 6}},
        {"BCH(15,7)", TestCode(15, 7, 4, 19, 2, 1, 0, true), 2, 1, {}, {0, 1, 8, 3, 4}},
        {"BCH(11,3) S=4 punctured", TestCode(11, 3, 4, 19, 2, 1, 4, true), 2, 1, {1, 1, 1, 0, 1, 1, 1, 1}, {8, 0}},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        for (int type : c.types) {
            // Each code in the table has m = 4, so 16 spans the field; BCH codes and type 8 take
            // bits only.
            const int alphabet = c.code.bch || type == 8 ? 2 : (type == 2 ? 8 : 16);
            const std::vector<int> messages = randomMessages(rng, 3 * c.code.K * 2, alphabet);
            EncoderSettings enc = c.code.settings();
            if (!c.punctureVector.empty()) enc.punctured(c.punctureVector);
            const EncoderRun r = runSimRoundTrip(enc, decoderFor(c.code, c.t, c.b, c.punctureVector),
                                                 asDoubles(messages), type, 3 * c.code.K, 2);
            ASSERT_EQ(r.errorId, "") << c.name << " type " << type;
            EXPECT_EQ(r.messages, asDoubles(messages)) << c.name << " type " << type;
            // One count per codeword, three per frame over two steps. Punctured symbols must not
            // be counted as errors.
            EXPECT_EQ(r.counts, std::vector<double>(6, 0.0)) << c.name << " type " << type;

            // The encoder's codewords with as many errors as the code corrects
            // beside its punctures (2 errors + punctures <= 2t), through the decoder.
            EncoderRun sent = runSimEncoder(enc, asDoubles(messages), type, 3 * c.code.K, 2);
            ASSERT_EQ(sent.errorId, "");
            // Six codewords were sent, so this is N less the punctured symbols.
            const size_t length = sent.codewords.size() / 6;
            // Unpunctured with t = 2 this gives 4 / 2 = 2 errors. RS(11,7) with one puncture has
            // length 10, so (4 - 1) / 2 = 1.
            const int errors = (2 * c.t - (c.code.N - static_cast<int>(length))) / 2;
            for (size_t w = 0; w < 6; ++w) {
                for (int e = 0; e < errors; ++e) {
                    // Hits positions 1 and, for a second error, 4. They are distinct and lie in
                    // the message part of these codes, so an uncorrected error would show in the
                    // decoded messages.
                    double& v = sent.codewords[w * length + static_cast<size_t>(3 * e + 1) % length];
                    // XOR with a nonzero value always changes the symbol, and 1 or 2 keeps it
                    // within 0 to 15; for binary symbols it flips the bit.
                    v = static_cast<double>(static_cast<int>(v) ^ (c.code.bch || type == 8 ? 1 : 1 + e));
                }
            }
            // The frame is three received codewords, so its size follows the punctured length, not
            // N.
            const EncoderRun back = runSimDecoderOn(decoderFor(c.code, c.t, c.b, c.punctureVector), sent.codewords,
                                                    type, static_cast<int>(3 * length), 2);
            ASSERT_EQ(back.errorId, "") << c.name << " type " << type;
            EXPECT_EQ(back.messages, asDoubles(messages)) << c.name << " type " << type;
            // Each codeword must report exactly the injected errors, without adding its punctures.
            EXPECT_EQ(back.counts, std::vector<double>(6, static_cast<double>(errors))) << c.name << " type " << type;
        }
    }
}

}  // namespace
