// The combiner's dialog checks: popups, the specified word lengths with
// their own messages, fraction lengths (positive, and within what the
// fixed-point library holds), in order, the first failure ending them.
#include <gtest/gtest.h>

#include "combiner_harness.h"
#include "params/combiner_params.h"

namespace {

// Expected for a popup entry outside its range. Unlike the word length messages it does not tell
// which entry failed.
constexpr const char* kPopup = "velshared:system:popupParamInvalid";
// Expected for a fraction length that is zero, negative, fractional or above 65536.
constexpr const char* kParamCheck = "velshared:system:paramCheckFailed";

}  // namespace

// Each row changes a valid setup and compares what registerAndCheck returns. Entries from 5 on
// come in groups of a mode popup, a word length and a fraction length: 5 to 7, 8 to 10, 11 to 13,
// 14 to 16 and 17 to 19. The lengths count only at the popup's highest accepted entry, so a row
// must select that entry first: with entry 5 at 2, a word length of 3 passes and 2 fails.
TEST(OstbcCombinerParameters, EachFailureWithItsMessage) {
    struct Case {
        CombinerParams p;
        // Empty when the parameters must be accepted.
        std::string error;
    };
    // Builds a fresh valid set on every call, so no row inherits another row's changes.
    const auto base = [] { return combinerCode(3, 0.75, 2); };
    const Case cases[] = {
        {base(), ""},
        {base().set(0, "4"), kPopup},
        {base().set(1, "3"), kPopup},
        {base().set(2, "9"), kPopup},
        {base().set(2, "8"), ""},
        {base().set(3, "8"), kPopup},
        {base().set(4, "3"), kPopup},
        {base().set(5, "3"), kPopup},
        {base().set(8, "4"), kPopup},
        {base().set(11, "4"), kPopup},
        {base().set(14, "5"), kPopup},
        {base().set(17, "3"), kPopup},
        {base().set(5, "2").set(6, "2"), "comm:system:prodOutWdLenNot3To128"},
        {base().set(5, "2").set(6, "129"), "comm:system:prodOutWdLenNot3To128"},
        {base().set(5, "2").set(6, "3"), ""},
        {base().set(5, "2").set(6, "12.5"), "comm:system:prodOutWdLenNot3To128"},
        {base().set(8, "3").set(9, "1"), "comm:system:accWdLenNot2To128"},
        {base().set(8, "3").set(9, "2"), ""},
        {base().set(11, "3").set(12, "2"), "comm:system:engyProdOutWdLenNot3To128"},
        {base().set(14, "4").set(15, "129"), "comm:system:engyAccWdLenNot2To128"},
        {base().set(17, "2").set(18, "1"), "comm:system:divOutWdLenNot2To128"},
        {base().set(17, "2").set(18, "1e12"), "comm:system:divOutWdLenNot2To128"},
        {base().set(5, "2").set(7, "0"), kParamCheck},
        {base().set(5, "2").set(7, "-3"), kParamCheck},
        {base().set(5, "2").set(7, "1.5"), kParamCheck},
        {base().set(5, "2").set(7, "1e12"), kParamCheck},  // beyond 32 bits and the library's range
        {base().set(5, "2").set(7, "65536"), ""},
        {base().set(5, "2").set(7, "65537"), kParamCheck},
        {base().set(8, "3").set(10, "0"), kParamCheck},
        {base().set(11, "3").set(13, "0"), kParamCheck},
        {base().set(14, "4").set(16, "0"), kParamCheck},
        {base().set(17, "2").set(19, "0"), kParamCheck},
        // Lengths of modes that do not use them are not checked.
        {base().set(6, "1").set(7, "0").set(9, "0").set(12, "0").set(15, "0").set(18, "0"), ""},
    };
    for (const Case& c : cases) {
        CombinerBlock b(c.p);
        EXPECT_EQ(b.registerAndCheck(), c.error) << c.p.p[5] << c.p.p[6] << " " << c.p.p[7];
        // An accepted row may leave no error and a rejected one a single error, which shows that
        // checking stops at the first failure.
        EXPECT_LE(b.errors().size(), 1u);
    }
}

