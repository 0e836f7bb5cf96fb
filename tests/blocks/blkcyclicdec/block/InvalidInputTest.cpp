// A frame the kernel refuses: each exception record gives its message, and
// the outputs and every work vector keep what the previous step left.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/RefField.h"
#include "DecoderSettings.h"
#include "callback_harness.h"

namespace {

using cbtest::CallbackHarness;
using Bytes = std::vector<unsigned char>;

// Copies the raw bytes, so a snapshot outlives the next step's writes and compares bit for bit,
// whatever data type the buffer holds.
Bytes bytesOf(const sysobj::host::Buffer& b) {
    const auto* p = static_cast<const unsigned char*>(b.data());
    return Bytes(p, p + b.size());
}

// Outputs and work vectors, byte for byte.
std::vector<Bytes> snapshot(const CallbackHarness& h) {
    // The list has 23 entries in a fixed order: output 0 and 1 first, then work vectors 0 to 20. A
    // mismatch at entry i >= 2 therefore points to work vector i - 2.
    std::vector<Bytes> s;
    for (int i = 0; i < 2; ++i) s.push_back(bytesOf(h.output(i).buffer));
    for (int i = 0; i < 21; ++i) s.push_back(bytesOf(h.dwork(i).buffer));
    return s;
}

// One refused record. The spoil function overwrites a few values of a valid frame in place, where
// both arrays hold 30 values and the second codeword starts at index 15; the rest of the frame
// stays valid.
struct Case {
    const char* record;
    bool bch;
    std::function<void(double* symbols, double* flags)> spoil;
    std::string id;
};

TEST(CyclicDecInvalidInput, EachRecordGivesItsMessageAndKeepsThePreviousStep) {
    const RefField field(4, 19);
    const CodeEncoder rs(field, 2, 1, false);
    const CodeEncoder bch(field, 2, 1, true);
    const Case cases[] = {
        {"non-integer symbol", false, [](double* s, double*) { s[17] = 2.5; }, "comm:system:inputNotIntegerValue"},
        {"BCH symbol 2", true, [](double* s, double*) { s[3] = 2.0; }, "comm:system:inputNotBinaryValue"},
        {"RS symbol 16", false, [](double* s, double*) { s[29] = 16.0; }, "comm:system:inputNotLenPrimPoly"},
        {"RS symbol -1", false, [](double* s, double*) { s[0] = -1.0; }, "comm:system:inputNotLenPrimPoly"},
        {"erasure flag 0.5", false, [](double*, double* f) { f[4] = 0.5; }, "comm:system:erasuresNotBinaryValue"},
        {"five erasures in a codeword", false,
         [](double*, double* f) {
             // Indices 15 to 19 open the second codeword, whose flag 24 is already set by the
             // valid frame. That puts it over the N - K = 4 erasures that the code can fill.
             for (int i = 15; i < 20; ++i) f[i] = 1.0;
         },
         "comm:system:erasuresWrongNumber"},
    };
    for (const Case& c : cases) {
        const DecoderSettings s =
            (c.bch ? DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0) : DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0))
                .erasures()
                .counts();
        CallbackHarness h("blkcyclicdec", s.literals());
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeInputDims(0, {30, 1}), "");
        // Type 0 is double, which lets the cases write 2.5, -1 and 0.5 into the ports.
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        ASSERT_EQ(h.setDefaultTypes(), "");
        ASSERT_EQ(h.setWorkWidths(), "");
        h.allocate();
        ASSERT_EQ(h.call("mdlStart"), "");

        // A valid frame first: two codewords, one error and one erasure each.
        const int K = c.bch ? 7 : 11;
        double* symbols = h.inputData<double>(0);
        double* flags = h.inputData<double>(1);
        for (int w = 0; w < 2; ++w) {
            std::vector<int> message(static_cast<std::size_t>(K));
            // For RS the symbols run through the field values: with w = 1, i = 5 gives 16 % 16 =
            // 0. For BCH the bits alternate, starting from w.
            for (int i = 0; i < K; ++i) message[static_cast<std::size_t>(i)] = c.bch ? (i + w) % 2 : (3 * i + w) % 16;
            const std::vector<int> codeword = c.bch ? bch.encode(message) : rs.encode(message);
            for (int i = 0; i < 15; ++i) symbols[w * 15 + i] = codeword[static_cast<std::size_t>(i)];
            // Both forms are sure to change the symbol: a bit is flipped, and XOR with the nonzero
            // 9 turns 5, say, into 12.
            symbols[w * 15 + 2] = c.bch ? 1 - symbols[w * 15 + 2] : static_cast<int>(symbols[w * 15 + 2]) ^ 9;
            // The flagged symbol keeps its right value. One error and one erasure use 2 + 1 = 3 of
            // the 2t = 4 available.
            flags[w * 15 + 9] = 1.0;
        }
        ASSERT_EQ(h.outputs(), "") << c.record;
        // A count of 1 shows that the step really decoded, so the snapshot below holds results
        // that a refused step could visibly disturb.
        ASSERT_EQ(h.outputData<double>(1)[0], 1.0) << c.record;
        const std::vector<Bytes> before = snapshot(h);

        c.spoil(symbols, flags);
        EXPECT_EQ(h.outputs(), c.id) << c.record;
        EXPECT_EQ(snapshot(h), before) << c.record;
        h.call("mdlTerminate");
    }
}

}  // namespace
