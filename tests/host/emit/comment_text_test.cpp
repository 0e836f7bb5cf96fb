// The generated C's comments show the model's texts (the block's name, its
// dialog values, a generator's comments and paths) as names are shown
// everywhere: no control character, no bidirectional control (which GCC
// warns of), every backslash an escape; and "*/"
// written "*\/", "/*" written "/\*". So a name that holds "*/", "/*", a
// line feed or a trailing backslash neither ends a comment, nor opens one,
// nor splices a line, and the unit compiles warning-free as strict C99.
#include "fixture_bench.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using fixture::Bench;
using fixture::Gen;

TEST(EmitComments, ModelTextsNeitherEndNorOpenNorSpliceAComment)
{
    const std::string name = "blk */ int forged; /* \n\x1b[2J\x7f\xc2\x9b?\?/\u202e\\";
    Bench b(name, {{0, 1}}, {{0, 1}});
    b.setDialog({"'a */ b /* c\nd\u2066\\'", "7", "'\\'"});
    const std::string path = "gen/*path*/\tx\\";
    b.generate([&](Gen& g) {
        g.append("a generator's comment */ with /* marks\\", path.c_str(), 3);
        g.append(g.getOutputIdxRef(0)[0] = g.getInputIdxRef(0)[0], path.c_str(), 4);
    });
    const std::string& c = b.c();
    EXPECT_EQ(c.rfind("/*\n * Code generated for block \"blk *\\/ int forged; /\\* \\n\\u001b[2J\\u007f\\u009b?\?/\\u202e\\\\\".\n", 0),
              0u)
        << c.substr(0, 120);
    EXPECT_NE(c.find(" *   0: 'a *\\/ b /\\* c\\nd\\u2066\\\\'\n *   1: 7\n *   2: '\\\\'\n"), std::string::npos) << c.substr(0, 400);
    EXPECT_NE(c.find("/* a generator's comment *\\/ with /\\* marks\\\\ */ /* gen/\\*path*\\/\\tx\\\\:3 */"), std::string::npos) << c;
    EXPECT_NE(c.find("/* gen/\\*path*\\/\\tx\\\\:4 */"), std::string::npos) << c;
    std::istringstream lines(c);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(!line.empty() && line.back() == '\\') << line;  // no line continues on the next
        for (const char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << line;
    }
    b.compile();  // strict C99, GCC and clang, warnings as errors: no forged declaration, no comment in a comment
    b.in<double>(0)[0] = 2.5;
    b.step();
    EXPECT_EQ(b.out<double>(0)[0], 2.5);
}
