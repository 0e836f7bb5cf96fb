// The C names a block's name gives, over every class of name: each unit
// `corvan emit` writes compiles as strict C99 under GCC and clang, with
// warnings as errors (GCC warns of a bidirectional control left in a
// comment), and for a 32-bit target, where the units and a caller link into
// one static program; no name an object defines begins with an underscore
// (C reserves those at file scope: "_" gave __start, the C runtime's entry
// point on MIPS, and "_dl" _dl_start, which the GNU C library's static
// archive defines) or is a name of the C library, which the test takes
// from the system's own library and headers. A name that was an identifier
// C leaves to the program keeps its prefix.
#include <emit/c_emitter.h>
#include <libyx/shown_text.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_using_units.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

// What a unit defines for the program is "<prefix>_<suffix>" for these
// suffixes and the type "<prefix>_ctx".
const char* const kSuffixes[] = {"start", "initialize", "output", "outputDims", "ctx_size", "bind", "status", "ctx"};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string shell(const std::string& command) {
    return corvantest::program("/bin/sh", {"-c", command}).out;
}

// The names of the C library, as this system has it: what its shared
// objects export (the C library and the maths library, 64- and 32-bit) and
// the macros of the C99, POSIX and GNU headers.
const std::set<std::string>& libraryNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const char* gcc : {"gcc", "gcc -m32"})
            for (const char* library : {"libc.so.6", "libm.so.6"}) {
                const std::string path = shell(std::string(gcc) + " -print-file-name=" + library + " | tr -d '\\n'");
                for (const std::string& line : lines(shell("nm -D --defined-only " + path))) {
                    std::string name = line.substr(line.rfind(' ') + 1);
                    all.insert(name.substr(0, name.find('@')));
                }
            }
        std::string includes;
        for (const char* h : {"assert", "complex", "ctype", "errno", "fenv", "float", "inttypes", "iso646", "limits", "locale",
                              "math", "setjmp", "signal", "stdarg", "stdbool", "stddef", "stdint", "stdio", "stdlib", "string",
                              "tgmath", "time", "wchar", "wctype", "unistd", "fcntl", "pthread", "dirent", "sys/types",
                              "sys/stat", "sys/wait", "sys/socket", "sys/mman", "sys/time", "sys/select", "poll", "sched",
                              "semaphore", "spawn", "termios", "dlfcn", "glob", "regex", "netdb", "argp", "error", "getopt"})
            includes += std::string("#include <") + h + ".h>\\n";
        for (const std::string& line : lines(shell("printf '" + includes + "' | gcc -D_GNU_SOURCE -dM -E - 2>/dev/null"))) {
            const std::string name = line.substr(8, line.find_first_of(" (", 8) - 8);  // "#define NAME..."
            all.insert(name);
        }
        return all;
    }();
    return names;
}

// Why a name an object defines may not be defined by a program, or "".
std::string reservedWhy(const std::string& name) {
    if (name.starts_with("_")) return "begins with an underscore";
    if (libraryNames().count(name)) return "is a name of the C library";
    return "";
}

// One block name of a class, its file and its prefix, as the page says.
struct NameRow {
    const char* what;
    std::string name, file, prefix;
};

const std::string kLong(253, 'a');  // its file, with ".c", is 255 bytes long

const NameRow kNames[] = {
    {"an identifier", "decoder", "decoder.c", "decoder"},
    {"a blank", " ", "_.c", "b__"},
    {"punctuation", "+-", "__.c", "b___"},
    {"punctuation", "-/-", "___.c", "b____"},
    {"a single underscore", "_", "_.c", "b__"},
    {"a leading digit", "1x", "v_1x.c", "v_1x"},
    {"leading digits", "007", "v_007.c", "v_007"},
    {"an underscore and a capital", "_Foo", "_Foo.c", "b__Foo"},
    {"two underscores", "__x", "__x.c", "b___x"},
    {"an underscore and a lowercase letter (the C library's _dl_start)", "_dl", "_dl.c", "b__dl"},
    {"an underscore and a digit", "_1", "_1.c", "b__1"},
    {"a C keyword", "int", "int.c", "int"},
    {"a C keyword", "while", "while.c", "while"},
    {"a C keyword", "_Bool", "_Bool.c", "b__Bool"},
    {"a C library name", "main", "main.c", "main"},
    {"a C library name", "printf", "printf.c", "printf"},
    {"a C library name", "abort", "abort.c", "abort"},
    {"a C library name", "exit", "exit.c", "exit"},
    {"a C library name", "start", "start.c", "start"},
    {"a C library name", "data", "data.c", "data"},
    {"a prefix of the C library's va_start", "va", "va.c", "b_va"},
    {"a prefix of the C library's si_status", "si", "si.c", "b_si"},
    {"a prefix of the C library's argp_err_exit_status", "argp_err_exit", "argp_err_exit.c", "b_argp_err_exit"},
    {"a helper's prefix", "cgdec", "cgdec.c", "b_cgdec"},
    {"a line feed", "a\nb", "a_b.c", "a_b"},
    {"an escape sequence", "\x1b[2J", "__2J.c", "b___2J"},
    {"a right-to-left override", "x\u202e" "abc", "x___abc.c", "x___abc"},
    {"a left-to-right isolate", "\u2066", "___.c", "b____"},
    {"a line separator", "p\u2028q", "p___q.c", "p___q"},
    {"a paragraph separator", "\u2029p", "___p.c", "b____p"},
    {"a letter beyond ASCII", "\xc3\xa4", "__.c", "b___"},
    {"letters beyond ASCII", "\xce\xa9mega", "__mega.c", "b___mega"},
    {"letters beyond ASCII", "d\xc3\xa9", "d__.c", "d__"},
    {"a long name", kLong, kLong + ".c", kLong},
};

