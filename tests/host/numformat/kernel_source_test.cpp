// The kernel text that generated code carries, compiled as C by the system
// compiler, quantises as the library does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "numformat/KernelSource.h"
#include "numformat/Quantize.h"
#include "numformat/Storage.h"

namespace {

// The library's results and the output of the compiled C program are written in the same form, one
// line of stored value and event bits for each case, and then compared as whole texts.
TEST(KernelSource, CompilesAsCAndAgreesWithTheLibrary)
{
    // Cases: mant, mantFrac, signed, wl, fl, rnd, ovf.
    std::mt19937_64 gen(4);
    std::ostringstream cases;
    std::ostringstream expect;
    for (int i = 0; i < 400; ++i) {
        // The shift by 0 to 59 places spreads the magnitudes from full 64-bit values down to a few
        // bits and keeps the sign.
        const long long mant = static_cast<long long>(gen()) >> (gen() % 60);
        const int mantFrac = static_cast<int>(gen() % 80) - 20;
        // Word lengths run from 1 to 64, so a stored value fits the 64 bits that are printed;
        // fraction lengths run from -10 to 29.
        const numformat::FixptFormat f{(gen() & 1) != 0, 1 + static_cast<int>(gen() % 64),
                                       static_cast<int>(gen() % 40) - 10};
        const int rnd = static_cast<int>(gen() % 7), ovf = static_cast<int>(gen() % 2);
        cases << "{" << mant << "LL," << mantFrac << "," << f.isSigned << "," << f.wordLength << "," << f.fracLength
              << "," << rnd << "," << ovf << "},\n";
        const numformat::Quantized q = numformat::quantize(numformat::BigInt(mant), mantFrac, f,
                                                           static_cast<fxpModeRounding_tag>(rnd),
                                                           static_cast<fxpModeOverflow_tag>(ovf));
        // Both sides print the low 64 bits as a signed number. An unsigned stored value of 2^64 -
        // 1 therefore shows as -1 here and in the C program alike.
        expect << static_cast<long long>(static_cast<std::int64_t>(numformat::fromBigInt(q.stored, f))) << " "
               << q.events() << "\n";
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("nfkernel_" + std::to_string(static_cast<unsigned long>(gen())));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the file, so that its contents are written out before the
        // compiler reads it.
        std::ofstream c(dir / "k.c");
        // The program is the kernel text, the table of cases and a main that prints each result.
        // The kernel text has to come before main, which calls it, and e starts at 0 for each
        // case.
        c << "#include <stdio.h>\n" << numformat::quantizeKernelSource()
          << "\nstatic const struct { long long m; int mf, s, wl, fl, r, o; } cases[] = {\n" << cases.str()
          << "};\nint main(void) {\n  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i) {\n"
             "    unsigned e = 0;\n    nf_i128 v = nfQuantizeI128(cases[i].m, cases[i].mf, cases[i].s, cases[i].wl,"
             " cases[i].fl, cases[i].r, cases[i].o, &e);\n    printf(\"%lld %u\\n\", (long long)v, e);\n  }\n"
             "  return 0;\n}\n";
    }
    // With -Werror any warning in the kernel text fails the test. The && runs the program only
    // after a successful compilation, so one exit status covers both steps.
    const std::string cmd = "cc -std=c11 -O2 -Wall -Wextra -Werror -o " + (dir / "k").string() + " " +
                            (dir / "k.c").string() + " && " + (dir / "k").string() + " > " +
                            (dir / "out.txt").string();
    // A failure leaves the test here, before the directory is removed, so k.c stays for
    // inspection.
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    std::ifstream out(dir / "out.txt");
    std::stringstream got;
    got << out.rdbuf();
    EXPECT_EQ(expect.str(), got.str());
    std::filesystem::remove_all(dir);
}

TEST(KernelSource, ContainerCTypes)
{
    // The container is the next size up from the word length: 5 bits take 8, 17 take 32 and 65
    // take 128. EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ("int8_t", numformat::containerCType(5, true));
    EXPECT_STREQ("uint16_t", numformat::containerCType(16, false));
    EXPECT_STREQ("int32_t", numformat::containerCType(17, true));
    EXPECT_STREQ("uint64_t", numformat::containerCType(64, false));
    EXPECT_STREQ("__int128", numformat::containerCType(65, true));
    EXPECT_STREQ("unsigned __int128", numformat::containerCType(128, false));
    // A word length of 0 has no container; callers get a null pointer and must test for it.
    EXPECT_EQ(nullptr, numformat::containerCType(0, true));
}

}  // namespace
