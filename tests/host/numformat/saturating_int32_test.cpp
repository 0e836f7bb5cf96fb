// The one float-to-int32 conversion: toward zero, NaN to 0, clamped; the
// same text compiled as C99 (as generated code carries it) agrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

#include "numformat/KernelSource.h"
#include "numformat/QuantizeKernel.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    double in;
    std::int32_t out;
};

// The values sit on both sides of each limit. 2147483647.9 still truncates to kMax and
// -2147483648.9 to kMin, while 2147483648.0 and -2147483649.0 are out of range even after
// truncation and must be clamped.
const Case kCases[] = {
    {0.0, 0},           {-0.0, 0},           {2.9, 2},           {-2.9, -2},           {0.5, 0},
    {-0.999, 0},        {4.9e-324, 0},       {2147483646.5, 2147483646},              {2147483647.0, kMax},
    {2147483647.9, kMax}, {2147483648.0, kMax}, {1e300, kMax},   {kInf, kMax},         {-2147483647.5, -2147483647},
    {-2147483648.0, kMin}, {-2147483648.9, kMin}, {-2147483649.0, kMin}, {-1e300, kMin}, {-kInf, kMin},
    {std::nan(""), 0},  {-std::nan(""), 0},
};

TEST(SaturatingToInt32, TowardZeroNanToZeroClamped)
{
    for (const Case& c : kCases) EXPECT_EQ(nfSaturatingToInt32(c.in), c.out) << c.in;
    EXPECT_EQ(nfSaturatingToInt32(static_cast<double>(3e9f)), kMax);  // single values widen exactly
}

TEST(SaturatingToInt32, TheKernelTextAgreesAsC99)
{
    std::ostringstream values, expect;
    for (const Case& c : kCases) {
        // NaN and infinity have no hexfloat literal, so they go in as the math.h macros. Every
        // other value is written in hexfloat, which loses no bits, so the C program tests the same
        // doubles; -0.0 keeps its sign.
        values << (std::isnan(c.in) ? std::string(std::signbit(c.in) ? "-NAN" : "NAN")
                   : std::isinf(c.in) ? std::string(c.in > 0 ? "INFINITY" : "-INFINITY")
                                      : (std::ostringstream() << std::hexfloat << c.in).str())
               << ",\n";
        expect << c.out << "\n";
    }
    // The process id keeps test processes that run at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nfsat_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the stream, so the whole source is on disk before the compiler
        // reads it.
        std::ofstream c(dir / "k.c");
        c << "#include <math.h>\n#include <stdio.h>\n" << numformat::quantizeKernelSource()
          << "\nstatic const double values[] = {\n" << values.str()
          << "};\nint main(void) {\n  unsigned i;\n  for (i = 0; i < sizeof values / sizeof values[0]; ++i)"
             " printf(\"%ld\\n\", (long)nfSaturatingToInt32(values[i]));\n  return 0;\n}\n";
    }
    // The sanitizer makes a cast of an out-of-range double end the program with a nonzero status.
    // Through the && chain, that status, like a compiler warning, fails the assertion below. A
    // kernel that cast first and clamped afterwards would therefore fail even if its output
    // matched.
    const std::string cmd = "cc -std=gnu99 -O2 -Wall -Wextra -Werror -fsanitize=float-cast-overflow "
                            "-fno-sanitize-recover=all -o " + (dir / "k").string() + " " + (dir / "k.c").string() +
                            " && " + (dir / "k").string() + " > " + (dir / "out.txt").string();
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    std::ifstream out(dir / "out.txt");
    std::stringstream got;
    got << out.rdbuf();
    // Both texts hold one line per case in table order, so the first differing line gives the
    // index in kCases.
    EXPECT_EQ(expect.str(), got.str());
    std::filesystem::remove_all(dir);
}

}  // namespace
