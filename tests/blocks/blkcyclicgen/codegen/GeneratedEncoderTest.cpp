// The encoder's generated code, compiled with the system compiler (-Werror)
// and run beside the simulation: outputs and work vectors equal after every
// step across codes, shortening, puncturing and data types; an invalid
// symbol reported at the same step; the field product's defined value for an
// operand outside the field.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EncoderSettings.h"
#include "FieldTablesRule.h"
#include "random_parity_sweep.h"
#include "rtp_rules.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

struct Config {
    std::string name;
    int N, K, m, poly, t, b, S;
    bool bch;
    std::vector<int> punctureVector;
    int inputType;
    int steps = 3;
    int messagesPerFrame = 3;
    std::vector<int> generator = {};  // the dialog's, when the test encoder has none (N - K odd)
    std::string unusedPunctureVector = {};  // parameter 7 with puncturing off, when not N - K ones
};

TestCode codeOf(const Config& c) { return TestCode(c.N, c.K, c.m, c.poly, c.t, c.b, c.S, c.bch); }

EncoderSettings settingsOf(const Config& c) {
    EncoderSettings s = codeOf(c).settings();
    if (!c.generator.empty()) {
        s.set(4, EncoderSettings::vectorLiteral(c.generator));
        s.set(7, EncoderSettings::vectorLiteral(std::vector<int>(c.generator.size(), 1)));
    }
    if (!c.punctureVector.empty()) s.punctured(c.punctureVector);
    if (!c.unusedPunctureVector.empty()) s.set(7, c.unusedPunctureVector);
    return s;
}

std::unique_ptr<sim::Model> encoderModel(const Config& c, const std::vector<double>& messages) {
    auto model = std::make_unique<sim::Model>(c.name);
    sim::SourceSpec source;
    source.re = messages;
    source.dataType = c.inputType;
    source.frameSize = c.K * c.messagesPerFrame;
    source.frameBased = true;
    model->addSource("msg", source);
    model->addBlock("enc", "blkcyclicgen", sim::literalParams(settingsOf(c).literals()));
    model->addSink("cw");
    model->connect("msg", 0, "enc", 0);
    model->connect("enc", 0, "cw", 0);
    return model;
}

std::vector<double> randomMessages(const Config& c, unsigned seed) {
    std::mt19937 rng(seed);
    const int alphabet = c.bch ? 2 : (1 << c.m);
    std::vector<double> v(static_cast<size_t>(c.K * c.messagesPerFrame * c.steps));
    for (double& s : v) s = static_cast<double>(rng() % static_cast<unsigned>(alphabet));
    return v;
}

