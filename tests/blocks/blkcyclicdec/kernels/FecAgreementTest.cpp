// Random frames against libfec's decoder: within the capability the same
// messages, and counts equal to libfec's minus the erasures; beyond it a
// decoding failure with the received message, or a codeword (re-encoded by
// libfec) within the decoding radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../support/EngineHarness.h"
#include "../support/FecCode.h"

namespace {

struct PeerCase {
    const char* name;
    CodeSpec code;
    int words;
    bool beyond;  // also loads beyond the capability
};

// Received word of one codeword with `errors` symbol errors and `erasures`
// erased positions. An erased symbol is received wrong, so that libfec
// locates it as well (it does not count an erasure whose value is right).
struct Load {
    bool within;  // 2 errors + erasures <= 2t
    std::vector<int> sent, received, erased;
    std::vector<uint8_t> flags;
};

Load makeLoad(const FecCode& fec, const CodeSpec& c, int errors, int erasures, std::mt19937& rng) {
    const int q = 1 << c.m;
    Load l;
    l.within = 2 * errors + erasures <= 2 * c.t;
    std::vector<int> message(static_cast<std::size_t>(c.K));
    for (int& v : message) v = static_cast<int>(rng() % static_cast<unsigned>(q));
    l.sent = fec.encode(message);
    l.received = l.sent;
    l.flags.assign(static_cast<std::size_t>(c.N), 0);
    std::vector<int> positions(static_cast<std::size_t>(c.N));
    for (int i = 0; i < c.N; ++i) positions[static_cast<std::size_t>(i)] = i;
    std::shuffle(positions.begin(), positions.end(), rng);
    for (int i = 0; i < errors; ++i) {
        l.received[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] ^=
            1 + static_cast<int>(rng() % static_cast<unsigned>(q - 1));
    }
    for (int i = errors; i < errors + erasures; ++i) {
        const int p = positions[static_cast<std::size_t>(i)];
        l.erased.push_back(p);
        l.received[static_cast<std::size_t>(p)] ^= 1 + static_cast<int>(rng() % static_cast<unsigned>(q - 1));
        l.flags[static_cast<std::size_t>(p)] = 1;
    }
    return l;
}

void runPeerCase(const PeerCase& pc) {
    SCOPED_TRACE(pc.name);
    const CodeSpec& c = pc.code;
    const int twoT = 2 * c.t;
    const FecCode fec(c.N, c.K, c.m, c.p, c.b);
    ASSERT_TRUE(fec.valid());
    EngineHarness h(c, pc.words);
    std::mt19937 rng(static_cast<unsigned>(c.N * 31 + c.b));
    int failures = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<Load> loads;
        std::vector<int32_t> frame;
        std::vector<uint8_t> flags;
        for (int w = 0; w < pc.words; ++w) {
            int erasures = static_cast<int>(rng() % static_cast<unsigned>(twoT + 1));
            int errors = static_cast<int>(rng() % static_cast<unsigned>((twoT - erasures) / 2 + 1));
            if (pc.beyond && w % 3 == 2) errors = (twoT - erasures) / 2 + 1 + static_cast<int>(rng() % 3u);
            errors = std::min(errors, c.N - erasures);
            loads.push_back(makeLoad(fec, c, errors, erasures, rng));
            frame.insert(frame.end(), loads.back().received.begin(), loads.back().received.end());
            flags.insert(flags.end(), loads.back().flags.begin(), loads.back().flags.end());
        }
        h.run(frame, flags);
        ASSERT_TRUE(h.guardsIntact());
        for (int w = 0; w < pc.words; ++w) {
            const Load& l = loads[static_cast<std::size_t>(w)];
            const auto received = std::vector<int32_t>(l.received.begin(), l.received.begin() + c.K);
            const auto corr = h.outCorrCode.values();
            const std::vector<int> ours(corr.begin() + c.N * w, corr.begin() + c.N * (w + 1));
            std::vector<int> peer = l.received;
            const int fecCount = fec.decode(peer, l.erased);
            const int erasures = static_cast<int>(l.erased.size());
            if (l.within) {
                // libfec corrects it: so must the decoder, with the same count.
                ASSERT_EQ(peer, l.sent) << "word " << w;
                ASSERT_EQ(h.message(w), std::vector<int32_t>(peer.begin(), peer.begin() + c.K)) << "word " << w;
                ASSERT_EQ(h.count(w), fecCount == 0 ? 0 : fecCount - erasures) << "word " << w;
                continue;
            }
            if (h.count(w) == -1) {
                ++failures;
                ASSERT_EQ(h.message(w), received) << "word " << w;
                continue;
            }
            // Another codeword, within the decoding radius of what was received.
            std::vector<int> message(ours.begin(), ours.begin() + c.K);
            ASSERT_EQ(fec.encode(message), ours) << "word " << w;
            int distance = 0;
            for (int i = 0; i < c.N; ++i) {
                if (l.flags[static_cast<std::size_t>(i)] == 0) distance += ours[i] != l.received[i];
            }
            ASSERT_LE(2 * distance + erasures, twoT) << "word " << w;
        }
    }
    if (pc.beyond) {
        EXPECT_GT(failures, 0);
    }
}

