// The decoder's registration and parameter checks, including the bounds and
// the trellis-table agreement that keep every derived size within 32 bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_harness.h"
#include "messages/messages.h"

namespace {

// Builds decoder blocks from dialog parameters given as text literals, then looks at the port
// settings left by size initialization or at the error id that parameter checking reports. Tests
// walk a table and make a new DecoderBlock for each row, so no row inherits state from the one
// before. The size tests call initializeSizes alone, while the check tests go through
// registerAndCheck, where an empty id means the parameters were accepted. Only the soft-bit test
// goes on to initialize a whole model, because its second limit depends on the input type.
constexpr const char* kPass = "";
constexpr const char* kParamCheckFailed = "velshared:system:paramCheckFailed";

// The coded input is port 0 and the erasure input, when present, takes port 1. The reset input
// comes last, so its index moves from 1 to 2 once erasures are switched on.
TEST(DecoderSizes, PortsFollowTheOptionalInputs) {
    struct Case {
        const char* reset;
        const char* erasure;
        int inputs;
        int resetPort;    // -1 none
        int erasurePort;  // -1 none
    };
    const Case cases[] = {{"0", "0", 1, -1, -1}, {"1", "0", 2, 1, -1}, {"0", "1", 2, -1, 1}, {"1", "1", 3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reset " << c.reset << " erasure " << c.erasure);
        DecoderBlock d(DecoderParams().set(9, c.reset).set(14, c.erasure));
        ASSERT_TRUE(d.initializeSizes());
        ASSERT_EQ(static_cast<int>(d.record().inputs.size()), c.inputs);
        ASSERT_EQ(d.record().outputs.size(), 1u);
        for (int port = 0; port < c.inputs; ++port) {
            const auto& in = d.input(port);
            EXPECT_EQ(in.dataType, -1);
            EXPECT_EQ(in.frame, -1);
            EXPECT_EQ(in.complexity, 0);
            EXPECT_EQ(in.directFeedThrough, 1);
            EXPECT_EQ(in.requiredContiguous, 1);
            EXPECT_EQ(in.optimOpts, 1);
            // The reset port is fixed at 1 x 1 from the start. The other ports leave their
            // dimensions open for propagation, and only the coded input also leaves its dimensions
            // mode open at -1.
            if (port == c.resetPort) {
                EXPECT_EQ(in.dims, (std::vector<int>{1, 1}));
                EXPECT_EQ(in.dimsMode, 0);
            } else {
                EXPECT_FALSE(in.dimsKnown());
                EXPECT_EQ(in.dimsMode, port == 0 ? -1 : 0);
            }
        }
        EXPECT_EQ(d.output(0).dimsMode, -1);
        EXPECT_EQ(d.output(0).optimOpts, 1);
        EXPECT_EQ(d.record().options, 0x21681022u);
        EXPECT_TRUE(d.record().orvcg);
        EXPECT_EQ(d.record().numDWork, -1);
        EXPECT_EQ(d.record().userData, nullptr);
        // There are 17 parameters, indices 0 to 16, and none may be tuned while running.
        ASSERT_EQ(d.record().tunable.size(), 17u);
        for (int t : d.record().tunable) EXPECT_EQ(t, 0);
    }
}

TEST(DecoderSizes, OutputTypeFromTheDialogUnderTheOverride) {
    struct Case {
        const char* popup;
        int overrideFlag;
        int type;
    };
    // Without an override, popup 2 gives type 3 and the listed popups from 3 up give their number
    // less 3, so popup 10 gives 7. Override 1 forces type 0 and override 2 forces type 1, but
    // popup 1 stays at -1 even under an override.
    const Case cases[] = {{"1", 0, -1}, {"1", 2, -1}, {"2", 0, 3},  {"3", 0, 0},  {"4", 0, 1}, {"5", 0, 2},
                          {"8", 0, 5},  {"10", 0, 7}, {"11", 0, 8}, {"6", 1, 0},  {"6", 2, 1}, {"4", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "popup " << c.popup << " override " << c.overrideFlag);
        DecoderBlock d(DecoderParams().set(10, c.popup));
        // Has to be set before initializeSizes, which is where the output type gets chosen.
        d.settings().dataTypeOverride = c.overrideFlag;
        ASSERT_TRUE(d.initializeSizes());
        EXPECT_EQ(d.output(0).dataType, c.type);
    }
}

struct CheckCase {
    const char* what;
    DecoderParams params;
    const char* error;
};

// Compares only the error id. Where a row holds two bad parameters, the expected id therefore
// tells which one was examined first.
void runChecks(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderBlock d(c.params);
        EXPECT_EQ(d.registerAndCheck(), c.error);
    }
}

TEST(DecoderCheckParameters, FieldChecksInOrder) {
    // Parameters that the chosen options make irrelevant must not cause a refusal: decision type 1
    // skips parameters 6 and 15, and a puncture vector holding NaN passes while puncturing is off.
    // The row with both a bad delayed-reset box and a bad puncture vector expects the check-box
    // id, which fixes their order.
    runChecks({
        {"defaults", DecoderParams(), kPass},
        {"unquantized ignores soft bits and metric width", DecoderParams().set(5, "1").set(6, "0").set(15, "0"), kPass},
        {"soft decisions examine soft bits before depth",
         DecoderParams().set(5, "3").set(6, "0").set(7, "0"), kParamCheckFailed},
        {"k not integer", DecoderParams().set(0, "1.5"), kParamCheckFailed},
        {"n zero", DecoderParams().set(1, "0"), kParamCheckFailed},
        {"negative next state", DecoderParams().set(4, "[0 2; 0 2; -1 3; 1 3]"), kParamCheckFailed},
        {"decision popup", DecoderParams().set(5, "4"), "velshared:system:popupParamInvalid"},
        {"mode popup", DecoderParams().set(8, "0"), "velshared:system:popupParamInvalid"},
        {"output popup", DecoderParams().set(10, "12"), "velshared:system:popupParamInvalid"},
        {"reset check box", DecoderParams().set(9, "2"), "velshared:system:checkboxParamInvalid"},
        {"delayed reset before puncture vector",
         DecoderParams().set(16, "2").set(12, "1").set(13, "[1 2]"), "velshared:system:checkboxParamInvalid"},
        {"puncture vector unexamined when off", DecoderParams().set(13, "[2 5 NaN]"), kPass},
        {"erasure check box", DecoderParams().set(14, "0.5"), "velshared:system:checkboxParamInvalid"},
        {"metric width zero", DecoderParams().set(15, "0"), kParamCheckFailed},
    });
}

TEST(DecoderCheckParameters, PunctureVectorIsBinary) {
    const char* wrong = "comm:system:puncVecWrongTypeOrVals";
    // Rows, columns and single values are accepted; matrices, empty, complex or non-binary values
    // are not. An all-zero vector such as [0; 0] passes here and is refused only later, by the
    // callbacks that need its count of ones.
    const std::pair<const char*, const char*> cases[] = {
        {"[1; 1; 0; 1]", kPass}, {"[1 0 1]", kPass},   {"1", kPass},      {"0", kPass},
        {"[0; 0]", kPass},       {"[1 2 1]", wrong},   {"[1 0.5]", wrong}, {"[1; -1]", wrong},
        {"[1 1; 1 0]", wrong},   {"[]", wrong},        {"2", wrong},      {"[1 NaN]", wrong},
        {"[1 1+1i]", wrong},
    };
    for (const auto& [literal, error] : cases) {
        SCOPED_TRACE(literal);
        DecoderBlock d(DecoderParams().set(12, "1").set(13, literal));
        EXPECT_EQ(d.registerAndCheck(), error);
    }
}

TEST(DecoderCheckParameters, BoundsKeepDerivedSizesIn32Bits) {
    const char* tooLarge = "comm:system:trellisMemoryTooLarge";
    // Two limits apply to the table products. Above 2^31 - 1 the id is trellisMemoryTooLarge: S =
    // 2^29 with k = 2 gives 2^31. Below that, a budget of 2^22 entries gives decoderSizeTooLarge:
    // with S = 4, D = 1048575 gives exactly 4194304 and passes, while D = 1048576 gives 4194308.
    // Likewise S = 2097153 with k = 1 gives 4194306. The ranges of k and n end at 22 and 20, and
    // values past them fail the plain parameter check.
    runChecks({
        {"k = 31", DecoderParams().set(0, "31"), kParamCheckFailed},
        {"n = 31", DecoderParams().set(1, "31"), kParamCheckFailed},
        {"n huge", DecoderParams().set(1, "1e12"), kParamCheckFailed},
        {"S x 2^k beyond 2^31 - 1", DecoderParams().set(0, "2").set(2, "536870912"), tooLarge},
        {"(D + 1) x S beyond 2^31 - 1", DecoderParams().set(7, "536870912"), tooLarge},
        {"(D + 1) x S within the traceback budget", DecoderParams().set(7, "1048575"), kPass},
        {"(D + 1) x S beyond the traceback budget", DecoderParams().set(7, "1048576"),
         "comm:system:decoderSizeTooLarge"},
        {"n = 20", DecoderParams().set(1, "20").set(3, "[0 3; 3 0; 2 1; 1 2]"), kPass},
        {"n = 21", DecoderParams().set(1, "21"), kParamCheckFailed},
        // k = 22 with one state fills the table budget: its own check passes
        // and the 4 x 2 tables are then refused for their shape.
        {"k = 22", DecoderParams().set(0, "22").set(2, "1"), "comm:system:trellisTableWrongShape"},
        {"k = 23", DecoderParams().set(0, "23").set(2, "1"), kParamCheckFailed},
        {"S x 2^k beyond the table budget", DecoderParams().set(2, "2097153"), "comm:system:decoderSizeTooLarge"},
        {"D huge", DecoderParams().set(7, "1e15"), tooLarge},
    });
}

TEST(DecoderCheckParameters, StateMetricWordLengthAtMost32) {
    runChecks({
        {"32 bits", DecoderParams().set(15, "32"), kPass},
        {"33 bits", DecoderParams().set(15, "33"), kParamCheckFailed},
        {"33 bits, soft", DecoderParams().set(5, "3").set(15, "33"), kParamCheckFailed},
        {"unquantized leaves it unexamined", DecoderParams().set(5, "1").set(15, "33"), kPass},
    });
    // The id is already covered by the rows above, so the result is dropped and only the message
    // arguments are examined.
    DecoderBlock d(DecoderParams().set(15, "40"));
    d.registerAndCheck();
    // A fatal assertion, since indexing an empty argument list on the next line would be
    // undefined.
    ASSERT_FALSE(d.firstErrorArgs().empty());
    EXPECT_EQ(d.firstErrorArgs()[0], "Parameter 15 (" + dspshared::systemmessagefragment::mapBlkStateMetricWordLength().text() + ")");
}

TEST(DecoderCheckParameters, SoftBitsBelowTheMetricCeiling) {
    // The parameter check bounds b to 1..30; the integer decoder then needs
    // n x (2^b - 1) below 32767, checked once the input type has chosen it.
    const char* tooWide = "comm:system:softBitsTooWideForMetric";
    struct Case {
        const char* n;
        const char* b;
        const char* checkError;
        const char* integerError;
    };
    // The limit is strict: n = 1, b = 15 gives exactly 32767 and is refused, while n = 2, b = 14
    // gives 32766 and passes. For n = 20, b = 10 gives 20460 and b = 11 gives 40940. Rows refused
    // by the parameter check never reach the model, so their last column is not compared.
    const Case cases[] = {{"1", "14", kPass, kPass},        {"1", "15", kPass, tooWide},
                          {"2", "14", kPass, kPass},        {"3", "14", kPass, tooWide},
                          {"3", "13", kPass, kPass},        {"20", "10", kPass, kPass},
                          {"20", "11", kPass, tooWide},     {"1", "30", kPass, tooWide},
                          {"1", "31", kParamCheckFailed, ""}, {"1", "2000", kParamCheckFailed, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " b " << c.b);
        // Tables of one state emitting every output symbol below 2^n.
        DecoderParams p = DecoderParams().set(1, c.n).set(2, "1").set(3, "[0 1]").set(4, "[0 0]");
        p.set(5, "3").set(6, c.b);
        DecoderBlock d(p);
        EXPECT_EQ(d.registerAndCheck(), c.checkError);
        if (std::string(c.checkError).empty()) {
            SourceSetup source;
            // Five whole symbols of n values, so the frame length divides evenly for every n in
            // the table and cannot be the cause of a refusal.
            source.frameSize = std::stoi(c.n) * 5;
            auto model = buildModel(p, source);
            EXPECT_EQ(initializeError(*model), c.integerError);
        }
    }
    // Hard decisions never look at p6.
    DecoderBlock hard(DecoderParams().set(6, "40"));
    EXPECT_EQ(hard.registerAndCheck(), kPass);
}

TEST(DecoderCheckParameters, TrellisTablesMatchStatesInputsAndOutputs) {
    const char* inconsistent = "comm:system:trellisNotConsistentWithParams";
    const char* wrongShape = "comm:system:trellisTableWrongShape";
    // Both tables must be exactly S x 2^k; an equal number of entries is not enough, as the 2 x 4
    // table in the first row shows. Outputs must stay below 2^n and next states below S, so with n
    // = 2 and S = 4 an entry of 3 passes and 4 is refused. Lowering n to 1 makes the unchanged
    // output 3 illegal.
    runChecks({
        {"a table of S x 2^k entries in another shape", DecoderParams().set(3, "[0 3 3 0; 2 1 1 2]"), wrongShape},
        {"outputs too short", DecoderParams().set(3, "[0 3; 3 0; 2 1]"), wrongShape},
        {"next states too long", DecoderParams().set(4, "[0 2 0; 0 2 0; 1 3 0; 1 3 0]"), wrongShape},
        {"next state equal to S", DecoderParams().set(4, "[0 2; 0 4; 1 3; 1 3]"), inconsistent},
        {"output equal to 2^n", DecoderParams().set(3, "[0 3; 4 0; 2 1; 1 2]"), inconsistent},
        {"k = 2 needs four columns", DecoderParams().set(0, "2"), wrongShape},
        {"n = 1 makes output 3 too large", DecoderParams().set(1, "1"), inconsistent},
        {"S = 8 needs sixteen entries", DecoderParams().set(2, "8"), wrongShape},
        {"largest legal entries", DecoderParams().set(3, "[3 3; 3 3; 3 3; 3 3]").set(4, "[3 3; 3 3; 3 3; 3 3]"), kPass},
    });
}

}  // namespace
