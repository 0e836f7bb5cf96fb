// corvan emit on the example model holding a section filter writes C that
// compiles without warnings (-Wall -Wextra -Werror).
#include <emit/parity.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(SosEmitExample, TheEmittedFilterCompilesClean) {
    const fs::path dir = fs::temp_directory_path() / ("corvan_sos_emit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd =
        std::string(CORVAN_EXE) + " emit " + EXAMPLES_DIR + "/filter_sections.json " + dir.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(dir / "filt.c");
    ASSERT_TRUE(f.good());
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string c = ss.str();
    EXPECT_NE(c.find("diffeqcore_sos_cg"), std::string::npos);
    EXPECT_NO_THROW(emit::CompiledBlock(c, "filt"));
    fs::remove_all(dir);
}