TEST(FecAgreement, RandomFrames) {
    const std::vector<PeerCase> cases = {
        {"RS(15,11) b = 0", {15, 11, 4, 2, 0, 0, 19}, 20, true},
        {"RS(15,11) b = 1", {15, 11, 4, 2, 1, 0, 19}, 20, true},
        {"RS(15,11) b = 3", {15, 11, 4, 2, 3, 0, 19}, 20, true},
        {"RS(13,7) shortened by 2, b = 1", {13, 7, 4, 3, 1, 2, 19}, 20, true},
        {"RS(204,188) DVB-T", {204, 188, 8, 8, 0, 51, 285}, 12, true},
        {"RS(255,223) b = 112", {255, 223, 8, 16, 112, 0, 0x187}, 8, true},
    };
    for (const auto& pc : cases) runPeerCase(pc);
}

TEST(FecAgreement, LocatorOutsideAShortCodeIsAFailure) {
    // N + S = 11 below 2^4 - 1 = 15: three errors can give a locator of degree
    // 11 to 14, outside the codeword. Nothing may be written outside "CCode".
    const CodeSpec c{11, 7, 4, 2, 1, 0, 19};
    const FecCode fec(11, 7, 4, 19, 1);
    EngineHarness h(c, 50);
    std::mt19937 rng(11);
    int outside = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<Load> loads;
        std::vector<int32_t> frame;
        for (int w = 0; w < 50; ++w) {
            loads.push_back(makeLoad(fec, c, 3, 0, rng));
            frame.insert(frame.end(), loads.back().received.begin(), loads.back().received.end());
        }
        h.run(frame);
        ASSERT_TRUE(h.guardsIntact());
        for (int w = 0; w < 50; ++w) {
            const Load& l = loads[static_cast<std::size_t>(w)];
            const auto corr = h.outCorrCode.values();
            const std::vector<int> ours(corr.begin() + 11 * w, corr.begin() + 11 * (w + 1));
            if (h.count(w) == -1) {
                ASSERT_EQ(h.message(w), std::vector<int32_t>(l.received.begin(), l.received.begin() + 7));
                continue;
            }
            ASSERT_EQ(fec.encode(std::vector<int>(ours.begin(), ours.begin() + 7)), ours);
            int distance = 0;
            for (int i = 0; i < 11; ++i) distance += ours[i] != l.received[i];
            ASSERT_LE(distance, 2);
        }
        // The last word's locators: count those that pointed outside the codeword.
        if (h.count(49) == -1) {
            for (int i = 0; i < 4; ++i) {
                const int32_t X = h.errloc[static_cast<std::size_t>(i)];
                if (X != 0 && h.tables.log[X - 1] >= 11) ++outside;
            }
        }
    }
    EXPECT_GT(outside, 0);
}

}  // namespace