// The rows in groups whose files and prefixes differ, one model each.
std::vector<std::vector<const NameRow*>> modelsOfRows() {
    std::vector<std::vector<const NameRow*>> models;
    for (const NameRow& row : kNames) {
        auto fits = [&](const std::vector<const NameRow*>& m) {
            return std::none_of(m.begin(), m.end(), [&](const NameRow* r) { return r->file == row.file || r->prefix == row.prefix; });
        };
        auto it = std::find_if(models.begin(), models.end(), fits);
        if (it == models.end()) it = models.emplace(models.end());
        it->push_back(&row);
    }
    return models;
}

// text as a JSON string's contents.
std::string json(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c == '\x1b') out += "\\u001b";
        else out += c;
    }
    return out;
}

// A model with a block of the rows' names each: the integrator of the
// tests, and where asked the convolutional decoder (its unit holds a static
// library function) for the first row.
std::string modelOf(const std::vector<const NameRow*>& rows, bool decoder) {
    std::string blocks = R"({"name": "bits", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]",
        "frameSize": 28, "frameBased": true}})";
    std::string connections;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n = json(rows[i]->name);
        blocks += R"(, {"name": ")" + n + "\", " +
                  (i == 0 && decoder ? R"("block": "blkconvdecoder", "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]",
                            "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]})"
                          : R"("block": "cgacc", "parameters": ["2", "0", "0"]})");
        blocks += R"(, {"name": "out)" + std::to_string(i) + R"(", "sink": {"print": false}})";
        connections += std::string(i ? ", " : "") + R"({"from": "bits", "to": ")" + n + R"("}, {"from": ")" + n + R"(", "to": "out)" +
                       std::to_string(i) + R"("})";
    }
    return R"({"steps": 1, "blocks": [)" + blocks + R"(], "connections": [)" + connections + "]}";
}

}  // namespace

class BlockNames : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a command in the test's folder; its output when it fails.
    ::testing::AssertionResult runs(const std::string& command) {
        const corvantest::ProgramRun r = corvantest::program("/bin/sh", {"-c", command + " 2>&1"}, dir_.string());
        if (r.exitCode == 0 && r.out.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << "\n" << r.out;
    }

    const fs::path dir_ = fs::temp_directory_path() / ("corvan_block_names_" + std::to_string(::getpid()));
};

