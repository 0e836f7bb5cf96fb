// Hand-worked trellises, compared field by field.
#include "trellis_view.h"

namespace {
using namespace fntest;

// One call and the trellis it must return. The two matrix literals have a row per state and a
// column per input symbol, and output symbols are written in octal: with 16 output symbols, the
// all-ones output 15 appears as 17.
struct Worked {
    std::vector<std::string> args;
    double inputs, outputs, states;
    const char* nextStates;
    const char* outputSymbols;
};

TEST(FngentostatesWorked, Trellises) {
    const Worked cases[] = {
        {{"3", "[7 5]"}, 2, 4, 4, "[0 2; 0 2; 1 3; 1 3]", "[0 3; 3 0; 2 1; 1 2]"},
        {{"3", "[7 5]", "7"}, 2, 4, 4, "[0 2; 2 0; 3 1; 1 3]", "[0 3; 0 3; 1 2; 1 2]"},
        {{"4", "[15 17]", "13"}, 2, 4, 8, "[0 4; 4 0; 5 1; 1 5; 2 6; 6 2; 7 3; 3 7]",
         "[0 3; 0 3; 2 1; 2 1; 3 0; 3 0; 1 2; 1 2]"},
        {{"[2 2]", "[3 1 0; 0 1 3]"}, 4, 8, 4, "[0 2 1 3; 0 2 1 3; 0 2 1 3; 0 2 1 3]",
         "[0 1 4 5; 6 7 2 3; 3 2 7 6; 5 4 1 0]"},
        {{"2", "[3 3 3 3]"}, 2, 16, 2, "[0 1; 0 1]", "[0 17; 17 0]"},
        {{"1", "[1 1]"}, 2, 4, 1, "[0 0]", "[0 3]"},
        // Constraint lengths given as a column behave as a row.
        {{"[2; 2]", "[3 1 0; 0 1 3]"}, 4, 8, 4, "[0 2 1 3; 0 2 1 3; 0 2 1 3; 0 2 1 3]",
         "[0 1 4 5; 6 7 2 3; 3 2 7 6; 5 4 1 0]"},
    };
    // The joined arguments form the trace, so a failure names its case.
    for (const Worked& w : cases) {
        std::string shown;
        for (const auto& a : w.args) shown += a + " ";
        SCOPED_TRACE(shown);
        auto t = call1("fngentostates", w.args);
        const TrellisView v(t.get());
        EXPECT_EQ(v.numInputSymbols, w.inputs);
        EXPECT_EQ(v.numOutputSymbols, w.outputs);
        EXPECT_EQ(v.numStates, w.states);
        // Fields 3 and 4 are read by zero-based position, which also pins their order in the
        // struct; class and shape are compared along with the values.
        expectSameArray(yxGetFieldByNumber(t.get(), 0, 3), w.nextStates);
        expectSameArray(yxGetFieldByNumber(t.get(), 0, 4), w.outputSymbols);
    }
}

TEST(FngentostatesWorked, NoResultAskedStillFillsTheFirstSlot) {
    auto r = call("fngentostates", 0, {"3", "[7 5]"});
    // This stops the test before a null pointer could reach yxIsStruct.
    ASSERT_NE(r.at(0), nullptr);
    EXPECT_TRUE(yxIsStruct(r.at(0).get()));
}
}  // namespace
