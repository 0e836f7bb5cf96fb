// corvan emit MODEL FOLDER writes one compilable C file per generating block.
#include <emit/parity.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(CliEmit, WritesTheGeneratedCodeOfEachBlock)
{
    const fs::path dir = fs::temp_directory_path() / ("corvan_cli_emit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd = std::string(CORVAN_EXE) + " emit " + MODELS_DIR + "/acc.json " + dir.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(dir / "acc.c");
    ASSERT_TRUE(f.good());
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string c = ss.str();
    EXPECT_NE(c.find("void acc_output(acc_ctx* ctx, const int* taskHits)"), std::string::npos);
    EXPECT_NE(c.find("/* tests/host/emit/cgacc:"), std::string::npos);
    EXPECT_NO_THROW(emit::CompiledBlock(c, "acc"));
    fs::remove_all(dir);
}

TEST(CliEmit, RefusesAMissingModel)
{
    const std::string cmd = std::string(CORVAN_EXE) + " emit > /dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