TEST_F(BlockNames, EveryClassOfNameGivesCodeThatCompilesAndLinksAndDefinesNoReservedName) {
    ASSERT_NE(shell("gcc -m32 -print-file-name=crt1.o"), "crt1.o\n") << "no 32-bit C library: ./scripts/setup installs gcc-multilib";
    ASSERT_TRUE(libraryNames().count("printf") && libraryNames().count("va_start"));
    const std::string strict = " -std=c99 -pedantic -Wall -Wextra -Werror";
    const auto models = modelsOfRows();
    for (std::size_t m = 0; m < models.size(); ++m) {
        const std::vector<const NameRow*>& rows = models[m];
        const std::string model = "m" + std::to_string(m), out = "out" + std::to_string(m);
        std::ofstream(dir_ / (model + ".json")) << modelOf(rows, m == 0);
        const corvantest::ProgramRun emitted = corvantest::corvan({"emit", model + ".json", out}, dir_.string());
        ASSERT_EQ(emitted.exitCode, 0) << emitted.err;
        EXPECT_EQ(lines(emitted.out).size(), rows.size()) << emitted.out;
        std::vector<emit::EmittedNames> units;
        for (const NameRow* r : rows) {
            const emit::EmittedNames names = emit::emittedNames(r->name);
            EXPECT_EQ(names.file, r->file) << r->what;
            EXPECT_EQ(names.types, std::vector<std::string>{r->prefix + "_ctx"}) << r->what;
            units.push_back(names);
            const std::string source = corvantest::readAll((dir_ / out / r->file).string());
            EXPECT_EQ(source.rfind("/*\n * Code generated for block \"" + yx::shownText(r->name) + "\".\n", 0), 0u) << r->what;
        }
        // Each object, compiled in the folder, is named after its file.
        std::string sources, objects;
        for (const NameRow* r : rows) {
            sources += " " + r->file;
            objects += " " + r->file.substr(0, r->file.size() - 1) + "o";
        }
        EXPECT_TRUE(runs("cd " + out + " && gcc" + strict + " -fsyntax-only" + sources));
        EXPECT_TRUE(runs("cd " + out + " && clang" + strict + " -fsyntax-only" + sources));
        ASSERT_TRUE(runs("cd " + out + " && gcc -m32" + strict + " -c" + sources));

        // Every name each object defines, its own static ones too (not the
        // compiler's own, such as __x86.get_pc_thunk.bx, which are no C
        // names).
        const corvantest::ProgramRun nm = corvantest::program("/bin/sh", {"-c", "nm -A --defined-only -P" + objects}, (dir_ / out).string());
        std::map<std::string, std::vector<std::string>> global;  // object -> its names for the program
        for (const std::string& line : lines(nm.out)) {
            const std::size_t colon = line.find(": ");
            const std::string object = line.substr(0, colon), name = line.substr(colon + 2, line.find(' ', colon + 2) - colon - 2);
            const char type = line.at(colon + 2 + name.size() + 1);
            if (name.find('.') != std::string::npos) continue;
            EXPECT_EQ(reservedWhy(name), "") << object << ": " << name;
            if (type >= 'A' && type <= 'Z') global[object].push_back(name);
        }
        for (const NameRow* r : rows) {
            std::vector<std::string> expected;
            for (const char* suffix : kSuffixes)
                if (std::string(suffix) != "ctx") expected.push_back(r->prefix + "_" + suffix);
            std::vector<std::string>& defined = global[r->file.substr(0, r->file.size() - 1) + "o"];
            std::sort(defined.begin(), defined.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(defined, expected) << r->what;
        }
        std::ofstream(dir_ / (out + "/main.c")) << emittest::programUsing(units);
        EXPECT_TRUE(runs("cd " + out + " && gcc -m32 -static" + strict + " -o program main.c" + objects + " -lm"));
    }
}

// Every name of the C library that has the form of a name a unit defines
// (a prefix, an underscore and a suffix), and seeded random names over the
// classes: no unit defines a name that begins with an underscore or is the
// C library's, and a name that is an identifier C leaves to the program
// keeps it as its prefix.
TEST(BlockNameRule, NoNameOfTheCLibraryOrThatCReservesIsGivenAndOtherIdentifiersStand) {
    ASSERT_TRUE(libraryNames().count("printf") && libraryNames().count("va_start"));
    std::vector<std::string> names;
    for (const std::string& l : libraryNames())
        for (const char* suffix : kSuffixes)
            if (l.size() > std::string(suffix).size() + 1 && l.ends_with(std::string("_") + suffix))
                names.push_back(l.substr(0, l.size() - std::string(suffix).size() - 1));
    EXPECT_GE(names.size(), 3u);  // va_start, si_status, argp_err_exit_status at least
    std::mt19937 random(157);
    const std::vector<std::string> pieces = {"_", "__", "a", "Z", "x1", "9", "cg", "nf", "va", "main", "int", "*", " ", "-", "\n",
                                             "\x1b", "\u202e", "\u2066", "\u2028", "\xc3\xa4", "\xce\xa9", "\xf0\x9f\x98\x80", "\xff"};
    for (int k = 0; k < 3000; ++k) {
        std::string name;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) name += pieces[random() % pieces.size()];
        names.push_back(name);
    }
    for (const std::string& name : names) {
        const emit::EmittedNames e = emit::emittedNames(name);
        for (const auto* list : {&e.functions, &e.types})
            for (const std::string& defined : *list) EXPECT_EQ(reservedWhy(defined), "") << yx::shownText(name) << ": " << defined;
        const std::string prefix = e.types.at(0).substr(0, e.types[0].size() - 4);
        const bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                                std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        const bool leftToTheProgram = identifier && !name.starts_with("_") && !name.starts_with("cg") && !name.starts_with("nf") &&
                                      !name.starts_with("CG") && !name.starts_with("NF") &&
                                      std::none_of(std::begin(kSuffixes), std::end(kSuffixes),
                                                   [&](const char* s) { return libraryNames().count(name + "_" + s) != 0; });
        if (leftToTheProgram) {
            EXPECT_EQ(prefix, name);
        }
    }
}
