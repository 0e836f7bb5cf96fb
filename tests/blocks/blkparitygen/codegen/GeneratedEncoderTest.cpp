// The encoder's generated code, compiled with the system compiler (-Werror)
// and run beside the simulation across methods, row order, input types and
// sizes: outputs and work vectors equal after every step, except that
// "Int8Output" keeps the parity bits from element 0 in generated code and
// from element K in the simulation, compared here part by part.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EncoderTestCode.h"
#include "SimEncoder.h"
#include "random_parity_sweep.h"
#include "rtp_rules.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// The parity bits of the simulation (Int8Output from K) and of the generated
// code (from 0) after the last step.
void expectSameParity(emit::SimParity& parity, sim::Model& model, const EncoderTestCode& code,
                      const std::string& name) {
    const std::vector<double> sim = model.block("enc").dworkValues(1);
    const auto* gen = static_cast<const int8_t*>(parity.generatedStorage().dworks[1].data);
    for (int i = 0; i < code.NK; ++i) {
        EXPECT_EQ(sim[static_cast<size_t>(code.K + i)], gen[i]) << name << " parity bit " << i;
    }
}

TEST(LdpcGeneratedEncoder, EqualsTheSimulationAcrossMethodsOrdersTypesAndSizes) {
    const int types[] = {0, 1, 8, 2, 7};
    const std::pair<int, int> sizes[] = {{5, 4}, {40, 24}};
    unsigned seed = 100;
    int variant = 0;
    for (int method : {-1, 0, 1}) {
        for (bool reorder : {false, true}) {
            for (int k = 0; k < 2; ++k, ++variant) {
                const int type = types[variant % 5];
                const auto [K, NK] = sizes[(variant + static_cast<int>(reorder)) % 2];
                const EncoderTestCode code = randomEncoderCode(K, NK, method, reorder, seed++);
                const std::string name = "method " + std::to_string(method) + (reorder ? " reordered" : "") +
                                         " type " + std::to_string(type) + " K " + std::to_string(K);
                SCOPED_TRACE(name);
                const int steps = 4;
                auto model = encoderModel(code, randomBits(static_cast<size_t>(K * steps), seed), type);
                emit::SimParity parity(*model, "enc");
                emit::ComparisonRules rules;
                rules.exclude("Int8Output");
                parity.setRules(rules);
                const emit::Difference d = parity.run(steps);
                EXPECT_FALSE(d.found) << d.describe();
                expectSameParity(parity, *model, code, name);
                // The L pass only for method 0, the reorder buffer only with a row order.
                const std::string& source = parity.source();
                const size_t begin = source.find("void enc_output(");
                ASSERT_NE(begin, std::string::npos);
                const std::string body = source.substr(begin, source.find("\n}\n", begin) - begin);
                EXPECT_EQ(body.find("RTP_L_") != std::string::npos, method == 0) << name;
                EXPECT_EQ(body.find("ReorderBuffer") != std::string::npos, reorder) << name;
            }
        }
    }
}

TEST(LdpcGeneratedEncoder, ANonBinaryInputIsReportedAtTheSameStep) {
    const EncoderTestCode code = randomEncoderCode(6, 4, 0, true, 5);
    std::vector<double> bits = randomBits(18, 3);
    bits[8] = 2.0;  // step 1
    auto model = encoderModel(code, bits, 0);
    emit::SimParity parity(*model, "enc");
    emit::ComparisonRules rules;
    rules.exclude("Int8Output");
    parity.setRules(rules);
    const emit::Difference d = parity.run(3);
    EXPECT_FALSE(d.found) << d.describe();
}

