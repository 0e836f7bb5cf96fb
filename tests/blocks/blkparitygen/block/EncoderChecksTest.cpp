// The encoder's checks, one callback at a time: K and N - K, the method and
// the arrays once registered (each bad description rejected before a work
// vector is sized by it), sizes formed in 64 bits, dimensions and types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderTestCode.h"
#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;

// K = 4, N - K = 3, method 0 (so L is checked too), no reordering.
std::vector<std::string> small() { return randomEncoderCode(4, 3, 0, false, 3, 0.6).literals(); }

// Runs registration with its checks and then the work widths, with no dimensions or types
// proposed, and returns the first error id. The harness stays with the caller, who can look at the
// work vectors in its record.
std::string workWidths(const std::vector<std::string>& dialog, CallbackHarness& h) {
    (void)dialog;
    const std::string checked = h.registerAndCheck();
    if (!checked.empty()) return checked;
    h.beginPropagation();
    return h.setWorkWidths();
}

// Each row changes a few parameters of a good code. With K = 4, the starts and counts of A need
// four entries each, and with N - K = 3 a row index or a row order entry must be 0 to 2. The
// counts of L matter under method 0 only.
TEST(LdpcEncoderChecks, MethodAndArrays) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> changes;
        std::string id;
    };
    const std::string invalid = "comm:system:parityCheckInvalid";
    // Method 257 would become 1 if it were cut to eight bits, and 1e10 does not fit in 32 bits, so
    // the value must be checked before it is narrowed. A row order starting with a negative entry
    // is off, so neither its length nor its 7 is looked at.
    const Case cases[] = {
        {"as built", {}, ""},
        {"method 257", {{2, "257"}}, invalid},
        {"method 2", {{2, "2"}}, invalid},
        {"method -2", {{2, "-2"}}, invalid},
        {"method NaN", {{2, "NaN"}}, invalid},
        {"method [0 1]", {{2, "[0 1]"}}, invalid},
        {"method 1e10", {{2, "1e10"}}, invalid},
        {"one start too few for A", {{4, "[0 0 0]"}}, invalid},
        {"one count too many for B", {{8, "[0 0 0 0]"}}, invalid},
        {"a negative count", {{5, "[0 0 0 -1]"}}, invalid},
        {"a negative start", {{4, "[-1 0 0 0]"}}, invalid},
        {"start + count beyond the row indices", {{5, "[99 0 0 0]"}}, invalid},
        {"a row of N - K", {{3, "[3]"}, {4, "[0 1 1 1]"}, {5, "[1 0 0 0]"}}, invalid},
        {"a negative row", {{3, "[-1]"}, {4, "[0 1 1 1]"}, {5, "[1 0 0 0]"}}, invalid},
        {"an empty row order", {{12, "[]"}}, invalid},
        {"a row order too short", {{12, "[0 1]"}}, invalid},
        {"a row order entry of N - K", {{12, "[0 1 3]"}}, invalid},
        {"a row order", {{12, "[2 0 1]"}}, ""},
        {"a negative first entry turns it off", {{12, "[-1 7]"}}, ""},
        {"L counts wrong under method 0", {{11, "[0]"}}, invalid},
        {"L ignored under method 1", {{2, "1"}, {11, "[0]"}}, ""},
    };
    for (const Case& c : cases) {
        CallbackHarness h("blkparitygen", small());
        // Parameters are changed before registration, so the checks see the bad description from
        // the start.
        for (const auto& [index, literal] : c.changes) h.setParam(index, literal);
        EXPECT_EQ(workWidths(small(), h), c.id) << c.name;
        if (c.id.empty()) {
            // A row order in use needs a third work vector. The row is picked by its name, so
            // renaming it in the table means changing it here; the std::string makes this a
            // comparison of text and not of pointers.
            EXPECT_EQ(h.record().dworks.size(), c.name == std::string("a row order") ? 3u : 2u) << c.name;
        }
        if (!c.id.empty()) {
            // A refused description must leave no work vector behind, which shows that the arrays
            // are checked before anything is sized from them.
            EXPECT_TRUE(h.record().dworks.empty()) << c.name;
        }
    }
}

