// The run-time parameters as the page's "Run-time parameters" table defines
// them ("Polynomial", "IniState", and "MaxOutSize" with a size input), over
// the page's models and the configurations of the other tests, equal to the
// simulation's bit for bit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KsSettings.h"
#include "page_rtp_rules.h"

namespace {

using cbtest::ExpectedRtp;

// Derives the expected run-time parameters from the block's dialog literals and compares them with
// what the block registers. One function maps the twelve literals to a list of name, type and
// values, and both tests use it: the first hands it to a shared check over the page's models, the
// second applies it to local configurations. Since the mapping reads literals by position, it
// depends on the order in KsSettings.
std::vector<ExpectedRtp> ksPageRtps(const std::vector<std::string>& p) {
    std::vector<ExpectedRtp> rtps = {{"Polynomial", cbtest::kRtpUint8, cbtest::literalValues(p[0])},
                                     {"IniState", cbtest::kRtpUint8, cbtest::literalValues(p[1])}};
    // Both size modes set p[4] to 1, so p[5] decides: sizeInput leaves 1 and adds the entry,
    // referenceInput sets 2 and adds none.
    if (cbtest::literalValues(p[4])[0] != 0 && cbtest::literalValues(p[5])[0] == 1) {
        rtps.push_back({"MaxOutSize", cbtest::kRtpUint32, cbtest::literalValues(p[6])});
    }
    return rtps;
}

TEST(KasamiPageRtps, PageModels) { cbtest::expectPageModelRtps("blkcodesetgen", ksPageRtps); }

TEST(KasamiPageRtps, TestedConfigurations) {
    // 21 coefficients for degree 20, so the register has 20 cells.
    std::string poly20 = "[1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 1]";
    sim::SourceSpec reference;
    reference.re = std::vector<double>(40, 0.0);
    reference.frameSize = 6;
    reference.variableFrameSizes = {2, 6, 1};
    const struct {
        std::string name;
        KsSettings settings;
        std::map<int, sim::SourceSpec> inputs;
    } rows[] = {
        {"defaults", KsSettings{}, {}},
        {"index [3 2], shift 63", KsSettings{}.index(3, 2).shift(63), {}},
        {"one initial state", KsSettings{}.set(1, "1"), {}},
        {"20 cells", KsSettings{}.set(0, poly20).set(1, "1").index(5, 7), {}},
        {"reset", KsSettings{}.index(2, 1).reset().frames(4), {{0, ksSource({{0}, {1}, {0}}, 0, 4)}}},
        {"size input", KsSettings{}.index(2, 1).sizeInput(8), {{0, ksSource({{5, 1}, {0, 1}, {3, 1}})}}},
        {"size 1000", KsSettings{}.sizeInput(8).set(6, "[1000 1]"), {{0, ksSource({{5, 1}})}}},
        {"size input and reset", KsSettings{}.sizeInput(8).reset(), {{0, ksSource({{5, 1}})}, {1, ksSource({{0}})}}},
        {"reference input", KsSettings{}.index(2, 1).referenceInput(), {{0, reference}}},
        {"boolean frames", KsSettings{}.index(2, 1).boolean().frames(8), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto model = ksModel(row.settings, row.inputs);
        // Initialization alone is enough here, as no output is compared and no step runs.
        model->initialize();
        cbtest::expectRunTimeParams(model->block("ks"), ksPageRtps(row.settings.literals()));
    }
}

}  // namespace
