// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's models and the channel sources, modes, preambles,
// postambles and types the other tests use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mlse_model.h"
#include "page_rtps.h"

namespace {

using mlsetest::cd;

// The slots in the page's order: constellation, dialog channel, postamble,
// preamble, each where its condition holds.
void expectMlseRtps(sim::Block& b, bool singleSignal) {
    // Constellation and channel follow the signal type, while the postamble and preamble are
    // expected as uint32 whatever the signal is.
    const auto signalType = [&](const std::vector<double>& v) {
        return singleSignal ? rtptest::converted(v, rtptest::asSingle) : v;
    };
    const bool dialogChannel = rtptest::scalarParam(b, 0) == 2;
    // Both sequences need frame mode as well as their own check box, so in mode 1 neither takes a
    // slot even when its box is set.
    const bool framed = rtptest::scalarParam(b, 6) == 2;
    const bool preamble = framed && rtptest::scalarParam(b, 7) == 1;
    const bool postamble = framed && rtptest::scalarParam(b, 9) == 1;
    // The index moves on only when a slot is present, so later slots close up. With both
    // sequences, the postamble is slot 4 and the preamble slot 5 for a dialog channel, but 2 and 3
    // for a port channel.
    int index = 0;
    rtptest::expectRunTimeParam(b, index++, "reConst", signalType(rtptest::realValues(b, 3)));
    rtptest::expectRunTimeParam(b, index++, "imConst", signalType(rtptest::realValues(b, 4)));
    if (dialogChannel) {
        rtptest::expectRunTimeParam(b, index++, "reChan", signalType(rtptest::realValues(b, 1)));
        rtptest::expectRunTimeParam(b, index++, "imChan", signalType(rtptest::realValues(b, 2)));
    }
    if (postamble)
        rtptest::expectRunTimeParam(b, index++, "Postamble", rtptest::converted(rtptest::realValues(b, 10), rtptest::asUint32));
    if (preamble)
        rtptest::expectRunTimeParam(b, index++, "Preamble", rtptest::converted(rtptest::realValues(b, 8), rtptest::asUint32));
    // The index now equals the number of slots expected, so a surplus parameter in the block fails
    // here.
    rtptest::expectRunTimeParamCount(b, index);
}

TEST(MlsePageRunTimeParams, PageModels) {
    // Passing false makes the check expect unconverted constellation and channel values for each
    // page model.
    rtptest::checkPageModels("blktrelliseq", [](sim::Block& b) { expectMlseRtps(b, false); });
}

TEST(MlsePageRunTimeParams, SwitchesAndTypes) {
    struct Row {
        const char* what;
        bool channelFromPort;
        int mode;
        std::vector<int> preamble;
        std::vector<int> postamble;
    };
    const Row rows[] = {
        {"dialog channel, mode 2, both", false, 2, {0, 1}, {3, 2, 1}},
        {"port channel, preamble only", true, 2, {2}, {}},
        {"port channel, both", true, 2, {1, 3}, {0}},
        {"dialog channel, postamble only", false, 2, {}, {1, 1}},
        {"dialog channel, preamble only", false, 2, {3, 0, 2}, {}},
        {"mode 1: the check boxes add nothing", false, 1, {1}, {2}},
        {"port channel, neither", true, 2, {}, {}},
    };
    for (const Row& r : rows) {
        // Each row runs with both data types; type 1 is the one whose signal values are expected
        // in single.
        for (int type : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << r.what << ", type " << type);
            mlsetest::MlseSetup s;
            s.channel = {cd(0.9, 0.1), cd(0.3, -0.7)};
            s.channelFromPort = r.channelFromPort;
            s.constellation = mlsetest::qpsk();
            s.mode = r.mode;
            s.preamble = r.preamble;
            s.postamble = r.postamble;
            s.dataType = type;
            // The sample values do not matter, because the model is only initialised and no step
            // is run.
            const std::vector<cd> samples(static_cast<std::size_t>(s.frameSymbols), cd(0.5, -0.25));
            // A port channel is passed for every row, with taps that differ from s.channel. The
            // port rows must still show no reChan or imChan.
            auto model = mlsetest::mlseModel(s, samples, {{cd(1, 0), cd(0.2, 0.1)}});
            model->initialize();
            expectMlseRtps(model->block("eq"), type == 1);
        }
    }
}

}  // namespace