std::string runParity(const Config& c) {
    SCOPED_TRACE(c.name);
    auto model = encoderModel(c, randomMessages(c, static_cast<unsigned>(std::hash<std::string>{}(c.name))));
    emit::SimParity parity(*model, "enc");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

// The codes, shortenings, puncture patterns and input types of the tests.
std::vector<Config> encoderConfigs() {
    return {
        {"RS(7,3) double", 7, 3, 3, 11, 2, 1, 0, false, {}, 0},
        {"RS(7,5) S=0 int8", 7, 5, 3, 11, 1, 0, 0, false, {}, 2},
        {"RS(3,1) S=4 punctured single", 3, 1, 3, 11, 1, 1, 4, false, {1, 0}, 1},
        {"RS(15,11) punctured uint8", 15, 11, 4, 19, 2, 1, 0, false, {1, 1, 0, 1}, 3},
        {"RS(11,7) S=4 int16", 11, 7, 4, 19, 2, 3, 4, false, {}, 4},
        {"RS(15,14) N-K=1 uint16", 15, 14, 4, 19, 0, 1, 0, false, {}, 5, 3, 3, {2}},  // g = x + alpha
        {"RS(60,50) S=4 int32", 60, 50, 8, 285, 5, 0, 4, false, {}, 6},
        {"RS(40,32) punctured uint32", 40, 32, 8, 285, 4, 1, 0, false, {1, 1, 0, 1, 1, 1, 0, 1}, 7},
        {"BCH(7,4) boolean", 7, 4, 3, 11, 1, 1, 0, true, {}, 8},
        {"BCH(15,7) punctured double", 15, 7, 4, 19, 2, 1, 0, true, {1, 1, 1, 0, 1, 1, 1, 1}, 0},
        {"BCH(11,3) S=4 boolean", 11, 3, 4, 19, 2, 1, 4, true, {}, 8},
        {"BCH(255,247) int8", 255, 247, 8, 285, 1, 1, 0, true, {}, 2},
    };
}

TEST(GeneratedEncoder, EqualsTheSimulationAcrossCodesAndTypes) {
    const std::vector<Config> configs = encoderConfigs();
    for (const Config& c : configs) {
        if (c.generator.empty()) {
            ASSERT_EQ(codeOf(c).encoder.parityLength(), c.N - c.K) << c.name;
        }
        const std::string source = runParity(c);
        // No comment of the generator's own: only the emitter's source tags.
        const size_t begin = source.find("void enc_output(");
        const size_t end = source.find("void enc_outputDims(");
        ASSERT_NE(begin, std::string::npos);
        const std::string tag = "/* toolbox/comm/src/sfun/sblkcyclicgen:";
        for (size_t at = source.find("/*", begin); at < end; at = source.find("/*", at + 2)) {
            EXPECT_EQ(source.compare(at, tag.size(), tag), 0) << source.substr(at, 60);
        }
        if (c.punctureVector.empty()) {
            EXPECT_EQ(source.find("PunctureVector["), std::string::npos) << c.name;
        }
        if (c.bch) {
            EXPECT_EQ(source.find("roundedUIN"), std::string::npos) << c.name;
        } else {
            EXPECT_NE(source.find("roundedUIN"), std::string::npos) << c.name;
        }
    }
}

TEST(GeneratedEncoder, AnInvalidSymbolIsReportedAtTheSameStep) {
    Config c{"RS(15,11) double", 15, 11, 4, 19, 2, 1, 0, false, {}, 0};
    std::vector<double> messages = randomMessages(c, 4);
    messages[static_cast<size_t>(c.K * c.messagesPerFrame + 5)] = 16.0;  // step 1
    auto model = encoderModel(c, messages);
    emit::SimParity parity(*model, "enc");
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_NE(parity.source().find("cg_"), std::string::npos);
}

// A reference encoder in the test: the generator's register with the feedback
// taken as 0 where it is not a field element.
std::vector<int> parityWithInvalidFeedbackAsZero(const TestCode& code, const std::vector<int>& message) {
    const std::vector<int> g = EncoderSettings::dialogGenerator(code.encoder);
    const int r = code.N - code.K;
    std::vector<int> B(static_cast<size_t>(r), 0);
    std::vector<int> padded(static_cast<size_t>(code.S), 0);
    padded.insert(padded.end(), message.begin(), message.end());
    for (int symbol : padded) {
        int f = symbol ^ B[0];
        for (int c = 0; c + 1 < r; ++c) B[static_cast<size_t>(c)] = B[static_cast<size_t>(c + 1)];
        B[static_cast<size_t>(r - 1)] = 0;
        if (f < 1 || f > code.field.n()) f = 0;
        for (int c = 0; c < r; ++c) B[static_cast<size_t>(c)] ^= code.field.mul(f, g[static_cast<size_t>(c)]);
    }
    return B;
}

TEST(GeneratedEncoder, AFieldProductWithAnOperandOutsideTheFieldIsZero) {
    Config c{"RS(15,11) int16", 15, 11, 4, 19, 2, 1, 0, false, {}, 4};
    c.messagesPerFrame = 1;
    auto model = encoderModel(c, randomMessages(c, 9));
    emit::SimParity parity(*model, "enc");
    const TestCode code = codeOf(c);
    for (int invalid : {16, -3, 300}) {
        std::vector<int> message = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        message[4] = invalid;
        emit::BlockStorage& s = parity.generatedStorage();
        auto* in = static_cast<int16_t*>(s.inputs[0].data);
        for (size_t j = 0; j < message.size(); ++j) in[j] = static_cast<int16_t>(message[j]);
        const int all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        parity.compiled().output(all);
        const auto* out = static_cast<const int16_t*>(s.outputs[0].data);
        const std::vector<int> want = parityWithInvalidFeedbackAsZero(code, message);
        for (int j = 0; j < 11; ++j) EXPECT_EQ(out[j], message[static_cast<size_t>(j)]) << invalid;
        for (int j = 0; j < 4; ++j) EXPECT_EQ(out[11 + j], want[static_cast<size_t>(j)]) << invalid << " parity " << j;
    }
}


// The run-time parameters as docs/blocks/blkcyclicgen.md ("Run-time
// parameters") defines them, from the dialog values alone: the field tables
// of m (parameter 2) and p (parameter 3), a copy of the generator
// (parameter 4) as int32 and of the puncture vector (parameter 7) as
// boolean, whether puncturing is on or off.
void expectEncoderRunTimeParams(sim::Block& enc) {
    const auto param = [&](int i) { return static_cast<int>(rtptest::dialogValues(enc, i).at(0)); };
    const FieldTablesRule tables(param(2), param(3));
    rtptest::expectRunTimeParam(enc, 0, "table1", rtptest::copyOf(tables.table1, 6));
    rtptest::expectRunTimeParam(enc, 1, "table2", rtptest::copyOf(tables.table2, 6));
    rtptest::expectRunTimeParam(enc, 2, "Polynomial", rtptest::copyOf(rtptest::dialogValues(enc, 4), 6));
    rtptest::expectRunTimeParam(enc, 3, "PunctureVector", rtptest::copyOf(rtptest::dialogValues(enc, 7), 8));
}

TEST(EncoderRunTimeParams, FollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkcyclicgen")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectEncoderRunTimeParams(page.loaded.model->block(name));
    }
    std::vector<Config> configs = encoderConfigs();
    // puncturing off with a puncture vector that is not all ones
    Config off = configs[0];
    off.name = "RS(7,3) puncture vector [3 0 1] unused";
    off.unusedPunctureVector = "[3 0 1]";
    configs.push_back(off);
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        auto model = encoderModel(c, randomMessages(c, 1));
        model->initializeThrough(sim::Stage::start);
        expectEncoderRunTimeParams(model->block("enc"));
    }
}

