// What the simulator sees of the block after initialisation: its work
// vectors and run-time parameters, name for name, the field tables checked
// against the test's own field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/RefField.h"
#include "DecoderSettings.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// Builds source, decoder and sink and stops after initialisation, so no frame is decoded. The
// frame must be a whole number of received codewords, and the count output stays off because just
// output 0 is connected.
std::unique_ptr<sim::Model> initialised(const DecoderSettings& s, int frame) {
    auto model = std::make_unique<sim::Model>("decoder");
    sim::SourceSpec source;
    source.re.assign(static_cast<std::size_t>(frame), 0.0);
    source.frameSize = frame;
    source.frameBased = true;
    model->addSource("rx", source);
    model->addBlock("dec", "blkcyclicdec", sim::literalParams(s.literals()));
    model->addSink("msg");
    model->connect("rx", 0, "dec", 0);
    model->connect("dec", 0, "msg", 0);
    model->initialize();
    return model;
}

TEST(CyclicDecRegistration, WorkVectorsAndRunTimeParametersByName) {
    // p7 off: the run-time puncture vector holds N - K ones, whatever p8 says.
    auto model = initialised(DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).set(8, "[1 0]"), 30);
    sim::Block& dec = model->block("dec");
    const char* names[21] = {"ErasPuncVec", "Syndrome", "GammaZ",      "GammaZTemp",   "PsiZ",     "PsiZStar",
                             "Dz",          "Errloc",   "OmegaZ",      "OmegaZActual", "TempVec2t1", "CCode",
                             "PsiZDeriv",   "d",        "tmp",         "tmpQuotient",  "erasures", "outCorrCode",
                             "input",       "outMsg",   "outCNumErr"};
    ASSERT_EQ(dec.numDWorks(), 21);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(dec.dwork(i).name, names[i]) << i;

    const RefField field(4, 19);
    std::vector<double> antilog;
    // Entry k - 1 holds alpha^k. With polynomial 19, alpha^4 = alpha + 1, so the table starts 2,
    // 4, 8, 3 and ends with alpha^15 = 1.
    for (int k = 1; k <= 15; ++k) antilog.push_back(field.alpha(k));
    EXPECT_EQ(dec.runTimeParamValues(0), antilog);
    const std::vector<double> logs = dec.runTimeParamValues(1);
    ASSERT_EQ(logs.size(), 15u);
    for (int k = 1; k <= 15; ++k) {
        // Checks the logarithms by raising alpha to them, which must give k back. Either 0 or 15
        // would do for the element 1, and 0 has no logarithm, so the table starts at 1.
        EXPECT_EQ(field.alpha(static_cast<long long>(logs[static_cast<std::size_t>(k - 1)])), k);
    }
    EXPECT_EQ(dec.runTimeParamValues(2), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_STREQ(dec.runTimeParam(0)->name, "table1");
}

TEST(CyclicDecRegistration, PuncturedCodeRegistersItsVector) {
    // Two zeros shorten each codeword to 13 symbols, so 26 samples are two codewords and the sink
    // receives 2 * 11 = 22.
    auto model = initialised(DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).punctured("[1 1 0 0]"), 26);
    EXPECT_EQ(model->block("dec").runTimeParamValues(2), (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(model->block("msg").input(0).dims, (std::vector<int>{22, 1}));
}

}  // namespace
