// The RS(15,11) example of docs/blocks/blkcyclicdec.md through its generated
// C: `corvan emit` writes the decoder of the page's model, and
// tests/examples/rs15_11_generated.c, which builds "table1", "table2" and
// "PunctureVector" by the page's "Run-time parameters" rules, compiles with
// it (gcc, clang, and gcc with AddressSanitizer and
// UndefinedBehaviorSanitizer), decodes the page's frame and prints exactly
// what `corvan run` prints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "run_corvan.h"

namespace {

namespace fs = std::filesystem;

const std::string kRsProgram = std::string(TESTS_EXAMPLES_DIR) + "/rs15_11_generated.c";

corvantest::ProgramRun rsShell(const std::string& command) { return corvantest::program("/bin/sh", {"-c", command}); }

// The page's model named "rs15_11".
std::string rsPageModel() {
    const std::string page = corvantest::readAll(std::string(DOCS_DIR) + "/blocks/blkcyclicdec.md");
    const std::size_t name = page.find("\"name\": \"rs15_11\"");
    const std::size_t open = page.rfind("```json\n", name);
    const std::size_t close = page.find("```", name);
    if (name == std::string::npos || open == std::string::npos || close == std::string::npos) return "";
    return page.substr(open + 8, close - open - 8);
}

class Rs1511Generated : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("corvan_rs15_11_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string model = rsPageModel();
        std::ofstream(dir_ / "rs15_11.json") << model;
        std::smatch values;
        if (std::regex_search(model, values, std::regex(R"rx("values": "\[([^\]]*)\]")rx")))
            std::ofstream(dir_ / "received.txt") << values[1].str() << "\n";
        emitted_ = corvantest::corvan({"emit", (dir_ / "rs15_11.json").string(), (dir_ / "generated").string()});
        simulated_ = corvantest::corvan({"run", "--quiet", (dir_ / "rs15_11.json").string()});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static std::string decoderFile() { return (dir_ / "generated" / "dec.c").string(); }

    // Compiles `source` with the emitted decoder and runs it on the page's frame.
    static corvantest::ProgramRun buildAndRun(const std::string& command, const std::string& source,
                                              const std::string& exe) {
        const corvantest::ProgramRun built = rsShell(command + " -o " + exe + " " + source + " " + decoderFile());
        if (built.exitCode != 0 || !built.err.empty()) return {-1, "", command + ":\n" + built.out + built.err};
        return corvantest::program(exe, {(dir_ / "received.txt").string()});
    }

    static fs::path dir_;
    static corvantest::ProgramRun emitted_, simulated_;
};

fs::path Rs1511Generated::dir_;
corvantest::ProgramRun Rs1511Generated::emitted_;
corvantest::ProgramRun Rs1511Generated::simulated_;

constexpr const char* kRsFlags = "-std=c99 -O2 -ffp-contract=off -fno-tree-vectorize -Wall -Wextra -pedantic -Werror";

// The program binds the slots in the header's order: these lines hold it to it.
TEST_F(Rs1511Generated, TheHeaderListsTheSlotsTheProgramBinds) {
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    const std::string c = corvantest::readAll(decoderFile());
    for (const char* line : {" *   slots[0] u0: uint8_t[30], input port 0\n", " *   slots[2] y1: int8_t[2], output port 1\n",
                             " *   slots[24] table1: int32_t[15], run-time parameter",
                             " *   slots[25] table2: int32_t[15], run-time parameter",
                             " *   slots[26] PunctureVector: uint8_t[4], run-time parameter",
                             " *   slots[29] y1_dims: int32_t[2]"})
        EXPECT_NE(c.find(line), std::string::npos) << line << "\n" << c.substr(0, 4000);
    EXPECT_EQ(c.find("slots[30]"), std::string::npos);
}

struct RsCompileRow {
    const char* name;
    const char* compiler;
    const char* flags;
};

void PrintTo(const RsCompileRow& row, std::ostream* os) { *os << row.name; }

class Rs1511GeneratedBuild : public Rs1511Generated, public ::testing::WithParamInterface<RsCompileRow> {};

TEST_P(Rs1511GeneratedBuild, PrintsWhatCorvanRunPrints) {
    const RsCompileRow& row = GetParam();
    if (rsShell(std::string("command -v ") + row.compiler).exitCode != 0) GTEST_SKIP() << row.compiler << " missing";
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    ASSERT_EQ(simulated_.exitCode, 0) << simulated_.err;
    const corvantest::ProgramRun run = buildAndRun(std::string(row.compiler) + " " + row.flags, kRsProgram,
                                                   (dir_ / (std::string("rs_") + row.name)).string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, simulated_.out);
    EXPECT_EQ(run.out, "msg:\n1 2 3 4 5 6 7 8 9 10 11 0 0 0 0 0 0 0 0 0 0 7\ncnt:\n2 1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, Rs1511GeneratedBuild,
    ::testing::Values(RsCompileRow{"gcc", "gcc", kRsFlags}, RsCompileRow{"clang", "clang", kRsFlags},
                      RsCompileRow{"gcc_sanitized", "gcc",
                                   "-std=c99 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all "
                                   "-fno-omit-frame-pointer -Wall -Wextra -pedantic -Werror"}),
    [](const ::testing::TestParamInfo<RsCompileRow>& info) { return std::string(info.param.name); });

// The page's warning: with "table1" from alpha^0 instead of alpha^1 the
// program reports a decoding failure (counts -1) for codewords it can
// correct, and its status and exit code stay clean.
TEST_F(Rs1511Generated, Table1FromAlphaToTheZeroDecodesWrongWithoutAnError) {
    if (rsShell("command -v gcc").exitCode != 0) GTEST_SKIP() << "gcc missing";
    ASSERT_EQ(emitted_.exitCode, 0) << emitted_.err;
    std::string source = corvantest::readAll(kRsProgram);
    const std::string rule = "        table1[k - 1] = power;\n";
    const std::size_t at = source.find(rule);
    ASSERT_NE(at, std::string::npos) << "the program's table rule changed; update this test";
    source.erase(at, rule.size());
    const std::string shift = "        power <<= 1;\n";
    source.insert(source.find(shift), rule);  // alpha^(k-1): before the shift
    const std::string shifted = (dir_ / "alpha0.c").string();
    std::ofstream(shifted) << source;
    const corvantest::ProgramRun run = buildAndRun(std::string("gcc ") + kRsFlags, shifted, (dir_ / "rs_alpha0").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Both codewords fail to decode: received messages passed on, counts -1.
    EXPECT_EQ(run.out,
              "msg:\n1 2 6 4 5 6 7 8 9 10 11 15 0 0 0 0 0 0 0 0 0 7\n"
              "cnt:\n-1 -1\n");
}

}  // namespace
