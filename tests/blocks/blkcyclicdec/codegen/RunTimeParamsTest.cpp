// The run-time parameters "table1", "table2" and "PunctureVector" as the
// page's table defines them (docs/blocks/blkcyclicdec.md, "Run-time
// parameters"), computed here from the dialog values alone, equal the
// simulation's over the page's models and the codes of the parity tests.
#include <gtest/gtest.h>

#include <vector>

#include "DecoderModel.h"
#include "FieldTablesRule.h"
#include "rtp_rules.h"

namespace {

constexpr int kRtpInt32 = 6;
constexpr int kRtpBoolean = 8;

// The page's rules: the field tables of m (parameter 2) and p (parameter 4)
// as FieldTablesRule states them; the puncture vector below.
void expectDecoderTables(sim::Block& dec) {
    const auto param = [&](int i) { return static_cast<int>(rtptest::dialogValues(dec, i).at(0)); };
    const int N = param(0), K = param(1);
    const FieldTablesRule tables(param(2), param(4));
    rtptest::expectRunTimeParam(dec, 0, "table1", rtptest::copyOf(tables.table1, kRtpInt32));
    rtptest::expectRunTimeParam(dec, 1, "table2", rtptest::copyOf(tables.table2, kRtpInt32));
    // Punctured (parameter 7 on): a copy of parameter 8; otherwise N - K ones.
    const std::vector<double> puncture = param(7) != 0 ? rtptest::dialogValues(dec, 8)
                                                       : std::vector<double>(static_cast<std::size_t>(N - K), 1.0);
    rtptest::expectRunTimeParam(dec, 2, "PunctureVector", rtptest::copyOf(puncture, kRtpBoolean));
}

TEST(DecoderRunTimeParams, PageModelsFollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkcyclicdec")) {
        SCOPED_TRACE("model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectDecoderTables(page.loaded.model->block(name));
    }
}

CodeConfig rtpCode(bool bch, int N, int K, int m, int poly, int t, int S, std::vector<int> puncture, int words) {
    CodeConfig c;
    c.name = (bch ? "BCH(" : "RS(") + std::to_string(N) + "," + std::to_string(K) + ")";
    c.bch = bch;
    c.N = N, c.K = K, c.m = m, c.poly = poly, c.t = t, c.S = S;
    c.punctureVector = std::move(puncture);
    c.words = words;
    c.steps = 1;
    return c;
}

// The codes of the parity tests: fields GF(8) to GF(256), shortened,
// punctured or not.
TEST(DecoderRunTimeParams, ParityTestCodesFollowThePageRules) {
    const CodeConfig codes[] = {
        rtpCode(false, 7, 3, 3, 11, 2, 0, {}, 2),
        rtpCode(false, 15, 11, 4, 19, 2, 0, {1, 1, 0, 1}, 2),
        rtpCode(false, 11, 7, 4, 19, 2, 4, {}, 2),
        rtpCode(false, 204, 188, 8, 285, 8, 51, {}, 1),
        rtpCode(false, 30, 22, 8, 285, 4, 4, {1, 1, 1, 0, 1, 1, 0, 1}, 1),
        rtpCode(true, 50, 32, 6, 67, 3, 13, {}, 1),
        rtpCode(true, 15, 6, 4, 19, 2, 0, {1, 1, 0, 1, 1, 1, 1, 0, 1}, 2),
        rtpCode(true, 11, 3, 4, 19, 2, 4, {1, 1, 1, 0, 1, 1, 1, 1}, 2),
        rtpCode(true, 255, 239, 8, 285, 2, 0, {}, 1),
    };
    for (const CodeConfig& c : codes) {
        SCOPED_TRACE(c.name);
        Frames zeros;  // the tables do not depend on what is received
        zeros.frameLength = receivedLength(c) * c.words;
        zeros.symbols.assign(static_cast<std::size_t>(zeros.frameLength), 0.0);
        auto model = decoderModel(c, zeros);
        model->initializeThrough(sim::Stage::start);
        expectDecoderTables(model->block("dec"));
    }
}

}  // namespace
