// The example program examples/viterbi_k7_generated.c, which drives the
// generated C of the K = 7 decoder of examples/viterbi_k7_soft.json: `corvan
// emit` writes the file, the program compiles with it as the page
// docs/generated-code.md says (gcc, clang, and gcc with AddressSanitizer and
// UndefinedBehaviorSanitizer), and prints exactly what `corvan run` prints
// for the model. The decoded values are the bits 0 and 1, so equal text is
// equal bits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = EXAMPLES_DIR;

// Values after the "decoded:" line.
std::vector<std::string> decodedValues(const std::string& printed) {
    std::istringstream in(printed);
    std::string word;
    std::vector<std::string> values;
    in >> word;
    while (in >> word) values.push_back(word);
    return values;
}

corvantest::ProgramRun shell(const std::string& command) { return corvantest::program("/bin/sh", {"-c", command}); }

bool haveCompiler(const std::string& name) { return shell("command -v " + name).exitCode == 0; }

class ViterbiK7Generated : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("corvan_k7_generated_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        emitted_ = corvantest::corvan({"emit", kExamples + "/viterbi_k7_soft.json", (dir_ / "generated").string()});
        simulated_ = corvantest::corvan({"run", "--quiet", kExamples + "/viterbi_k7_soft.json"});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static std::string decoderFile() { return (dir_ / "generated" / "decoder.c").string(); }

    // Compiles `source` with the emitted decoder; "" or the compiler's messages.
    static std::string compile(const std::string& command, const std::string& source, const std::string& exe) {
        const corvantest::ProgramRun r = shell(command + " -o " + exe + " " + source + " " + decoderFile());
        return r.exitCode == 0 && r.err.empty() ? "" : command + ":\n" + r.out + r.err;
    }

    static fs::path dir_;
    static corvantest::ProgramRun emitted_, simulated_;
};

fs::path ViterbiK7Generated::dir_;
corvantest::ProgramRun ViterbiK7Generated::emitted_;
corvantest::ProgramRun ViterbiK7Generated::simulated_;

// The flags of the page: C99, no contraction of a * b + c, GCC's vectorizers
// off; warnings as errors, so the example stays clean C99.
constexpr const char* kParityFlags = "-std=c99 -O2 -ffp-contract=off -fno-tree-vectorize -Wall -Wextra -pedantic -Werror";

TEST_F(ViterbiK7Generated, EmitWritesOneFileNamedAfterTheBlock) {
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    EXPECT_EQ(emitted_.out, decoderFile() + "\n");
    EXPECT_EQ(emitted_.err, "");
    ASSERT_EQ(simulated_.exitCode, 0) << simulated_.err;
    EXPECT_EQ(decodedValues(simulated_.out).size(), 70u) << simulated_.out;
}

struct CompileRow {
    const char* name;
    const char* compiler;
    const char* flags;
};

void PrintTo(const CompileRow& row, std::ostream* os) { *os << row.name; }

class ViterbiK7GeneratedBuild : public ViterbiK7Generated, public ::testing::WithParamInterface<CompileRow> {};

TEST_P(ViterbiK7GeneratedBuild, PrintsWhatCorvanRunPrints) {
    const CompileRow& row = GetParam();
    if (!haveCompiler(row.compiler)) GTEST_SKIP() << row.compiler << " is not installed";
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    ASSERT_EQ(simulated_.exitCode, 0) << simulated_.err;
    const std::string exe = (dir_ / (std::string("k7_") + row.name)).string();
    ASSERT_EQ(compile(std::string(row.compiler) + " " + row.flags, kExamples + "/viterbi_k7_generated.c", exe), "");
    const corvantest::ProgramRun run = corvantest::program(exe, {kExamples + "/viterbi_k7_received.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, simulated_.out);
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, ViterbiK7GeneratedBuild,
    ::testing::Values(
        CompileRow{"gcc", "gcc", kParityFlags}, CompileRow{"clang", "clang", kParityFlags},
        // out-of-bounds accesses and undefined behaviour of the program or
        // the generated code on the program's buffers
        CompileRow{"gcc_sanitized", "gcc",
                   "-std=c99 -O1 -g -ffp-contract=off -fno-tree-vectorize -fsanitize=address,undefined "
                   "-fno-sanitize-recover=all -fno-omit-frame-pointer -Wall -Wextra -pedantic -Werror"}),
    [](const ::testing::TestParamInfo<CompileRow>& info) { return std::string(info.param.name); });

// The page's warning: the trellis tables bound in row order instead of
// column by column decode wrong bits (31 of the 70), and nothing reports an
// error.
TEST_F(ViterbiK7Generated, TablesInRowOrderDecodeWrongBitsWithoutAnError) {
    if (!haveCompiler("gcc")) GTEST_SKIP() << "gcc is not installed";
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    ASSERT_EQ(simulated_.exitCode, 0) << simulated_.err;
    std::string source = corvantest::readAll(kExamples + "/viterbi_k7_generated.c");
    const std::string columns = "((u) * NUM_STATES + (s))";
    const std::size_t at = source.find(columns);
    ASSERT_NE(at, std::string::npos) << "the example's TABLE_INDEX changed; update this test";
    ASSERT_EQ(source.find(columns, at + 1), std::string::npos);
    source.replace(at, columns.size(), "((s) * NUM_INPUTS + (u))");
    const std::string rowOrder = (dir_ / "row_order.c").string();
    std::ofstream(rowOrder) << source;
    const std::string exe = (dir_ / "k7_row_order").string();
    ASSERT_EQ(compile(std::string("gcc ") + kParityFlags, rowOrder, exe), "");
    const corvantest::ProgramRun run = corvantest::program(exe, {kExamples + "/viterbi_k7_received.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> wrong = decodedValues(run.out), right = decodedValues(simulated_.out);
    ASSERT_EQ(wrong.size(), right.size()) << run.out;
    int differing = 0;
    for (std::size_t i = 0; i < wrong.size(); ++i) differing += wrong[i] != right[i];
    EXPECT_EQ(differing, 31);  // as the page says
}

}  // namespace