// One parameter set starts with several faults. Repairing the earliest one at each step must bring
// up the next, which pins the order of the checks.
TEST(OstbcCombinerParameters, ChecksRunInDialogOrder) {
    // A bad product output word length hides every later fault.
    CombinerParams p = combinerCode(2, 1.0, 1);
    // Word length 200 is over 128, fraction length 0 is not positive, and word lengths 1 and 0 are
    // under 2, so each would fail alone.
    p.set(5, "2").set(6, "200").set(7, "0").set(8, "3").set(9, "1").set(17, "2").set(18, "0");
    CombinerBlock b(p);
    EXPECT_EQ(b.registerAndCheck(), "comm:system:prodOutWdLenNot3To128");
    EXPECT_EQ(b.errors().size(), 1u);
    // A good word length lets its fraction length be checked before the next row.
    p.set(6, "16");
    CombinerBlock c(p);
    EXPECT_EQ(c.registerAndCheck(), kParamCheck);
    EXPECT_EQ(c.errors().size(), 1u);
    // With the product lengths now valid, the accumulator word length of 1 is the next fault
    // reached.
    p.set(7, "4");
    CombinerBlock d(p);
    EXPECT_EQ(d.registerAndCheck(), "comm:system:accWdLenNot2To128");
    // The antenna popups come before everything.
    p.set(0, "0");
    // The accumulator fault is still in the set, so the popup message proves that entry 0 is
    // checked earlier.
    CombinerBlock e(p);
    EXPECT_EQ(e.registerAndCheck(), kPopup);
}

TEST(OstbcCombinerParameters, RoundingAndOverflowCodes) {
    // Indexed by popup entry less one, as entries count from 1: entry 1 gives code 2 and entry 7
    // gives code 0.
    const int codes[] = {2, 6, 3, 1, 5, 4, 0};
    for (int entry = 1; entry <= 7; ++entry) {
        CombinerBlock b(CombinerParams{}.set(3, std::to_string(entry)));
        EXPECT_EQ(static_cast<int>(getCombinerRoundingMode(b.block())), codes[entry - 1]);
    }
    // registerAndCheck is not called here, so these entries reach the mapping instead of being
    // refused as popups. They must fall back to 3, the code entry 3 also gives.
    for (const char* outside : {"0", "8", "-1"}) {
        CombinerBlock b(CombinerParams{}.set(3, outside));
        EXPECT_EQ(static_cast<int>(getCombinerRoundingMode(b.block())), 3) << outside;
    }
    // The temporary block lives until the end of the full expression, so the pointer or reference
    // from block() stays valid during the call.
    EXPECT_EQ(static_cast<int>(getCombinerOverflowMode(CombinerBlock(CombinerParams{}.set(4, "2")).block())), 1);
    EXPECT_EQ(static_cast<int>(getCombinerOverflowMode(CombinerBlock(CombinerParams{}.set(4, "1")).block())), 0);
}

TEST(OstbcCombinerParameters, RegistrationDeclaresTheBlock) {
    CombinerBlock b(combinerCode(2, 1.0, 1));
    // Stops the test on failure, since the record is only worth reading after a successful
    // registration.
    ASSERT_EQ(b.registerAndCheck(), "");
    // Compares the whole option word, so adding or dropping any flag fails here.
    EXPECT_EQ(b.record().options, 0x21081022u);
    EXPECT_EQ(b.record().inputs.size(), 2u);
    EXPECT_EQ(b.record().outputs.size(), 1u);
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(b.input(port).complexity, 1);
        EXPECT_EQ(b.input(port).directFeedThrough, 1);
    }
    EXPECT_EQ(b.output(0).complexity, 1);
    EXPECT_TRUE(b.record().multipleExecInstances);
    EXPECT_NE(b.record().dimsModeFcn, nullptr);
    // Covers dialog entries 0 to 19, the last being the division fraction length.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.record().tunable[static_cast<std::size_t>(i)], 0);
}
