// The decoder's generated code, compiled with the system compiler (-Werror)
// and run beside the simulation on frames that mix clean codewords,
// correctable ones and decoding failures: outputs and every work vector the
// generated code uses equal after every step.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "DecoderModel.h"
#include "sim/model_file.h"

namespace {

// Work vectors only the simulation's kernels write.
emit::ComparisonRules decoderRules()
{
    emit::ComparisonRules rules;
    rules.exclude("erasures").exclude("input").exclude("outMsg").exclude("outCNumErr");
    return rules;
}

// Runs one configuration; returns the counts the simulation gave.
std::vector<double> runParity(const CodeConfig& c)
{
    SCOPED_TRACE(c.name);
    const Frames frames = makeFrames(c, static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    auto model = decoderModel(c, frames);
    emit::SimParity parity(*model, "dec");
    parity.setRules(decoderRules());
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
    return c.counts ? model->block("cnt").sinkData().re : std::vector<double>{};
}

CodeConfig rs(std::string name, int N, int K, int m, int poly, int b, int S)
{
    CodeConfig c;
    c.name = std::move(name);
    c.N = N;
    c.K = K;
    c.m = m;
    c.poly = poly;
    c.t = (N - K) / 2;
    c.b = b;
    c.S = S;
    return c;
}

CodeConfig bch(std::string name, int N, int K, int m, int poly, int t, int b, int S)
{
    CodeConfig c = rs(std::move(name), N, K, m, poly, b, S);
    c.bch = true;
    c.t = t;
    return c;
}

int countOf(const std::vector<double>& counts, double value)
{
    return static_cast<int>(std::count(counts.begin(), counts.end(), value));
}

TEST(GeneratedDecoderParity, ReedSolomonOverGF8AndGF16)
{
    CodeConfig a = rs("RS(7,3) b=1", 7, 3, 3, 11, 1, 0);
    runParity(a);

    CodeConfig b = rs("RS(7,3) b=0 erasures int16", 7, 3, 3, 11, 0, 0);
    b.erasures = true;
    b.inputType = 4;
    runParity(b);

    CodeConfig c = rs("RS(15,11) b=1 punctured", 15, 11, 4, 19, 1, 0);
    c.punctureVector = {1, 1, 0, 1};
    runParity(c);

    CodeConfig d = rs("RS(15,11) b=3 punctured boolean erasures single no count", 15, 11, 4, 19, 3, 0);
    d.punctureVector = {1, 0, 1, 1};
    d.erasures = true;
    d.erasureType = 8;
    d.inputType = 1;
    d.counts = false;
    runParity(d);

    CodeConfig e = rs("RS(11,7) S=4 uint8", 11, 7, 4, 19, 1, 4);
    e.inputType = 3;
    runParity(e);

    CodeConfig f = rs("RS(11,7) S=4 b=3 erasures int32", 11, 7, 4, 19, 3, 4);
    f.erasures = true;
    f.inputType = 6;
    runParity(f);
}

// RS(11,7) over GF(16), not shortened: three errors can give a locator whose
// position lies beyond the codeword; with many such words every kind of
// failure turns up, and the counts show failures beside corrections.
TEST(GeneratedDecoderParity, FailuresOfEveryKind)
{
    CodeConfig c = rs("RS(11,7) three errors", 11, 7, 4, 19, 1, 0);
    c.words = 8;
    c.steps = 6;
    c.maxErrors = 3;
    const std::vector<double> counts = runParity(c);
    EXPECT_GT(countOf(counts, -1.0), 0);
    EXPECT_GT(countOf(counts, 2.0), 0);

    CodeConfig d = rs("RS(11,7) four errors double erasures", 11, 7, 4, 19, 0, 0);
    d.words = 8;
    d.steps = 4;
    d.maxErrors = 4;
    d.erasures = true;
    runParity(d);
}

// A "table2" the caller wrote with a value outside its range (-1, 2^30 at
// element 0) gives wrong output only: every generated call returns, and the
// sanitizers of the test build watch that nothing is read or written
// outside the buffers. Whatever the outputs are, the run ends.
TEST(GeneratedDecoderParity, AWrongTableGivesWrongOutputAndReturns)
{
    for (const std::int32_t wrong : {-1, std::int32_t{1} << 30}) {
        SCOPED_TRACE(wrong);
        CodeConfig c = rs("RS(11,7) three errors", 11, 7, 4, 19, 1, 0);
        c.words = 8;
        c.steps = 3;
        c.maxErrors = 3;
        auto model = decoderModel(c, makeFrames(c, 11u));
        emit::SimParity parity(*model, "dec");
        parity.setRules(decoderRules());
        auto* table2 = static_cast<std::int32_t*>(parity.generatedStorage().params.at(1).data);
        table2[0] = wrong;
        parity.checkInitialization();
        parity.run(c.steps);
        EXPECT_EQ(model->stepCount(), c.steps);
    }
}

// Shortened codes beyond their capability: locators that fall on the
// shortening zeros make decoding failures in the generated code as in the
// simulation.
TEST(GeneratedDecoderParity, ErrorsInShortenedPositionsFail)
{
    CodeConfig c = rs("RS(11,7) S=4 beyond the radius", 11, 7, 4, 19, 1, 4);
    c.words = 10;
    c.steps = 8;
    c.maxErrors = 4;
    const std::vector<double> counts = runParity(c);
    EXPECT_GT(countOf(counts, -1.0), 0);

    CodeConfig d = bch("BCH(50,32) S=13 beyond the radius", 50, 32, 6, 67, 3, 1, 13);
    d.words = 10;
    d.steps = 4;
    d.maxErrors = 6;
    runParity(d);
}

// BCH codes loaded beyond the bound with erasures: the GF(2^m) word the
// iteration finds is often not binary, and an error magnitude other than 0
// or 1 is a decoding failure in the generated code as in the simulation.
TEST(GeneratedDecoderParity, NonBinaryMagnitudesOfBchFail)
{
    CodeConfig a = bch("BCH(15,5) six erasures", 15, 5, 4, 19, 3, 1, 0);
    a.erasures = true;
    a.erased = 6;
    a.maxErrors = 1;
    a.words = 8;
    a.steps = 4;
    const std::vector<double> six = runParity(a);
    EXPECT_GT(countOf(six, -1.0), 0);
    EXPECT_GT(countOf(six, 0.0), 0);

    CodeConfig b = bch("BCH(15,7) two erasures boolean", 15, 7, 4, 19, 2, 1, 0);
    b.erasures = true;
    b.erasureType = 8;
    b.erased = 2;
    b.maxErrors = 2;
    b.words = 8;
    b.steps = 4;
    const std::vector<double> two = runParity(b);
    EXPECT_GT(countOf(two, -1.0), 0);
    EXPECT_GT(countOf(two, 1.0), 0);

    CodeConfig c = bch("BCH(11,3) S=4 punctured erasures int8", 11, 3, 4, 19, 2, 1, 4);
    c.punctureVector = {1, 1, 1, 0, 1, 1, 1, 1};
    c.erasures = true;
    c.erased = 2;
    c.maxErrors = 2;
    c.inputType = 2;
    c.words = 8;
    c.steps = 4;
    EXPECT_GT(countOf(runParity(c), -1.0), 0);
}

TEST(GeneratedDecoderParity, ReedSolomonOverGF256)
{
    CodeConfig a = rs("RS(204,188) S=51", 204, 188, 8, 285, 0, 51);
    a.inputType = 3;
    a.words = 2;
    a.steps = 3;
    a.maxErrors = 10;
    runParity(a);

    CodeConfig b = rs("RS(30,22) S=4 b=3 punctured erasures int32", 30, 22, 8, 285, 3, 4);
    b.punctureVector = {1, 1, 1, 0, 1, 1, 0, 1};
    b.erasures = true;
    b.inputType = 6;
    runParity(b);
}

TEST(GeneratedDecoderParity, Bch)
{
    CodeConfig a = bch("BCH(7,4) boolean", 7, 4, 3, 11, 1, 1, 0);
    a.inputType = 8;
    runParity(a);

    CodeConfig b = bch("BCH(15,7) double erasures", 15, 7, 4, 19, 2, 1, 0);
    b.erasures = true;
    runParity(b);

    CodeConfig c = bch("BCH(15,6) b=0 punctured int16", 15, 6, 4, 19, 2, 0, 0);
    c.punctureVector = {1, 1, 0, 1, 1, 1, 1, 0, 1};
    c.inputType = 4;
    runParity(c);

    CodeConfig d = bch("BCH(11,3) S=4 boolean erasures boolean", 11, 3, 4, 19, 2, 1, 4);
    d.inputType = 8;
    d.erasures = true;
    d.erasureType = 8;
    d.counts = false;
    runParity(d);

    CodeConfig e = bch("BCH(255,239) single", 255, 239, 8, 285, 2, 1, 0);
    e.inputType = 1;
    e.words = 2;
    e.steps = 2;
    runParity(e);
}

}  // namespace
