// Numbering of the run-time parameters by the switches.
#include <gtest/gtest.h>

#include <array>

#include "mlse_harness.h"
#include "params/mlse_params.h"

namespace {

// Pins the index that each run-time parameter kind gets as the dialog switches turn others on and
// off. Each case builds a fresh block from its dialog values and asks for kinds 2 to 6, where an
// expected 0 means the kind is absent and the kinds present are numbered without gaps from 2. A
// second test checks the memory derived from a dialog channel.
struct NumberingCase {
    const char* what;
    MlseParams params;
    std::array<int, 5> indices;  // kinds 2 (reChan) to 6 (count)
};

TEST(MlseRunTimeParams, NumberingFollowsTheSwitches) {
    const MlseParams both = MlseParams().set(7, "1").set(9, "1");
    const NumberingCase cases[] = {
        {"dialog channel, mode 2, both", both, {2, 3, 4, 5, 6}},
        {"port channel, preamble only", MlseParams().set(0, "1").set(7, "1"), {0, 0, 0, 2, 3}},
        {"port channel, both", MlseParams(both).set(0, "1"), {0, 0, 2, 3, 4}},
        {"dialog channel, postamble only", MlseParams().set(9, "1"), {2, 3, 4, 0, 5}},
        {"dialog channel, preamble only", MlseParams().set(7, "1"), {2, 3, 0, 4, 5}},
        {"mode 1: the check boxes add nothing", MlseParams(both).set(6, "1"), {2, 3, 0, 0, 4}},
        {"port channel, neither", MlseParams().set(0, "1"), {0, 0, 0, 0, 2}},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        for (int kind = 2; kind <= 6; ++kind) {
            EXPECT_EQ(getRunTimeParamIndex(b.block(), kind), c.indices[static_cast<std::size_t>(kind - 2)]) << kind;
        }
        EXPECT_EQ(getRunTimeParamIndex(b.block(), 1), 0);
        EXPECT_EQ(getRunTimeParamIndex(b.block(), 7), 0);
    }
}

TEST(MlseRunTimeParams, DialogChannelMemory) {
    MlseBlock b(MlseParams().set(1, "[1 2 3 4 5 6]"));
    // Memory is taps / samples per symbol - 1: 6 / 2 - 1 = 2.
    EXPECT_EQ(getDialogChannelMemory(b.block(), 2), 2);
    EXPECT_EQ(getDialogChannelMemory(b.block(), 3), 1);
    EXPECT_EQ(getDialogChannelMemory(b.block(), 6), 0);
    EXPECT_TRUE(b.errors().empty());
}

}  // namespace
