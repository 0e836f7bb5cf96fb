// Each of the 18 kernel-table entries decodes an independently encoded frame
// (Reed-Solomon from libfec; BCH from the test's encoder for the boolean
// inputs), with errors and erasures, to the transmitted messages and counts
// in its own element types.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"
#include "../support/FecCode.h"
#include "cyclicdec/DecoderKernels.h"

namespace {

// Two codewords: the first with one error and one erasure, the second with
// two errors. Returns the received frame, the flags and the messages.
struct Frame {
    std::vector<int> received, messages;
    std::vector<int> flags;
    std::vector<int> counts{1, 2};
};

Frame rsFrame() {
    const FecCode fec(15, 11, 4, 19, 1);
    Frame f;
    const std::vector<int> m0{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}, m1{15, 14, 0, 0, 9, 8, 7, 6, 5, 4, 3};
    auto c0 = fec.encode(m0), c1 = fec.encode(m1);
    c0[2] ^= 9;
    c0[12] = 0;
    c1[0] ^= 1;
    c1[14] ^= 15;
    f.received = c0;
    f.received.insert(f.received.end(), c1.begin(), c1.end());
    f.flags.assign(30, 0);
    f.flags[12] = 1;
    f.messages = m0;
    f.messages.insert(f.messages.end(), m1.begin(), m1.end());
    return f;
}

Frame bchFrame() {
    const RefField field(4, 19);
    const CodeEncoder enc(field, 2, 1, true);
    Frame f;
    const std::vector<int> m0{1, 0, 1, 1, 0, 0, 1}, m1{0, 1, 1, 1, 1, 0, 0};
    auto c0 = enc.encode(m0), c1 = enc.encode(m1);
    c0[3] ^= 1;
    c0[10] = 0;
    c1[5] ^= 1;
    c1[13] ^= 1;
    f.received = c0;
    f.received.insert(f.received.end(), c1.begin(), c1.end());
    f.flags.assign(30, 0);
    f.flags[10] = 1;
    f.messages = m0;
    f.messages.insert(f.messages.end(), m1.begin(), m1.end());
    return f;
}

template <typename In, typename Er>
void checkEntry(int entry, bool bch) {
    SCOPED_TRACE(entry);
    const Frame f = bch ? bchFrame() : rsFrame();
    const CodeSpec code = bch ? CodeSpec{15, 7, 4, 2, 1, 0, 19, true} : CodeSpec{15, 11, 4, 2, 1, 0, 19};
    EngineHarness h(code, 2);
    std::vector<In> in(f.received.begin(), f.received.end());
    std::vector<Er> flags(f.flags.begin(), f.flags.end());
    std::vector<In> msgOut(static_cast<std::size_t>(2 * code.K)), countOut(2);
    auto s = h.state(true, true);
    s.inputSignal = in.data();
    s.erasureSignal = flags.data();
    s.messageOutput = msgOut.data();
    s.errorCountOutput = countOut.data();
    berlekampKernelTable[static_cast<std::size_t>(entry)](0, 0, &s);
    EXPECT_EQ(msgOut, std::vector<In>(f.messages.begin(), f.messages.end()));
    EXPECT_EQ(countOut, std::vector<In>(f.counts.begin(), f.counts.end()));
}

template <typename Er>
void checkHalf(int base) {
    checkEntry<double, Er>(base + 0, false);
    checkEntry<float, Er>(base + 1, false);
    checkEntry<uint8_t, Er>(base + 2, true);  // boolean input: a BCH code
    checkEntry<int8_t, Er>(base + 3, false);
    checkEntry<uint8_t, Er>(base + 4, false);
    checkEntry<int16_t, Er>(base + 5, false);
    checkEntry<uint16_t, Er>(base + 6, false);
    checkEntry<int32_t, Er>(base + 7, false);
    checkEntry<uint32_t, Er>(base + 8, false);
}

TEST(KernelTypes, DoubleErasureEntries) { checkHalf<double>(0); }
TEST(KernelTypes, BooleanErasureEntries) { checkHalf<uint8_t>(9); }

}  // namespace
