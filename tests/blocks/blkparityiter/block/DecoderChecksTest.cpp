// The decoder's parameter checks and dimension propagation, one callback at a
// time: the field checks, the consistency of "DegList" and "RowIndicesList"
// with N, M, E and G, the early-stop flag, the output settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LdpcTestCode.h"
#include "callback_harness.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;

// The single parity check over three bits, soft output of all N values.
std::vector<std::string> spc3(bool int32Arrays = true) {
    // Three columns of degree 1 meet in one check: N = 3, M = 1, E = 3, one degree group, DegList
    // [3 1] and RowIndicesList [0 0 0]. The cases below change single entries of this consistent
    // set.
    DecoderDialog d;
    d.int32Arrays = int32Arrays;
    return d.literals(singleParityCheck3());
}

// Each case replaces parameters by index and names the error expected from the checks, with an
// empty id for accepted. Two families must stay apart: paramFailed for a value that is wrong by
// itself, such as a fraction or a zero degree, and invalid for fields that contradict each other,
// such as N = 4 against a DegList that counts 3 columns.
TEST(LdpcDecoderChecks, ParameterTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> changes;
        std::string id;
    };
    const std::string paramFailed = "velshared:system:paramCheckFailed";
    const std::string invalid = "comm:system:parityCheckInvalid";
    // Some cases sit right at a limit. Row index 1 is refused because M = 1 allows only 0. M = 3
    // leaves K = N - M = 0, which is refused when the first K bits are the output but accepted
    // when all N are. 2147483646 iterations pass and 2147483647 do not, since a 32-bit counter
    // cannot step beyond that value to end its loop.
    const Case cases[] = {
        {"int32 arrays", {}, ""},
        {"double arrays", {{5, "[3 1]"}, {6, "[0 0 0]"}}, ""},
        {"int16 arrays", {{5, "int16([3 1])"}, {6, "uint8([0 0 0])"}}, ""},
        {"a 0 in DegList", {{5, "int32([3 0])"}}, paramFailed},
        {"a -1 in RowIndicesList", {{6, "int32([0 -1 0])"}}, paramFailed},
        {"a fraction in DegList", {{5, "[3 1.5]"}}, paramFailed},
        {"DegList beyond int32", {{5, "[3 3e9]"}}, invalid},
        {"G not a scalar", {{4, "[1 1]"}}, paramFailed},
        {"DegList not 2G long", {{4, "2"}}, invalid},
        {"counts not summing to N", {{1, "4"}}, invalid},
        {"edges not summing to E", {{3, "4"}}, invalid},
        {"one row index per edge", {{6, "int32([0 0 0 0])"}}, invalid},
        {"a row index of M", {{6, "int32([0 1 0])"}}, invalid},
        {"no information bit with output of K", {{2, "3"}, {11, "1"}}, invalid},
        {"as many checks as bits, all N out", {{2, "3"}}, ""},
        {"N beyond int32", {{1, "3e9"}}, "comm:system:frameSizeTooLarge"},
        {"early stop 2", {{8, "2"}}, paramFailed},
        {"early stop 1", {{8, "1"}}, ""},
        {"negative iterations", {{0, "-1"}}, paramFailed},
        {"iterations the loop counter cannot pass", {{0, "2147483647"}}, paramFailed},
        {"2147483646 iterations", {{0, "2147483646"}}, ""},
        {"output type 3", {{10, "3"}}, "velshared:system:popupParamInvalid"},
        {"parity output 2", {{9, "2"}}, "velshared:system:checkboxParamInvalid"},
        {"soft decisions, boolean output", {{7, "0"}, {10, "1"}}, "comm:system:softDecOutputNotDouble"},
        {"hard decisions, boolean output", {{7, "1"}, {10, "1"}}, ""},
    };
    for (const Case& c : cases) {
        // A fresh harness for each case keeps one case's changes out of the next.
        CallbackHarness h("blkparityiter", spc3());
        for (const auto& [index, literal] : c.changes) h.setParam(index, literal);
        EXPECT_EQ(h.registerAndCheck(), c.id) << c.name;
    }
}

TEST(LdpcDecoderChecks, MessagesNameTheParityCheckDescription) {
    CallbackHarness h("blkparityiter", spc3());
    h.setParam(1, "4");
    ASSERT_EQ(h.registerAndCheck(), "comm:system:parityCheckInvalid");
    EXPECT_NE(h.firstErrorText().find("parity-check description"), std::string::npos);
    CallbackHarness soft("blkparityiter", spc3());
    soft.setParam(7, "0").setParam(10, "1");
    ASSERT_EQ(soft.registerAndCheck(), "comm:system:softDecOutputNotDouble");
    EXPECT_NE(soft.firstErrorText().find("double"), std::string::npos);
    CallbackHarness big("blkparityiter", spc3());
    big.setParam(1, "3e9");
    ASSERT_EQ(big.registerAndCheck(), "comm:system:frameSizeTooLarge");
    // The text must show N as a plain integer, although it was entered as 3e9, together with the
    // limit it broke.
    EXPECT_EQ(big.firstErrorValues(),
              "Parameter 1 (N, codeword length): parameter 1 is 3000000000, at most 2147483647");
}

