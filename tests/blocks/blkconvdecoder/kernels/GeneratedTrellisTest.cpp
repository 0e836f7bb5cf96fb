// The trellis the host-callable fngentostates builds equals the one derived
// here from the independent shift-register encoder, and the decoder returns
// messages coded by that encoder when it runs on fngentostates' tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "DecoderHarness.h"
#include "hostcall/call_driver.h"
#include "libyx/literal.h"

namespace vittest {
namespace {

// The two literals become host arrays, fngentostates is called for one result, and the fields of
// the returned struct are copied into a plain Trellis. The pointers t, next and out look into what
// r holds, so r has to live until the last element is copied.
Trellis fromHost(const std::string& constraintLength, const std::string& generators)
{
    const hostcall::ArrayPtr l(yx::parseLiteral(constraintLength));
    const hostcall::ArrayPtr g(yx::parseLiteral(generators));
    const std::vector<hostcall::ArrayPtr> r = hostcall::callFunction("fngentostates", 1, {l.get(), g.get()});
    const yxArray_tag* t = r.at(0).get();
    const yxArray_tag* next = yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, "nextStates"));
    const yxArray_tag* out = yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, "outputs"));
    Trellis tr;
    tr.numStates = static_cast<int32_t>(yxGetScalar(yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, "numStates"))));
    const double inputs = yxGetScalar(yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, "numInputSymbols")));
    const double outputs = yxGetScalar(yxGetFieldByNumber(t, 0, yxGetFieldNumber(t, "numOutputSymbols")));
    // Two input symbols mean one input bit per step; any other count is taken as two bits, so this
    // reader suits trellises with 2 or 4 input symbols.
    tr.k = inputs == 2.0 ? 1 : 2;
    // Counts the bits of an output symbol: 4 symbols stop the loop at n = 2, and 8 symbols at n =
    // 3.
    tr.n = 0;
    while ((1 << tr.n) < static_cast<int>(outputs)) ++tr.n;
    // One linear index walks both matrices, so outputs needs at least as many elements as
    // nextStates. The vectors keep the host's element order, and the comparison with the encoder's
    // trellis depends on that order as well as on the values.
    for (size_t i = 0; i < yxGetNumberOfElements(next); ++i) {
        tr.nextStates.push_back(static_cast<uint32_t>(yxGetRealElementAsDouble(next, i)));
        // Output symbols below 8 read the same in octal digits.
        tr.outputs.push_back(static_cast<uint32_t>(yxGetRealElementAsDouble(out, i)));
    }
    return tr;
}

// Each code is given twice: as C++ octal constants for the encoder, and as text whose digits spell
// the same octal numbers for the host, so 0171 pairs with 171.
struct Case {
    int constraintLength;
    std::vector<uint32_t> generators;
    const char* lengthLiteral;
    const char* generatorLiteral;
};

TEST(GeneratedTrellis, MatchesTheIndependentEncoder)
{
    // The last case has three generators, which gives 8 output symbols and n = 3. Its largest
    // symbol is 7, still a single octal digit.
    const Case cases[] = {{3, {07, 05}, "3", "[7 5]"},
                          {7, {0171, 0133}, "7", "[171 133]"},
                          {4, {015, 017, 013}, "4", "[15 17 13]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generatorLiteral);
        const Trellis host = fromHost(c.lengthLiteral, c.generatorLiteral);
        const Trellis own = ShiftRegisterEncoder(c.constraintLength, c.generators).trellis();
        EXPECT_EQ(host.numStates, own.numStates);
        EXPECT_EQ(host.n, own.n);
        EXPECT_EQ(host.nextStates, own.nextStates);
        EXPECT_EQ(host.outputs, own.outputs);
    }
}

TEST(GeneratedTrellis, DecodesEncoderOutputInEveryMode)
{
    ShiftRegisterEncoder enc(7, {0171, 0133});
    std::mt19937 rng(5);
    std::vector<uint8_t> message(94);
    for (auto& b : message) b = static_cast<uint8_t>(rng() & 1u);
    // Constraint length 7 leaves six bits of memory, so six zeros bring the encoder back to state
    // 0, where terminated mode expects the frame to end. The message is then 100 bits and the code
    // 200 values.
    message.insert(message.end(), 6, 0);
    const std::vector<uint8_t> code = enc.encode(message);
    const std::vector<double> rx(code.begin(), code.end());
    const std::vector<double> expected(message.begin(), message.end());
    for (int32_t mode : {kVitDecContinuous, kVitDecTruncated, kVitDecTerminated}) {
        DecoderConfig cfg;
        cfg.trellis = fromHost("7", "[171 133]");
        cfg.decisionType = kVitDecHard;
        cfg.depth = 30;
        cfg.mode = mode;
        cfg.width = static_cast<int32_t>(rx.size());
        DecoderHarness dec(cfg);
        const std::vector<double> out = dec.step(rx);
        if (mode == kVitDecContinuous) {
            // Continuous mode holds each decision back by the depth: 30 zeros come first, then
            // message bits 0 to 69. The last 30 bits are still inside the decoder when the frame
            // ends.
            std::vector<double> delayed(30, 0.0);
            delayed.insert(delayed.end(), expected.begin(), expected.end() - 30);
            EXPECT_EQ(out, delayed);
        } else {
            EXPECT_EQ(out, expected) << "mode " << mode;
        }
    }
}

} // namespace
} // namespace vittest
