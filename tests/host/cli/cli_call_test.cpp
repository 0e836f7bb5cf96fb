// Runs the built `corvan` program and checks what it prints and returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace {
using corvantest::corvan;
using corvantest::ProgramRun;

// Constraint length 7 gives 2^6 = 64 states, and two generators give 2^2 = 4 output symbols. rfind
// with position 0 can match only at the start, so the text must open the output; what follows the
// first row of nextStates is left free.
TEST(CorvanCall, PrintsTheTrellisStruct) {
    const ProgramRun r = corvan({"call", "fngentostates", "7", "[171 133]"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("ans = 1x1 struct with fields:\n"
                          "    numInputSymbols = 2\n"
                          "    numOutputSymbols = 4\n"
                          "    numStates = 64\n"
                          "    nextStates = 64x2 double\n"
                          "         0  32\n",
                          0),
              0u)
        << r.out;
    // From state 0, input 1 yields output 3; from state 1 the pair is swapped, since both octal
    // generators, 171 and 133, have their first and last bits set.
    EXPECT_NE(r.out.find("    outputs = 64x2 double\n        0  3\n        3  0\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(CorvanCall, ErrorIdentifierAndTextOnStandardError) {
    // Octal 17 is binary 1111, four bits, which does not fit constraint length 3. The arguments
    // parse, so the error comes from the function itself and the exit code is 1, not the 2 of a
    // usage error.
    const ProgramRun r = corvan({"call", "fngentostates", "3", "[7 5]", "17"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("comm:fngenstates:InvalidFeedbackElements"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("An element of the feedback vector is too large for specified constraint length."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(CorvanCall, SeveralResults) {
    // The nonzeros in column order are (0,0), (1,0) and (0,2). The columns hold 2, 0 and 1 of
    // them, as out1 shows; taken row by row, their zero-based indices are 0, 2, 1, as out6 shows.
    const ProgramRun r = corvan({"call", "--nargout", "6", "fnsparseprep", "sparse([true false true; true false false])"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("out1 = 3x1 uint16\n    2\n    0\n    1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("out6 = 3x1 uint32\n    0\n    2\n    1\n"), std::string::npos) << r.out;
}

TEST(CorvanCall, UsageErrorsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is only a fragment to find on standard error, and it also labels a failing row.
    // The last row passes no arguments at all.
    const Case cases[] = {
        {{"call", "fntobase8", "[1 2"}, "argument 1"},
        {{"call", "nosuchfunction", "1"}, "nosuchfunction"},
        {{"call", "../fntobase8", "1"}, "not a function name"},
        {{"call"}, "missing FUNCTION"},
        {{"call", "--nargout", "x", "fntobase8", "1"}, "--nargout"},
        {{"call", "--bogus", "fntobase8"}, "unknown option"},
        {{"nosuchcommand"}, "unknown subcommand"},
        {{}, "usage"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = corvan(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// An argument nests at most 64 levels deep, as a model file's literals do.
TEST(CorvanCall, ArgumentsNestAtMost64LevelsDeep) {
    std::string open, close;
    for (int k = 0; k < 64; ++k) open += "double(", close += ")";
    const ProgramRun atLimit = corvan({"call", "fntobase8", open + "7" + close});
    EXPECT_EQ(atLimit.exitCode, 0) << atLimit.err;
    // The outer bracket counts as a level too, so the innermost double( is the 65th.
    const ProgramRun past = corvan({"call", "fntobase8", "[" + open + "7" + close + "]"});
    EXPECT_EQ(past.exitCode, 2);
    EXPECT_NE(past.err.find("corvan call: argument 1: bad literal \"[double(double("), std::string::npos) << past.err;
    // The bracket and 64 times the seven characters of "double(" make 1 + 448 = 449, the place of
    // the parenthesis that goes too deep.
    EXPECT_NE(past.err.find("\": nested more than 64 levels deep (array literals and model files nest at most 64 "
                            "levels) at position 449\n"),
              std::string::npos)
        << past.err;
}

TEST(CorvanCall, HelpListsTheCallSubcommand) {
    const ProgramRun r = corvan({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("call [--nargout N] [--literal] [--full] FUNCTION ARG..."), std::string::npos) << r.out;
}
}  // namespace

namespace {
TEST(CorvanCall, LiteralResultsReadBackAsModelValues) {
    const ProgramRun r = corvan({"call", "fngentostates", "3", "[7 5]", "--literal"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, so any extra line fails. With 4 states the next state is 2 *
    // input + state / 2, rounded down: state 3 goes to 1 or 3.
    EXPECT_EQ(r.out,
              "ans.numInputSymbols = 2\n"
              "ans.numOutputSymbols = 4\n"
              "ans.numStates = 4\n"
              "ans.nextStates = [0 2; 0 2; 1 3; 1 3]\n"
              "ans.outputs = [0 3; 3 0; 2 1; 1 2]\n");
    const ProgramRun typed =
        corvan({"call", "--literal", "--nargout", "6", "fnsparseprep", "sparse([true false true; true false false])"});
    // Literal form keeps the class as a constructor call and writes a column with semicolons, so
    // neither type nor shape is lost.
    EXPECT_NE(typed.out.find("out1 = uint16([2; 0; 1])\n"), std::string::npos) << typed.out;
    EXPECT_NE(typed.out.find("out6 = uint32([0; 2; 1])\n"), std::string::npos) << typed.out;
}

TEST(CorvanCall, LargeResultsInSummaryUnlessAskedInFull) {
    const ProgramRun summary = corvan({"call", "fngentostates", "14", "[37777 20001]"});
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_NE(summary.out.find("    nextStates = 8192x2 double (rows 1 to 8 of 8192 shown; --full prints all)\n"
                               "           0  4096\n"),
              std::string::npos)
        << summary.out;
    EXPECT_LT(summary.out.size(), 2000u);
    const ProgramRun full = corvan({"call", "fngentostates", "14", "[37777 20001]", "--full"});
    // Six lines are not rows: the "ans" line, three scalar fields and two matrix headings. Each
    // matrix then adds 8192 rows, 16390 lines in total.
    EXPECT_EQ(std::count(full.out.begin(), full.out.end(), '\n'), 6 + 2 * 8192) << full.out.substr(0, 500);
    // The last row of nextStates must stand directly before the next heading, which shows that the
    // matrix is printed to its end.
    EXPECT_NE(full.out.find("        4095  8191\n    outputs = 8192x2 double\n"), std::string::npos);
}

TEST(CorvanCall, ABlockIsNotAFunction) {
    const ProgramRun r = corvan({"call", "blkconvdecoder"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("'blkconvdecoder' is a block, not a function"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("corvan run MODEL"), std::string::npos) << r.err;
}
}  // namespace
