// The decoder in the simulator against independently encoded codewords:
// libfec's encoder for Reed-Solomon codes, the test's generator-polynomial
// encoder for BCH codes. Errors and erasures within the capability give the
// messages and the counts of corrected errors; beyond it a codeword gives -1
// and its received message (or, rarely, a codeword within the decoding
// radius) without disturbing the other codewords of its frame.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/FecCode.h"
#include "../support/RefField.h"
#include "SimDecoder.h"

namespace {

struct Code {
    const char* name;
    int N, K, m, t, poly, b, S;
    bool bch;
};

const Code kCodes[] = {
    {"RS(15,11)", 15, 11, 4, 2, 19, 1, 0, false},
    {"RS(204,188)", 204, 188, 8, 8, 285, 0, 51, false},
    {"BCH(15,7)", 15, 7, 4, 2, 19, 1, 0, true},
    {"BCH(255,191)", 255, 191, 8, 8, 285, 1, 0, true},
};

DecoderSettings settingsOf(const Code& c) {
    return c.bch ? DecoderSettings::bch(c.N, c.K, c.m, c.t, c.poly, c.b, c.S)
                 : DecoderSettings::rs(c.N, c.K, c.m, c.t, c.poly, c.b, c.S);
}

// Encodes with the code's independent encoder.
class Encoder {
public:
    explicit Encoder(const Code& c)
        : code_(c), field_(c.m, c.poly), bch_(field_, c.t, c.b, true), fec_(c.N, c.K, c.m, c.poly, c.b) {}
    std::vector<int> encode(const std::vector<int>& message) const {
        return code_.bch ? bch_.encode(message) : fec_.encode(message);
    }
    int symbolMax() const { return code_.bch ? 1 : (1 << code_.m) - 1; }
    const RefField& field() const { return field_; }
    const FecCode& fec() const { return fec_; }

private:
    Code code_;
    RefField field_;
    CodeEncoder bch_;
    FecCode fec_;
};

// A frame's worth of transmissions: each codeword's errors and erasures.
struct Load {
    int errors, erasures;
};

struct Frames {
    std::vector<Transmission> words;
    SimInput symbols, flags;
};

Frames makeFrames(const Encoder& enc, const Code& c, const std::vector<Load>& loads, std::mt19937& rng) {
    Frames f;
    for (const Load& l : loads) {
        std::vector<int> message(static_cast<std::size_t>(c.K));
        for (int& v : message) v = static_cast<int>(rng() % static_cast<unsigned>(enc.symbolMax() + 1));
        Transmission t = transmit(message, enc.encode(message), l.errors, l.erasures, enc.symbolMax(), rng);
        t.within = 2 * l.errors + l.erasures <= 2 * c.t;
        f.symbols.samples.insert(f.symbols.samples.end(), t.received.begin(), t.received.end());
        f.flags.samples.insert(f.flags.samples.end(), t.flags.begin(), t.flags.end());
        f.words.push_back(std::move(t));
    }
    return f;
}

// The decoded message of codeword w.
std::vector<int> messageOf(const SimResult& r, std::size_t w, int K) {
    const auto first = r.messages.begin() + static_cast<long>(w) * K;
    return {first, first + K};
}

// Distance between a decoded message, re-encoded, and the received word.
int distanceToReceived(const Encoder& enc, const std::vector<int>& message, const std::vector<int>& received) {
    const std::vector<int> codeword = enc.encode(message);
    int d = 0;
    for (std::size_t i = 0; i < codeword.size(); ++i) d += codeword[i] != received[i];
    return d;
}

TEST(CyclicDecSimulator, ErrorsAndErasuresWithinAndBeyondCapability) {
    std::mt19937 rng(63);
    for (const Code& c : kCodes) {
        const Encoder enc(c);
        // Three steps of four codewords: clean, errors only, errors with
        // erasures, beyond the capability.
        std::vector<Load> loads;
        for (int step = 0; step < 3; ++step) {
            loads.push_back({0, 0});
            loads.push_back({c.t, 0});
            loads.push_back({c.t / 2, 2 * (c.t - c.t / 2)});
            loads.push_back({c.t + 1 + step, 0});
        }
        const Frames f = makeFrames(enc, c, loads, rng);
        const SimResult r = runSimDecoder(settingsOf(c).erasures().counts(), f.symbols, &f.flags, 4 * c.N, 3);
        ASSERT_EQ(r.errorId, "") << c.name;
        ASSERT_EQ(r.messages.size(), f.words.size() * static_cast<std::size_t>(c.K)) << c.name;
        ASSERT_EQ(r.counts.size(), f.words.size()) << c.name;
        int failures = 0;
        for (std::size_t w = 0; w < f.words.size(); ++w) {
            const Transmission& t = f.words[w];
            const std::vector<int> decoded = messageOf(r, w, c.K);
            if (t.within) {
                EXPECT_EQ(decoded, t.message) << c.name << " word " << w;
                EXPECT_EQ(r.counts[w], t.errors) << c.name << " word " << w;
            } else if (r.counts[w] == -1) {
                ++failures;
                const std::vector<int> receivedMessage(t.received.begin(), t.received.begin() + c.K);
                EXPECT_EQ(decoded, receivedMessage) << c.name << " word " << w;
            } else {
                // A miscorrection: then a codeword within the decoding radius.
                EXPECT_LE(distanceToReceived(enc, decoded, t.received), c.t) << c.name << " word " << w;
                EXPECT_EQ(r.counts[w], distanceToReceived(enc, decoded, t.received)) << c.name << " word " << w;
            }
        }
        // Codes of t = 2 miscorrect about a third of such words; for t = 8 a
        // word within the radius of another codeword is vanishingly rare.
        if (c.t >= 8) {
            EXPECT_EQ(failures, 3) << c.name;
        }
    }
}

// Shortened codes loaded beyond their capability. An error located in one of
// the S shortened positions, which are known to be zero, is no correction:
// the word is a decoding failure. So every reported success must re-encode
// to a codeword within distance t of what was received, that distance being
// the count. libfec, for the Reed-Solomon codes, gives the same codewords
// and, where the decoder fails, a failure (a negative count) or a
// correction of more than t errors.
TEST(CyclicDecSimulator, ShortenedCodesBeyondTheRadius) {
    const Code codes[] = {
        {"RS(11,7) S=4", 11, 7, 4, 2, 19, 1, 4, false},
        {"RS(13,7) S=2", 13, 7, 4, 3, 19, 1, 2, false},
        {"RS(9,5) S=6 b=0", 9, 5, 4, 2, 19, 0, 6, false},
        {"RS(40,30) S=23 over GF(64)", 40, 30, 6, 5, 67, 0, 23, false},
        {"BCH(11,3) S=4", 11, 3, 4, 2, 19, 1, 4, true},
        {"BCH(13,3) S=2", 13, 3, 4, 3, 19, 1, 2, true},
        {"BCH(50,32) S=13", 50, 32, 6, 3, 67, 1, 13, true},
    };
    constexpr int kWords = 60;
    constexpr int kSteps = 5;
    std::mt19937 rng(106);
    for (const Code& c : codes) {
        const Encoder enc(c);
        std::vector<Load> loads;
        for (int w = 0; w < kWords * kSteps; ++w) loads.push_back({c.t + 1 + w % 3, 0});
        const Frames f = makeFrames(enc, c, loads, rng);
        const SimResult r = runSimDecoder(settingsOf(c).counts(), f.symbols, nullptr, kWords * c.N, kSteps);
        ASSERT_EQ(r.errorId, "") << c.name;
        ASSERT_EQ(r.counts.size(), f.words.size()) << c.name;
        int failures = 0;
        for (std::size_t w = 0; w < f.words.size(); ++w) {
            const Transmission& t = f.words[w];
            const std::vector<int> decoded = messageOf(r, w, c.K);
            if (!c.bch) {
                // libfec fails or (beyond its radius too) corrects more than t.
                std::vector<int> peer = t.received;
                const int peerCount = enc.fec().decode(peer, {});
                if (r.counts[w] == -1) {
                    ASSERT_TRUE(peerCount < 0 || peerCount > c.t) << c.name << " word " << w;
                } else {
                    ASSERT_EQ(r.counts[w], peerCount) << c.name << " word " << w;
                    ASSERT_EQ(decoded, std::vector<int>(peer.begin(), peer.begin() + c.K)) << c.name << " word " << w;
                }
            }
            if (r.counts[w] == -1) {
                ++failures;
                ASSERT_EQ(decoded, std::vector<int>(t.received.begin(), t.received.begin() + c.K))
                    << c.name << " word " << w;
                continue;
            }
            const int distance = distanceToReceived(enc, decoded, t.received);
            ASSERT_LE(distance, c.t) << c.name << " word " << w;
            ASSERT_EQ(r.counts[w], distance) << c.name << " word " << w;
        }
        EXPECT_GT(failures, 0) << c.name;
    }
}

// BCH codes loaded beyond the bound 2 errors + erasures <= 2t with erasures:
// the GF(2^m) word the decoder finds is often not binary, and then no
// codeword of the binary code lies within the radius: a decoding failure.
// Every reported success is a codeword that agrees with the received word at
// every unerased place but `count` ones, within the radius.
TEST(CyclicDecSimulator, BchBeyondTheBoundWithErasures) {
    const Code codes[] = {
        {"BCH(15,5)", 15, 5, 4, 3, 19, 1, 0, true},
        {"BCH(15,7)", 15, 7, 4, 2, 19, 1, 0, true},
        {"BCH(11,3) S=4", 11, 3, 4, 2, 19, 1, 4, true},
    };
    constexpr int kWords = 40;
    constexpr int kSteps = 3;
    std::mt19937 rng(1505);
    for (const Code& c : codes) {
        const Encoder enc(c);
        std::vector<Load> loads;
        for (int w = 0; w < kWords * kSteps; ++w) {
            const int erasures = 2 * c.t - w % 3;  // 2t, 2t - 1, 2t - 2 erased
            loads.push_back({1 + w % 2 + (w % 3 == 2 ? 1 : 0), erasures});
        }
        const Frames f = makeFrames(enc, c, loads, rng);
        const SimResult r = runSimDecoder(settingsOf(c).erasures().counts(), f.symbols, &f.flags, kWords * c.N, kSteps);
        ASSERT_EQ(r.errorId, "") << c.name;
        ASSERT_EQ(r.counts.size(), f.words.size()) << c.name;
        int failures = 0;
        for (std::size_t w = 0; w < f.words.size(); ++w) {
            const Transmission& t = f.words[w];
            const std::vector<int> decoded = messageOf(r, w, c.K);
            ASSERT_FALSE(t.within) << c.name << " word " << w;
            if (r.counts[w] == -1) {
                ++failures;
                ASSERT_EQ(decoded, std::vector<int>(t.received.begin(), t.received.begin() + c.K))
                    << c.name << " word " << w;
                continue;
            }
            for (int bit : decoded) ASSERT_TRUE(bit == 0 || bit == 1) << c.name << " word " << w;
            const std::vector<int> codeword = enc.encode(decoded);
            int distance = 0, erased = 0;
            for (std::size_t i = 0; i < codeword.size(); ++i) {
                erased += t.flags[i];
                distance += t.flags[i] == 0 && codeword[i] != t.received[i];
            }
            ASSERT_EQ(r.counts[w], distance) << c.name << " word " << w;
            ASSERT_LE(2 * distance + erased, 2 * c.t) << c.name << " word " << w;
        }
        EXPECT_GT(failures, kWords) << c.name;
    }
}

// The word of the report: RS(11,7), S = 4, over GF(16). The locator puts an
// error at a shortened position; the nearest codeword of the shortened code
// is at distance 3 > t, so the word passes through with the count -1.
TEST(CyclicDecSimulator, ErrorInAShortenedPositionIsAFailure) {
    const Code c{"RS(11,7) S=4", 11, 7, 4, 2, 19, 1, 4, false};
    SimInput symbols;
    symbols.samples = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    const SimResult r = runSimDecoder(settingsOf(c).counts(), symbols, nullptr, 11, 1);
    ASSERT_EQ(r.errorId, "");
    EXPECT_EQ(r.counts, std::vector<double>{-1.0});
    EXPECT_EQ(r.messages, (std::vector<double>{1, 0, 0, 0, 0, 0, 0}));
}

// Every symbol type with each erasure type decodes the same frame.
TEST(CyclicDecSimulator, EveryInputTypeWithEachErasureType) {
    constexpr int kBoolean = 8;
    const struct {
        const Code* code;
        int symbolType;
        int countType;
    } types[] = {
        {&kCodes[0], 0, 0}, {&kCodes[0], 1, 1}, {&kCodes[0], 2, 2}, {&kCodes[0], 3, 2},
        {&kCodes[0], 4, 4}, {&kCodes[0], 5, 4}, {&kCodes[0], 6, 6}, {&kCodes[0], 7, 6},
        {&kCodes[2], kBoolean, 2},
    };
    std::mt19937 rng(2);
    for (const auto& type : types) {
        const Code& c = *type.code;
        const Encoder enc(c);
        const Frames f = makeFrames(enc, c, {{1, 0}, {1, 1}, {0, 2}, {2, 0}}, rng);
        for (const int flagType : {0, kBoolean}) {
            SimInput symbols = f.symbols;
            SimInput flags = f.flags;
            symbols.dataType = type.symbolType;
            flags.dataType = flagType;
            const SimResult r = runSimDecoder(settingsOf(c).erasures().counts(), symbols, &flags, 4 * c.N, 1);
            ASSERT_EQ(r.errorId, "") << type.symbolType << " " << flagType;
            for (std::size_t w = 0; w < f.words.size(); ++w) {
                const std::vector<int> decoded = messageOf(r, w, c.K);
                EXPECT_EQ(decoded, f.words[w].message) << type.symbolType << " " << flagType << " word " << w;
                EXPECT_EQ(r.counts[w], f.words[w].errors) << type.symbolType << " " << flagType << " word " << w;
            }
        }
    }
}

// A punctured code: the punctured parity symbols are not received; the
// decoder treats them as erasures.
TEST(CyclicDecSimulator, PuncturedShortenedCode) {
    const Code c{"RS(15,11) punctured", 15, 11, 4, 2, 19, 1, 0, false};
    const Encoder enc(c);
    std::mt19937 rng(5);
    SimInput symbols;
    std::vector<std::vector<int>> messages;
    const std::vector<int> kept = {1, 0, 1, 1};  // parity symbol 1 punctured
    for (int w = 0; w < 6; ++w) {
        std::vector<int> message(11);
        for (int& v : message) v = static_cast<int>(rng() % 16);
        std::vector<int> codeword = enc.encode(message);
        if (w % 2 == 1) codeword[static_cast<std::size_t>(rng() % 11)] ^= 5;  // one error: 2 + 1 <= 4
        for (int i = 0; i < 15; ++i) {
            if (i < 11 || kept[static_cast<std::size_t>(i - 11)]) symbols.samples.push_back(codeword[static_cast<std::size_t>(i)]);
        }
        messages.push_back(message);
    }
    const SimResult r = runSimDecoder(settingsOf(c).counts().punctured("[1 0 1 1]"), symbols, nullptr, 2 * 14, 3);
    ASSERT_EQ(r.errorId, "");
    for (int w = 0; w < 6; ++w) {
        EXPECT_EQ(std::vector<int>(r.messages.begin() + w * 11, r.messages.begin() + (w + 1) * 11), messages[static_cast<std::size_t>(w)]);
        EXPECT_EQ(r.counts[static_cast<std::size_t>(w)], w % 2);
    }
}

}  // namespace