// Strict C99 with GCC and clang and for a 32-bit target, and the same values
// when clang builds it at -O0.
TEST(LdpcGeneratedEncoder, PortableAndEqualUnderClangAtO0) {
    for (int method : {0, -1}) {
        const EncoderTestCode code = randomEncoderCode(12, 8, method, true, 17);
        auto model = encoderModel(code, randomBits(36, 4), 1);
        emit::SimParity parity(*model, "enc", emit::CompiledBlock::clangO0Command());
        EXPECT_EQ(emit::portabilityErrors(parity.source()), "") << method;
        emit::ComparisonRules rules;
        rules.exclude("Int8Output");
        parity.setRules(rules);
        const emit::Difference d = parity.run(3);
        EXPECT_FALSE(d.found) << d.describe();
    }
}


// docs/blocks/blkparitygen.md ("Run-time parameters"): run-time parameter i
// is a copy of parameter 3 + i as int32, empty where the parameter is [],
// over the page's models and the methods, row orders and sizes above.
void expectParityGenRunTimeParams(sim::Block& enc) {
    const char* names[] = {"RTP_A_RowIndices", "RTP_A_RowStartLoc", "RTP_A_ColumnSum", "RTP_B_RowIndices",
                           "RTP_B_RowStartLoc", "RTP_B_ColumnSum", "RTP_L_RowIndices", "RTP_L_RowStartLoc",
                           "RTP_L_ColumnSum", "RTP_RowOrder"};
    for (int i = 0; i < 10; ++i)
        rtptest::expectRunTimeParam(enc, i, names[i], rtptest::copyOf(rtptest::dialogValues(enc, 3 + i), 6));
}

TEST(LdpcEncoderRunTimeParams, FollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkparitygen")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectParityGenRunTimeParams(page.loaded.model->block(name));
    }
    unsigned seed = 100;
    for (int method : {-1, 0, 1}) {
        for (bool reorder : {false, true}) {
            for (const auto& [K, NK] : {std::pair<int, int>{5, 4}, std::pair<int, int>{40, 24}}) {
                SCOPED_TRACE("method " + std::to_string(method) + (reorder ? " reordered K " : " K ") + std::to_string(K));
                const EncoderTestCode code = randomEncoderCode(K, NK, method, reorder, seed++);
                auto model = encoderModel(code, randomBits(static_cast<size_t>(K), seed), 0);
                model->initializeThrough(sim::Stage::start);
                expectParityGenRunTimeParams(model->block("enc"));
            }
        }
    }
}

// The seeded random parity sweep of integer bits: a random code of each
// method, with and without a row order, in every built-in integer type,
// bits with the type's extremes among them (a non-binary one records the
// run-time error at the step where the simulation stops).
struct LdpcSweepCase {
    EncoderTestCode code;
    std::vector<double> bits;
    int type = 0;
    std::string name;
};

LdpcSweepCase drawLdpc(sweep::Draw& d)
{
    LdpcSweepCase c;
    const int method = d.between(-1, 1);
    const bool reorder = d.coin();
    const int K = d.between(2, 24), NK = d.between(2, 16);
    c.code = randomEncoderCode(K, NK, method, reorder, static_cast<unsigned>(d.between(1, 1000)));
    const sweep::DrawnType in = d.builtinInteger();
    c.type = in.dataType;
    c.bits = randomBits(static_cast<size_t>(K * 4), static_cast<unsigned>(d.between(1, 1000)));
    d.putExtremes(c.bits, in.format);
    c.name = "method " + std::to_string(method) + (reorder ? " reordered" : "") + " K " + std::to_string(K) +
             " N - K " + std::to_string(NK) + ", input type " + std::to_string(c.type);
    return c;
}

TEST(LdpcEncoderRandomParitySweep, IntegerBitsEqualTheSimulation) {
    sweep::run<LdpcSweepCase>(
        126, 4, drawLdpc, [](const LdpcSweepCase& c) { return c.name; },
        [](const LdpcSweepCase& c) {
            auto model = encoderModel(c.code, c.bits, c.type);
            emit::SimParity parity(*model, "enc");
            emit::ComparisonRules rules;
            rules.exclude("Int8Output");
            parity.setRules(rules);
            return parity.run(4);
        });
}

}  // namespace
