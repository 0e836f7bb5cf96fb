// Edge cases of the generated IIR code, run alone: where the ring
// positions end, and how the two direct forms II lay out their initial
// states.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "generated_filter.h"

namespace {

int fixedInput() { return sysobj::host::registerFixptType(true, 16, 8); }

FilterSetup iir(int structure, const std::string& num, const std::string& den, int inputType, int channels,
                int frameLength) {
    FilterDialog d;
    d.set(1, "0").set(2, std::to_string(structure)).set(5, num).set(6, den).set(4, "1");
    return with(d, {PortSetup{inputType, {frameLength, channels}, 0, 1}});
}

TEST(IirEdgeCases, DirectFormIRingPositionsAfterOneFrame) {
    // N = 2, M = 1, one channel, frame of 4, from positions 0: the
    // floating-point rings of 3 and 2 move back 4 places (to 2 and 0), the
    // fixed-point rings of 2 and 1 to 0 and 0.
    GeneratedFilter floating(iir(2, "[1 0.5 0.25]", "[1 -0.5]", 0, 1, 4));
    floating.step({});
    EXPECT_EQ(floating.dwork("CIRCBUFFIDX"), (std::vector<double>{2, 0}));
    GeneratedFilter fixed(iir(2, "[1 0.5 0.25]", "[1 -0.5]", fixedInput(), 1, 4));
    fixed.step({});
    EXPECT_EQ(fixed.dwork("CIRCBUFFIDX"), (std::vector<double>{0, 0}));
    // Direct form II, L = 3: from 0 back 4 places to 2.
    GeneratedFilter df2(iir(4, "[1 0.5 0.25]", "[1 -0.5]", 0, 1, 4));
    df2.step({});
    EXPECT_EQ(df2.dwork("CIRCBUFFIDX"), (std::vector<double>{2}));
}

TEST(IirEdgeCases, DirectFormIIInitialStatesByPath) {
    // L = 3, two channels, one shared vector [ic0 ic1]: the floating-point
    // form keeps the free element last, the fixed-point form first.
    for (bool floating : {true, false}) {
        FilterSetup s = iir(4, "[1 0.5 0.25]", "[1 -0.5]", floating ? 0 : 1, 2, 1);
        s.dialog.set(10, "[0.5 -0.25]");
        s.logging = floating ? 0 : 1;  // a logged single input takes the fixed-point form
        GeneratedFilter gen(s);
        const std::vector<double> want =
            floating ? std::vector<double>{0.5, -0.25, 0, 0.5, -0.25, 0} : std::vector<double>{0, 0.5, -0.25, 0, 0.5, -0.25};
        EXPECT_EQ(gen.dwork("FILT_STATES"), want) << (floating ? "floating" : "fixed");
    }
}

}  // namespace
