// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's model and the codes, modes and types the other
// tests use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TcmModel.h"
#include "page_rtps.h"

namespace {

// The run-time parameters do not follow the dialog order: the next states come first although they
// are dialog parameter 4, and the outputs second although they are parameter 3. Both tables are
// converted to uint32 whatever the input type.
void expectTcmRtps(sim::Block& b, bool singleInput) {
    rtptest::expectRunTimeParamCount(b, 4);
    rtptest::expectRunTimeParam(b, 0, "StateVec", rtptest::converted(rtptest::realValues(b, 4), rtptest::asUint32));
    rtptest::expectRunTimeParam(b, 1, "OutputVec", rtptest::converted(rtptest::realValues(b, 3), rtptest::asUint32));
    // Only the signal points follow the input: they are rounded to single for single input and
    // compared unchanged for double.
    const auto inputType = [&](const std::vector<double>& v) {
        return singleInput ? rtptest::converted(v, rtptest::asSingle) : v;
    };
    rtptest::expectRunTimeParam(b, 2, "RealSigPts", inputType(rtptest::realValues(b, 5)));
    rtptest::expectRunTimeParam(b, 3, "ImagSigPts", inputType(rtptest::realValues(b, 6)));
}

TEST(TcmRunTimeParams, PageModel) {
    rtptest::checkPageModels("blktrellisdecoder", [](sim::Block& b) { expectTcmRtps(b, false); });
}

TEST(TcmRunTimeParams, CodesModesAndTypes) {
    for (tcmtest::TcmCode code : {tcmtest::TcmCode::conv75, tcmtest::TcmCode::psk8, tcmtest::TcmCode::oneState}) {
        for (int mode : {1, 2, 3}) {
            for (int type : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << "code " << static_cast<int>(code) << ", mode " << mode
                                                  << ", type " << type);
                tcmtest::TcmSetup s;
                s.code = code;
                s.mode = mode;
                s.inputType = type;
                // One frame of the default length 8. The model is only initialized, so any points
                // would do.
                auto model = tcmtest::tcmModel(s, std::vector<std::complex<double>>(8, {1.0, -1.0}));
                model->initialize();
                sim::Block& b = model->block("dec");
                expectTcmRtps(b, type == 1);
                // codeOf has no tables for this code, so there is nothing to compare with beyond
                // the checks above.
                if (code == tcmtest::TcmCode::conv75) continue;  // tables from fngentostates
                // Entry (s, u) of the tables at s + S u.
                const tcmtest::Code c = tcmtest::codeOf(code);
                // This pins the column order. In the 8-PSK code, entry 1 is state 1 with input 0,
                // whose next state is 2; stored by rows, it would be state 0 with input 1, whose
                // next state is 1.
                EXPECT_EQ(b.runTimeParamValues(0), std::vector<double>(c.nextStates.begin(), c.nextStates.end()));
                EXPECT_EQ(b.runTimeParamValues(1), std::vector<double>(c.outputs.begin(), c.outputs.end()));
            }
        }
    }
}

}  // namespace
