// Names with control characters, as `corvan` shows them: a block, sink,
// model, variable, path, token or command-line operand that holds a control
// character, a bidirectional control, a line or paragraph separator (or a
// backslash) is shown with it escaped, in one form, in the messages,
// warnings and summary line, in the printed section and in the generated C;
// so no name ends a line (forging a message or a sink's section), reaches
// the terminal as a control sequence or reorders what it shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;
using corvantest::corvan;

namespace {

// The characters, and each one's shown form.
struct ControlCharacter {
    const char* name;
    std::string text;
    std::string shown;
};

const ControlCharacter kCharacters[] = {
    {"line feed", "\n", "\\n"},
    {"carriage return", "\r", "\\r"},
    {"tab", "\t", "\\t"},
    {"escape", "\x1b", "\\u001b"},
    {"backspace", "\b", "\\b"},
    {"delete", "\x7f", "\\u007f"},
    {"start of heading", "\x01", "\\u0001"},
    {"C1 control sequence introducer", "\xc2\x9b", "\\u009b"},
    {"backslash", "\\", "\\\\"},
    {"line separator", "\u2028", "\\u2028"},
    {"paragraph separator", "\u2029", "\\u2029"},
    {"left-to-right embedding", "\u202a", "\\u202a"},
    {"right-to-left embedding", "\u202b", "\\u202b"},
    {"pop directional formatting", "\u202c", "\\u202c"},
    {"left-to-right override", "\u202d", "\\u202d"},
    {"right-to-left override", "\u202e", "\\u202e"},
    {"left-to-right isolate", "\u2066", "\\u2066"},
    {"right-to-left isolate", "\u2067", "\\u2067"},
    {"first strong isolate", "\u2068", "\\u2068"},
    {"pop directional isolate", "\u2069", "\\u2069"},
};

// text as a JSON string's contents.
std::string json(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

// Whether text holds no control character but the line feeds that end its
// lines: no C0 control, DEL or C1 control (U+0080 to U+009F in UTF-8), no
// bidirectional control and no line or paragraph separator (U+2028 to
// U+202E, U+2066 to U+2069: E2 80 A8-AE, E2 81 A6-A9 in UTF-8).
bool onlyLineEndsAreControls(const std::string& text) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = byte(i);
        if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
        if (c == 0xc2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9f) return false;
        if (c == 0xe2 && ((byte(i + 1) == 0x80 && byte(i + 2) >= 0xa8 && byte(i + 2) <= 0xae) ||
                          (byte(i + 1) == 0x81 && byte(i + 2) >= 0xa6 && byte(i + 2) <= 0xa9)))
            return false;
    }
    return true;
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

class CorvanShownNames : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::trunc | std::ios::binary) << text;
        return name;
    }
    corvantest::ProgramRun run(const std::vector<std::string>& args) { return corvan(args, dir_.string()); }

    const fs::path dir_ = fs::temp_directory_path() / ("corvan_shown_" + std::to_string(::getpid()));
};

