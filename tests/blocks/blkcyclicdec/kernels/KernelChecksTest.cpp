// The kernels' input checks, in their order, on a record filled by the test:
// each failure throws its record and writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"
#include "cyclicdec/DecoderKernels.h"

namespace {

enum class Thrown { nothing, nonInteger, bchRange, rsRange, erasureRange, tooManyErasures };

// Turns the exception type into a value the case table can hold. An exception of another type is
// not caught here and fails the test in gtest.
Thrown runKernel(BerlekampKernelFn kernel, BerlekampDecoderState& s) {
    try {
        kernel(0, 0, &s);
    } catch (const doOutputNonIntegerInputError&) {
        return Thrown::nonInteger;
    } catch (const doOutputBCHInputOutOfRangeError&) {
        return Thrown::bchRange;
    } catch (const doOutputRSInputOutOfRangeError&) {
        return Thrown::rsRange;
    } catch (const doOutputErasuresOutOfRangeError&) {
        return Thrown::erasureRange;
    } catch (const doOutputTooManyErasuresError&) {
        return Thrown::tooManyErasures;
    }
    return Thrown::nothing;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Positions count received symbols across both codewords, so a punctured code moves the start of
// the second word from 15 to 14.
struct CheckCase {
    const char* name;
    bool bch;
    bool punctured;
    std::vector<std::pair<int, double>> samples;  // (position, value) over a zero frame
    std::vector<std::pair<int, double>> flags;
    Thrown expected;
};

TEST(KernelChecks, OrderAndOutcome) {
    // Cases with two faults fix the order of the checks: symbol by symbol, the sample before its
    // own flag. Infinities count as out of range, NaN as a non-integer. In the punctured cases
    // word 0 is positions 0 to 13: four flags plus P = 1 make 5 > 4 and throw, while five flags
    // split 3 and 2 make 4 and 3, which pass.
    const std::vector<CheckCase> cases = {
        {"RS 2^m - 1 passes", false, false, {{3, 15.0}}, {}, Thrown::nothing},
        {"RS 2^m", false, false, {{3, 16.0}}, {}, Thrown::rsRange},
        {"RS -1", false, false, {{29, -1.0}}, {}, Thrown::rsRange},
        {"2.5 before a later range error", false, false, {{0, 2.5}, {1, 16.0}}, {}, Thrown::nonInteger},
        {"range error before a later 2.5", false, false, {{0, 16.0}, {1, 2.5}}, {}, Thrown::rsRange},
        {"+inf", false, false, {{4, kInf}}, {}, Thrown::rsRange},
        {"-inf", false, false, {{4, -kInf}}, {}, Thrown::rsRange},
        {"NaN", false, false, {{4, kNaN}}, {}, Thrown::nonInteger},
        {"BCH 2", true, false, {{7, 2.0}}, {}, Thrown::bchRange},
        {"BCH 0 and 1 pass", true, false, {{7, 1.0}, {8, 1.0}}, {}, Thrown::nothing},
        {"flag 0.5", false, false, {}, {{10, 0.5}}, Thrown::erasureRange},
        {"a flag before the next sample", false, false, {{1, 2.5}}, {{0, 0.5}}, Thrown::erasureRange},
        {"a sample before its flag", false, false, {{0, 2.5}}, {{0, 0.5}}, Thrown::nonInteger},
        // t = 2: P plus the flags of one codeword may reach 2t = 4, not exceed it.
        {"P = 1 and four flags", false, true, {}, {{0, 1.0}, {5, 1.0}, {12, 1.0}, {13, 1.0}},
         Thrown::tooManyErasures},
        {"P = 1 and three flags", false, true, {}, {{0, 1.0}, {5, 1.0}, {13, 1.0}}, Thrown::nothing},
        {"P = 1, five flags over two words", false, true, {}, {{0, 1.0}, {5, 1.0}, {13, 1.0}, {14, 1.0}, {27, 1.0}},
         Thrown::nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeSpec code{15, 11, 4, 2, 1, 0, 19, c.bch};
        // One of the four parity symbols is not sent, so P = 1 and each word has 14 received
        // symbols.
        if (c.punctured) code.puncture = {1, 1, 0, 1};
        EngineHarness h(code, 2);
        // The -5 marks output elements that have not been written; 22 is two messages of 11
        // symbols.
        std::vector<double> in(h.width, 0.0), flags(h.width, 0.0), msgOut(22, -5.0), countOut(2, -5.0);
        for (auto [i, v] : c.samples) in[static_cast<std::size_t>(i)] = v;
        for (auto [i, v] : c.flags) flags[static_cast<std::size_t>(i)] = v;
        auto s = h.state(true, true);
        // Entry 0 reads and writes doubles, so all four buffers must be double, and they must
        // outlive the call because the state holds only pointers.
        s.inputSignal = in.data();
        s.erasureSignal = flags.data();
        s.messageOutput = msgOut.data();
        s.errorCountOutput = countOut.data();
        // Work arrays hold values no kernel would write.
        for (auto* a : {&h.syndrome, &h.gammaZ, &h.psiZ, &h.cCode, &h.input, &h.outMsg, &h.outCNumErr,
                        &h.outCorrCode, &h.d, &h.tmp, &h.errloc}) {
            a->fill(-7);
        }
        h.erasures.fill(9);
        h.erasPuncVec.fill(9);
        // Taken after the fills and before the call, so that a single write to a work array shows
        // up as a difference.
        const auto before = h.intArrays();

        const Thrown thrown = runKernel(berlekampKernelTable[0], s);
        EXPECT_EQ(thrown, c.expected);
        if (thrown != Thrown::nothing) {
            // The whole frame has to be checked before the first write. "RS -1" sits at position
            // 29, the last symbol of word 1, so a kernel that decoded word 0 first would fail
            // here.
            EXPECT_EQ(h.intArrays(), before);
            EXPECT_EQ(h.erasures.values(), std::vector<uint8_t>(h.width, 9));
            EXPECT_EQ(h.erasPuncVec.values(), std::vector<uint8_t>(15, 9));
            EXPECT_EQ(msgOut, std::vector<double>(22, -5.0));
            EXPECT_EQ(countOut, std::vector<double>(2, -5.0));
        } else {
            // Shows only that decoding ran; the decoded values are not compared in this test.
            EXPECT_NE(countOut[0], -5.0);
        }
        EXPECT_TRUE(h.guardsIntact());
    }
}

// A failure is counted as -1, which becomes 255 in an unsigned byte.
TEST(KernelChecks, FailedCodewordWritesTheCountByteFF) {
    const RefField field(4, 19);
    const CodeEncoder encoder(field, 2, 1, false);
    const auto sent = encoder.encode({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const CodeSpec code{15, 11, 4, 2, 1, 0, 19};
    EngineHarness h(code, 1);
    std::vector<uint8_t> in(sent.begin(), sent.end());
    in[6] ^= 2;  // one error and three erasures: a decoding failure
    std::vector<double> flags(15, 0.0);
    // Three flags stay within 2t = 4, so no exception is due, but 2 * 1 + 3 = 5 exceeds the
    // capability and decoding itself must fail.
    flags[0] = flags[1] = flags[2] = 1.0;
    std::vector<uint8_t> msgOut(11, 0), countOut(1, 0);
    auto s = h.state(true, true);
    s.inputSignal = in.data();
    s.erasureSignal = flags.data();
    s.messageOutput = msgOut.data();
    s.errorCountOutput = countOut.data();
    // Asserted before the call because the buffers below hold uint8_t samples and double flags;
    // another entry would read them as the wrong types.
    ASSERT_EQ(berlekampKernelIndex(3, true, 0), 4);
    EXPECT_EQ(runKernel(berlekampKernelTable[4], s), Thrown::nothing);
    EXPECT_EQ(countOut[0], 0xFF);
    // The message comes back as received, with the error still in it: symbol 6 was sent as 7 and
    // stays 7 ^ 2 = 5.
    EXPECT_EQ(msgOut, std::vector<uint8_t>(in.begin(), in.begin() + 11));
}

// Entries 0 to 8 take double flags and 9 to 17 boolean ones; without an erasure input the first
// half is used. Input type 8 sits in slot 2, so type 3 lands in slot 4, and type 7 with boolean
// flags in 9 + 8 = 17.
TEST(KernelChecks, TablePositions) {
    EXPECT_EQ(berlekampKernelIndex(0, false, -1), 0);
    EXPECT_EQ(berlekampKernelIndex(8, false, -1), 2);
    EXPECT_EQ(berlekampKernelIndex(3, false, -1), 4);
    EXPECT_EQ(berlekampKernelIndex(0, true, 8), 9);
    EXPECT_EQ(berlekampKernelIndex(0, true, 0), 0);
    EXPECT_EQ(berlekampKernelIndex(7, true, 8), 17);
    // Boolean and uint8_t inputs share one kernel, in both halves of the table.
    EXPECT_EQ(berlekampKernelTable[2], berlekampKernelTable[4]);
    EXPECT_EQ(berlekampKernelTable[11], berlekampKernelTable[13]);
    // An unsupported input type gives -1, which must not be used as a table index.
    EXPECT_EQ(berlekampKernelIndex(9, false, -1), -1);
}

}  // namespace