// A size is proposed at one port and the block must either refuse it with the given id or set the
// port on the other side. fromOutput selects the direction; other is the size expected there and
// is not looked at for a refused proposal.
TEST(LdpcDecoderChecks, Dimensions) {
    struct Case {
        const char* name;
        int outputLength;
        bool fromOutput;
        std::vector<int> proposed;
        std::string id;
        std::vector<int> other;
    };
    // N = 8, M = 4.
    const Case cases[] = {
        {"N rows in, all N out", 2, false, {8, 1}, "", {8, 1}},
        {"N in, first K out", 1, false, {8}, "", {4}},
        {"N x 2 in", 2, false, {8, 2}, "dspshared:system:multChanNotSupport", {}},
        {"N + 1 rows in", 2, false, {9, 1}, "comm:system:inputWidthNotN", {}},
        {"K out", 1, true, {4, 1}, "", {8, 1}},
        {"N out where K is wanted", 1, true, {8, 1}, "comm:system:outputWidthNotK", {}},
        {"K out where N is wanted", 2, true, {4, 1}, "comm:system:outputWidthNotN", {}},
        {"two columns out", 2, true, {8, 2}, "dspshared:system:multChanNotSupport", {}},
    };
    // Four columns of degree 2 and four of degree 1 make 12 edges. K = N - M = 4 differs from N,
    // so a mix-up of the two output lengths shows.
    const LdpcTestCode code{8, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0}, {1}, {2}, {3}}};
    for (const Case& c : cases) {
        DecoderDialog d;
        d.outputLength = c.outputLength;
        CallbackHarness h("blkparityiter", d.literals(code));
        ASSERT_EQ(h.registerAndCheck(), "") << c.name;
        h.beginPropagation();
        const std::string id = c.fromOutput ? h.proposeOutputDims(0, c.proposed) : h.proposeInputDims(0, c.proposed);
        EXPECT_EQ(id, c.id) << c.name;
        if (c.id.empty()) {
            // The number of dimensions carries over too: an unoriented input {8} gives {4}, not
            // {4, 1}.
            EXPECT_EQ(c.fromOutput ? h.input(0).dims : h.output(0).dims, c.other) << c.name;
        }
    }
    // When no port proposes a size, the block must choose the N x 1 input frame itself.
    CallbackHarness h("blkparityiter", DecoderDialog{}.literals(code));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{8, 1}));
}

// All eight combinations of the three flags. The outputs number one plus one for each optional
// port. The seventh work vector appears only with early stop on and the parity output off; with
// the parity port present the count stays at six.
TEST(LdpcDecoderChecks, OptionalOutputsAndWorkVectors) {
    struct Case {
        int earlyStop, parityOutput, iterationOutput;
        int outputs;
        int dworks;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 6}, {1, 0, 0, 1, 7}, {0, 1, 0, 2, 6}, {1, 1, 0, 2, 6},
        {0, 0, 1, 2, 6}, {1, 0, 1, 2, 7}, {0, 1, 1, 3, 6}, {1, 1, 1, 3, 6},
    };
    const LdpcTestCode code{8, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0}, {1}, {2}, {3}}};
    for (const Case& c : cases) {
        DecoderDialog d;
        d.earlyStop = c.earlyStop;
        d.parityOutput = c.parityOutput;
        d.iterationOutput = c.iterationOutput;
        CallbackHarness h("blkparityiter", d.literals(code));
        ASSERT_EQ(h.registerAndCheck(), "");
        // ASSERT, because the checks below index the ports by this count.
        ASSERT_EQ(h.record().outputs.size(), static_cast<size_t>(c.outputs));
        if (c.iterationOutput) {
            // The iteration count takes port 1 whenever it is present, and the parity checks take
            // the last port, so theirs moves from 1 to 2 when both are on.
            EXPECT_EQ(h.output(1).dims, (std::vector<int>{1, 1}));
        }
        if (c.parityOutput) {
            EXPECT_EQ(h.output(c.outputs - 1).dims, (std::vector<int>{4, 1}));
        }
        h.beginPropagation();
        ASSERT_EQ(h.setWorkWidths(), "");
        EXPECT_EQ(h.record().dworks.size(), static_cast<size_t>(c.dworks));
        const char* names[] = {"product_tanh_Lq", "Lq", "Lr", "zeroloc", "LQ", "NumIter", "ParityChecks"};
        // In the order of the names, for N = 8, M = 4 and 12 edges: M, E, E, M, N, 1 and M.
        // ParityChecks stands last so that the loop can stop at six when it is absent.
        const int widths[] = {4, 12, 12, 4, 8, 1, 4};
        for (int i = 0; i < c.dworks; ++i) {
            EXPECT_EQ(h.dwork(i).name, names[i]);
            EXPECT_EQ(h.dwork(i).width, widths[i]) << names[i];
        }
        // zeroloc holds integers: data type 6 is int32.
        EXPECT_EQ(h.dwork(3).dataType, 6);
    }
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(DecoderChecks, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    // N = 3 here, so {3, 1} is a valid input frame.
    const std::vector<std::string> params = spc3();
    const ShapeGuardCase guards{"blkparityiter", params, {{Side::input, 0}, {3, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 3, {0}};
    // The helper returns a list of faults, so an empty list means that the guards held, and a
    // failure prints the ones that did not.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
