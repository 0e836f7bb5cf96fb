// Frames the simulation refuses, run through the compiled generated decoder
// directly: a codeword with a symbol outside the code's alphabet or with more
// than 2t erased symbols gives the count -1 and its received message; the
// other codewords of the frame decode as usual.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DecoderModel.h"

namespace {

template <typename T>
T* bufferOf(emit::Buffer& b)
{
    return static_cast<T*>(b.data);
}

struct Rejected {
    std::vector<double> counts;
    std::vector<double> messages;
};

// Clean codewords (the first with one error), then `spoil` on the frame;
// runs the compiled decoder once.
template <typename In, typename Count>
Rejected runSpoiled(const CodeConfig& c, const std::function<void(std::vector<double>&, std::vector<double>&)>& spoil,
                    std::vector<std::vector<int>>& messages)
{
    RefField field(c.m, c.poly);
    CodeEncoder encoder(field, c.t, c.b, c.bch);
    const int alphabet = c.bch ? 2 : (1 << c.m);
    std::vector<double> symbols, flags(static_cast<size_t>(c.N * c.words), 0.0);
    messages.clear();
    for (int w = 0; w < c.words; ++w) {
        std::vector<int> message(static_cast<size_t>(c.K));
        for (int i = 0; i < c.K; ++i) message[static_cast<size_t>(i)] = (5 * i + 3 * w + 1) % alphabet;
        messages.push_back(message);
        for (int v : encoder.encode(message)) symbols.push_back(v);
    }
    symbols[1] = static_cast<double>(static_cast<int>(symbols[1]) ^ 1);  // one error in codeword 0
    const Frames clean{symbols, flags, c.N * c.words};
    auto model = decoderModel(c, clean);
    emit::SimParity parity(*model, "dec");
    spoil(symbols, flags);

    emit::BlockStorage& s = parity.generatedStorage();
    std::transform(symbols.begin(), symbols.end(), bufferOf<In>(s.inputs[0]), [](double v) { return static_cast<In>(v); });
    if (c.erasures) std::copy(flags.begin(), flags.end(), bufferOf<double>(s.inputs[1]));
    const int all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    parity.compiled().output(all);

    Rejected r;
    const In* msg = bufferOf<In>(s.outputs[0]);
    r.messages.assign(msg, msg + c.K * c.words);
    const Count* cnt = bufferOf<Count>(s.outputs[1]);
    r.counts.assign(cnt, cnt + c.words);
    return r;
}

TEST(GeneratedDecoderRejectedFrames, OutOfRangeSymbolsAndTooManyErasuresFailOnlyTheirCodewords)
{
    CodeConfig c;
    c.name = "RS(15,11) erasures";
    c.erasures = true;
    c.words = 4;
    std::vector<std::vector<int>> sent;
    std::vector<double> received;
    const Rejected r = runSpoiled<double, double>(
        c,
        [&](std::vector<double>& symbols, std::vector<double>& flags) {
            symbols[15 + 4] = 16.0;   // codeword 1: beyond GF(16)
            symbols[30 + 12] = -1.0;  // codeword 2: negative
            for (int i = 0; i < 5; ++i) flags[45 + i] = 1.0;  // codeword 3: five erasures, 2t = 4
            received = symbols;
        },
        sent);
    EXPECT_EQ(r.counts, (std::vector<double>{1, -1, -1, -1}));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(r.messages[static_cast<size_t>(i)], sent[0][static_cast<size_t>(i)]) << i;  // corrected
        for (int w = 1; w < 4; ++w) {
            EXPECT_EQ(r.messages[static_cast<size_t>(11 * w + i)], received[static_cast<size_t>(15 * w + i)])
                << "codeword " << w << " symbol " << i;
        }
    }
}

TEST(GeneratedDecoderRejectedFrames, BchSymbolOtherThanABitFailsItsCodeword)
{
    CodeConfig c;
    c.name = "BCH(15,7) uint8";
    c.bch = true;
    c.K = 7;
    c.inputType = 3;
    c.words = 2;
    std::vector<std::vector<int>> sent;
    std::vector<double> received;
    const Rejected r = runSpoiled<uint8_t, int8_t>(
        c,
        [&](std::vector<double>& symbols, std::vector<double>&) {
            symbols[15 + 3] = 2.0;
            received = symbols;
        },
        sent);
    EXPECT_EQ(r.counts, (std::vector<double>{1, -1}));  // counts of a uint8 input are int8
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.messages[static_cast<size_t>(i)], sent[0][static_cast<size_t>(i)]);
        EXPECT_EQ(r.messages[static_cast<size_t>(7 + i)], received[static_cast<size_t>(15 + i)]);
    }
}

}  // namespace