TEST(LdpcEncoderChecks, SizesAndParameters) {
    CallbackHarness bad("blkparitygen", small());
    bad.setParam(0, "0");
    EXPECT_EQ(bad.registerAndCheck(), "velshared:system:paramCheckFailed");
    CallbackHarness half("blkparitygen", small());
    half.setParam(1, "1.5");
    EXPECT_EQ(half.registerAndCheck(), "velshared:system:paramCheckFailed");
    // K + (N - K) beyond int32: refused while sizes propagate and in the work widths.
    CallbackHarness big("blkparitygen", small());
    // Each value fits in 32 bits, so registration has nothing to refuse. Only their sum,
    // 2147484000, is too large, by 353.
    big.setParam(0, "2147483000").setParam(1, "1000");
    ASSERT_EQ(big.registerAndCheck(), "");
    big.beginPropagation();
    EXPECT_EQ(big.proposeInputDims(0, {2147483000, 1}), "comm:system:frameSizeTooLarge");
    // The message must show the true sum, which a 32-bit addition could not have formed.
    EXPECT_EQ(big.firstErrorValues(),
              "the codeword length N = K + (N - K), parameter 0 plus parameter 1: parameter 0 is 2147483000, "
              "parameter 1 is 1000, N = 2147484000, at most 2147483647");
}

// With K = 4 and N - K = 3 the input must have 4 elements and the output 7, and a proposal at
// either port settles the other. A one-dimensional proposal gives a one-dimensional partner.
TEST(LdpcEncoderChecks, DimensionsAndTypes) {
    struct Case {
        const char* name;
        bool fromOutput;
        std::vector<int> proposed;
        std::string id;
        std::vector<int> other;
    };
    const Case cases[] = {
        {"K in", false, {4, 1}, "", {7, 1}},
        {"K in as a vector", false, {4}, "", {7}},
        {"K + 1 in", false, {5, 1}, "comm:system:inputWidthNotK", {}},
        {"row vector in", false, {4, 2}, "dspshared:system:multChanNotSupport", {}},
        {"N out", true, {7, 1}, "", {4, 1}},
        {"N - 1 out", true, {6, 1}, "comm:system:outputWidthNotN", {}},
        {"two columns out", true, {7, 2}, "dspshared:system:multChanNotSupport", {}},
    };
    for (const Case& c : cases) {
        CallbackHarness h("blkparitygen", small());
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(c.fromOutput ? h.proposeOutputDims(0, c.proposed) : h.proposeInputDims(0, c.proposed), c.id)
            << c.name;
        if (c.id.empty()) {
            EXPECT_EQ(c.fromOutput ? h.input(0).dims : h.output(0).dims, c.other) << c.name;
        }
    }
    // The smallest code, with K = 1 and one parity bit, takes the default dimensions: one element
    // in and N = 2 out.
    CallbackHarness one("blkparitygen", randomEncoderCode(1, 1, 1, false, 1, 1.0).literals());
    ASSERT_EQ(one.registerAndCheck(), "");
    one.beginPropagation();
    ASSERT_EQ(one.setDefaultDims(), "");
    EXPECT_EQ(one.input(0).dims, (std::vector<int>{1, 1}));
    EXPECT_EQ(one.output(0).dims, (std::vector<int>{2, 1}));

    // Every built-in type id from 0 to 8 is accepted at the input and passed on unchanged to the
    // output.
    for (int type = 0; type <= 8; ++type) {
        CallbackHarness h("blkparitygen", small());
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeInputType(0, type), "");
        EXPECT_EQ(h.output(0).dataType, type);
    }
    // A type registered at run time is not one of the built-in ids tried above. It is refused at
    // both ports, with an id that names the side it was proposed to.
    const int fixedPoint = sysobj::host::registerFixptType(true, 16, 8);
    for (bool fromOutput : {false, true}) {
        CallbackHarness h("blkparitygen", small());
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(fromOutput ? h.proposeOutputType(0, fixedPoint) : h.proposeInputType(0, fixedPoint),
                  fromOutput ? "dspshared:system:outputDataTypeNotFltBoolInt"
                             : "dspshared:system:inputDataTypeNotFltBoolInt");
    }
    // With nothing proposed, both ports become double.
    CallbackHarness defaults("blkparitygen", small());
    ASSERT_EQ(defaults.registerAndCheck(), "");
    defaults.beginPropagation();
    ASSERT_EQ(defaults.setDefaultTypes(), "");
    EXPECT_EQ(defaults.input(0).dataType, 0);
    EXPECT_EQ(defaults.output(0).dataType, 0);
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(EncoderChecks, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = small();
    // The valid shape given for the input, 4 by 1, has to match K = 4 of the small code, so that a
    // refusal can be put down to the shape being tried and not to a wrong length.
    const ShapeGuardCase guards{"blkparitygen", params, {{Side::input, 0}, {4, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 4, {0}};
    // An empty list means that no guard failed. Comparing whole vectors makes a failing test print
    // the faults themselves.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
