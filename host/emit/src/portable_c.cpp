/*
 * Checks that a generated unit passes the syntax check of several compilers and targets, and
 * returns their complaints as text, empty when there are none. compileErrors first looks for an
 * earlier clean result in the cache; otherwise it runs the compiler in a temporary folder and
 * stores a marker if the result is clean.
 */
#include <emit/portable_c.h>

#include "compile_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace emit {

namespace {

// What a freestanding target's maths library would declare.
const char* kMathStandIn = R"(#ifndef CORVAN_MATH_STAND_IN_H
#define CORVAN_MATH_STAND_IN_H
#define NAN (__builtin_nanf(""))
#define INFINITY (__builtin_inff())
double sin(double); double cos(double); double tanh(double); double exp(double); double log(double);
double log10(double); double sqrt(double); double ceil(double); double floor(double); double fabs(double);
float fabsf(float); double pow(double, double); double fmod(double, double); double atan2(double, double);
double trunc(double); double ldexp(double, int); float ldexpf(float, int);
#endif
)";

std::string command(CTarget t, const std::string& dir)
{
    switch (t) {
    case CTarget::GccC99Pedantic: return "gcc -std=c99 -Wall -Wextra -pedantic -Werror -fsyntax-only";
    case CTarget::ClangC99: return "clang -std=c99 -Wall -Wextra -Werror -fsyntax-only";
    case CTarget::ClangArmFreestanding:
        return "clang --target=armv7a-none-eabi -ffreestanding -std=c99 -Wall -Wextra -Werror -fsyntax-only -isystem " + dir + "/standin";
    case CTarget::GccI386Freestanding:
        return "gcc -m32 -ffreestanding -std=c99 -Wall -Wextra -pedantic -Werror -fsyntax-only -isystem " + dir + "/standin";
    }
    return "";
}

}  // namespace

std::string compileErrors(const std::string& cSource, CTarget target)
{
    namespace fs = std::filesystem;
    // A text once found clean for a target stays clean: the check is kept
    // under the command with a placeholder for the per-call folder.
    const std::string key = command(target, "<folder>");
    // Only clean results are kept, so a text that fails is compiled again at each call and its
    // messages are fresh.
    if (compile_cache::find(key, cSource, "clean")) return "";
    char tmpl[] = "/tmp/corvan_portable_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot create a temporary folder");
    const std::string dir = tmpl;
    fs::create_directories(dir + "/standin");
    std::ofstream(dir + "/standin/math.h") << kMathStandIn;
    std::ofstream(dir + "/unit.c") << cSource;
    const std::string cmd = command(target, dir);
    const int rc = std::system((cmd + " " + dir + "/unit.c > " + dir + "/log 2>&1").c_str());
    std::stringstream log;
    log << std::ifstream(dir + "/log").rdbuf();
    // Any output counts as a complaint, even when the compiler exits with 0.
    const bool clean = rc == 0 && log.str().empty();
    if (clean) {
        // The marker is an empty file whose presence is the whole result. It is stored before the
        // folder it lies in is removed.
        std::ofstream(dir + "/clean").flush();
        compile_cache::store(key, cSource, "clean", dir + "/clean");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (clean) return "";
    return cmd + ":\n" + log.str() + (rc == 0 ? "" : "(failed)\n");
}

// Runs all four targets even after one fails, so a single call reports the complaints of each.
std::string portabilityErrors(const std::string& cSource)
{
    std::string all;
    for (CTarget t : {CTarget::GccC99Pedantic, CTarget::ClangC99, CTarget::ClangArmFreestanding, CTarget::GccI386Freestanding}) all += compileErrors(cSource, t);
    return all;
}

}  // namespace emit