// Each character of the table in a name of its own where one run can show
// many (sinks, warnings, emitted files); all of them in one name elsewhere.
TEST_F(CorvanShownNames, EveryControlCharacterIsShownEscapedInOneForm) {
    std::string all = "a", allShown = "a";
    for (const ControlCharacter& c : kCharacters) {
        all += c.text + "b";
        allShown += c.shown + "b";
    }
    const std::string j = json(all);

    // The printed section names each sink; a warning names a block and its
    // port; the summary line names the model.
    std::string blocks = R"({"name": "src", "source": {"values": "[1 2]", "frameSize": 2}})", connections, printed,
                warnings;
    for (std::size_t i = 0; i < std::size(kCharacters); ++i) {
        const ControlCharacter& c = kCharacters[i];
        const std::string n = std::to_string(i) + "a" + json(c.text) + "b", shown = std::to_string(i) + "a" + c.shown + "b";
        blocks += R"(, {"name": "out)" + n + R"(", "sink": {"print": true}}, {"name": "k)" + n +
                  R"(", "constant": {"value": "3"}})";
        connections += std::string(i ? ", " : "") + R"({"from": "src", "to": "out)" + n + R"("})";
        printed += "out" + shown + ":\n1 2\n";
        warnings += "Warning in block 'k" + shown + "': host:system:outputUnread: Block 'k" + shown + "', output 0 (\"k" +
                    shown + ":0\"): nothing reads this output (connect it to a sink to see it).\n";
    }
    write("m.json", R"({"name": "m)" + j + R"(", "steps": 1, "blocks": [)" + blocks + R"(], "connections": [)" +
                        connections + "]}");
    const auto run1 = run({"run", "m.json"});
    EXPECT_EQ(run1.exitCode, 0) << run1.err;
    EXPECT_EQ(run1.out, printed);
    EXPECT_EQ(run1.err.substr(0, warnings.size()), warnings);
    EXPECT_EQ(run1.err.rfind("corvan run: m" + allShown + ": 1 step, ", warnings.size()), warnings.size()) << run1.err;
    EXPECT_EQ(lines(run1.err), std::size(kCharacters) + 1) << run1.err;
    EXPECT_TRUE(onlyLineEndsAreControls(run1.out + run1.err));

    // An error names the block and the path of its file.
    write("m.json", R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "3"}},
        {"name": "w)" + j + R"(", "sink": {"file": "none)" + j + R"(/x.txt"}}],
        "connections": [{"from": "k", "to": "w)" + j + R"("}]})");
    const auto failed = run({"run", "--quiet", "m.json"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "Error in block 'w" + allShown + "' (run start)\n  identifier: host:system:sinkWriteFailed\n"
                          "  message: Sink 'w" + allShown + "' cannot write its file 'none" + allShown +
                          "/x.txt': No such file or directory.\n");

    // Model-file errors name a variable, a block, a token of a sample file.
    write("m.json", R"({"steps": 1, "variables": {"v)" + j + R"(": "1"}, "blocks": [{"name": "s", "sink": {}}]})");
    const auto variable = run({"run", "m.json"});
    EXPECT_EQ(variable.exitCode, 2);
    EXPECT_EQ(variable.err, "corvan run: m.json: field 'variables.v" + allShown + "': 'v" + allShown +
                                "' is not a variable name (letters, digits and '_')\n");
    write("m.json", R"({"steps": 1, "blocks": [{"name": "s)" + j + R"(", "sink": {"keys": 1}}]})");
    const auto key = run({"run", "m.json"});
    EXPECT_EQ(key.err, "corvan run: m.json: block 's" + allShown + "': unknown key 'keys' in 'sink' (did you mean 'keep'?)\n");
    std::string token, tokenShown;  // the characters that are not blanks between numbers
    for (const ControlCharacter& c : kCharacters)
        if (c.text.find_first_of(" \t\n\r\f\v") == std::string::npos) {
            token += c.text + "2";
            tokenShown += c.shown + "2";
        }
    write("s.txt", "1\n2" + token + "\n");
    write("m.json", R"({"steps": 1, "blocks": [{"name": "src", "source": {"file": "s.txt"}}, {"name": "s", "sink": {}}],
        "connections": [{"from": "src", "to": "s"}]})");
    const auto sample = run({"run", "m.json"});
    EXPECT_EQ(sample.exitCode, 2);
    EXPECT_EQ(sample.err, "corvan run: m.json: block 'src', field 'source.file': s.txt: line 2: '2" + tokenShown +
                              "' is not a number\n");

    // The token the JSON reader read last, in a model file cut short: the
    // reader stops at the first C0 control (DEL, a C1 control and "\b"
    // stand in a JSON string).
    write("m.json", "{\"name\": \"a\x7f\xc2\x9b\\b\x1b[2J");
    const auto cut = run({"run", "m.json"});
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_NE(cut.err.find("; last read: '\"a\\u007f\\u009b\\\\b\\u001b'"), std::string::npos) << cut.err;
    EXPECT_TRUE(onlyLineEndsAreControls(cut.err)) << cut.err;

    // Operands of the command line.
    EXPECT_EQ(run({"run", "m" + all + ".json"}).err, "corvan run: m" + allShown + ".json: no such file\n");
    const auto function = run({"call", "fn" + all});
    EXPECT_EQ(function.err.rfind("corvan call: 'fn" + allShown + "' is not a function name\n", 0), 0u) << function.err;
    const auto subcommand = run({"r" + all});
    EXPECT_EQ(subcommand.err.rfind("corvan: unknown subcommand 'r" + allShown + "'\n", 0), 0u) << subcommand.err;

    // The generated C names each block in its header comment.
    const std::string decoder = R"(", "block": "blkconvdecoder", "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]",
        "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]})";
    blocks = R"({"name": "bits", "source": {"values": "[1 1 0 1 0 0 1 0 1 1 1 0 0 1]", "frameSize": 14, "frameBased": true}})";
    connections.clear();
    for (std::size_t i = 0; i < std::size(kCharacters); ++i) {
        const std::string n = "dec" + std::to_string(i) + "a" + json(kCharacters[i].text) + "b";
        blocks += R"(, {"name": ")" + n + decoder + R"(, {"name": "d)" + n + R"(", "sink": {"print": false}})";
        connections += std::string(i ? ", " : "") + R"({"from": "bits", "to": ")" + n + R"("}, {"from": ")" + n +
                       R"(", "to": "d)" + n + R"("})";
    }
    write("m.json", R"({"steps": 1, "blocks": [)" + blocks + R"(], "connections": [)" + connections + "]}");
    const auto emitted = run({"emit", "m.json", "out"});
    ASSERT_EQ(emitted.exitCode, 0) << emitted.err;
    EXPECT_EQ(lines(emitted.out), std::size(kCharacters)) << emitted.out;
    for (std::size_t i = 0; i < std::size(kCharacters); ++i) {
        std::string file = "dec" + std::to_string(i) + "a" + kCharacters[i].text + "b";  // each other byte a '_'
        for (char& ch : file)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        file = "out/" + file + ".c";
        EXPECT_NE(emitted.out.find(file + "\n"), std::string::npos) << emitted.out;
        const std::string source = corvantest::readAll((dir_ / file).string());
        EXPECT_EQ(source.rfind("/*\n * Code generated for block \"dec" + std::to_string(i) + "a" + kCharacters[i].shown +
                                   "b\".\n",
                               0),
                  0u)
            << source.substr(0, 80);
        EXPECT_TRUE(onlyLineEndsAreControls(source)) << kCharacters[i].name;
    }
}