// The seeded random parity sweep of integer messages: a code of the table
// above in every built-in integer type, valid symbols with the type's
// extremes among them (an invalid one records the run-time error at the
// step where the simulation stops), several frames.
struct EncoderSweepCase {
    Config code;
    std::vector<double> messages;
};

EncoderSweepCase drawEncoder(sweep::Draw& d)
{
    const std::vector<Config> codes = encoderConfigs();
    EncoderSweepCase c{codes[static_cast<size_t>(d.between(0, static_cast<int>(codes.size()) - 1))], {}};
    const sweep::DrawnType in = d.builtinInteger();
    c.code.inputType = in.dataType;
    c.code.name += ", input type " + std::to_string(c.code.inputType);
    c.messages = randomMessages(c.code, static_cast<unsigned>(d.between(1, 1000)));
    d.putExtremes(c.messages, in.format);
    return c;
}

TEST(CyclicEncoderRandomParitySweep, IntegerMessagesEqualTheSimulation) {
    sweep::run<EncoderSweepCase>(
        126, 4, drawEncoder, [](const EncoderSweepCase& c) { return c.code.name; },
        [](const EncoderSweepCase& c) {
            auto model = encoderModel(c.code, c.messages);
            return sweep::initializedParity(*model, "enc", c.code.steps);
        });
}

}  // namespace
