// The pages under docs/ show complete models (```json fences) and example
// calls (```sh fences of `corvan ...` lines), each optionally followed by an
// ```output fence with what it prints. Every one of them is run here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>
#include <utility>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

struct Fence {
    std::string info;
    std::string text;
    int line = 0;  // of the opening fence, from 1
};

std::vector<Fence> fences(const fs::path& page) {
    std::ifstream in(page);
    std::vector<Fence> out;
    std::string line;
    int number = 0;
    Fence* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
            } else {
                out.push_back({line.substr(3), "", number});
                open = &out.back();
            }
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return out;
}

// Splits a command line as a shell does for plain words and quoted strings.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string current;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ') {
            if (inWord) out.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(current);
    return out;
}

std::vector<fs::path> pages() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(DOCS_DIR))
        if (e.path().extension() == ".md") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class DocsExamples : public ::testing::Test {
protected:
    // Models are run from a copy of the docs tree beside a link to examples/,
    // so a path written relative to the page works as it would in the tree.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_docs_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "docs");
        fs::create_directory_symlink(EXAMPLES_DIR, root_ / "examples");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(DocsExamples, EveryModelAndCallRunsAndPrintsWhatThePageShows) {
    int pagesSeen = 0;
    for (const fs::path& page : pages()) {
        ++pagesSeen;
        const fs::path rel = fs::relative(page, DOCS_DIR);
        const fs::path dir = root_ / "docs" / rel.parent_path();
        fs::create_directories(dir);
        const std::vector<Fence> fs_ = fences(page);
        int examples = 0;
        for (std::size_t i = 0; i < fs_.size(); ++i) {
            const Fence& f = fs_[i];
            const std::string where = rel.string() + ":" + std::to_string(f.line);
            const std::string expected = i + 1 < fs_.size() && fs_[i + 1].info == "output" ? fs_[i + 1].text : "";
            const bool hasExpected = i + 1 < fs_.size() && fs_[i + 1].info == "output";
            std::string printed;
            if (f.info == "json") {
                const fs::path model = dir / (rel.stem().string() + "_" + std::to_string(f.line) + ".json");
                std::ofstream(model) << f.text;
                const auto r = corvantest::corvan({"run", "--quiet", model.string()}, dir.string());
                EXPECT_EQ(r.exitCode, 0) << where << "\n" << r.err;
                EXPECT_TRUE(r.err.empty()) << where << "\n" << r.err;
                printed = r.out;
            } else if (f.info == "sh") {
                std::istringstream lines(f.text);
                std::string line;
                while (std::getline(lines, line)) {
                    std::vector<std::string> args = words(line);
                    if (args.empty() || args[0] != "corvan") continue;
                    args.erase(args.begin());
                    const auto r = corvantest::corvan(args, dir.string());
                    EXPECT_EQ(r.exitCode, 0) << where << ": " << line << "\n" << r.err;
                    printed += r.out;
                }
            } else {
                continue;
            }
            ++examples;
            if (hasExpected) {
                EXPECT_EQ(printed, expected) << where;
            }
        }
        // A reference page should show a complete model or call; a page of a
        // block still being built may not have one yet: noted, not failed.
        if ((rel.parent_path() == "blocks" || rel.parent_path() == "functions") && examples == 0)
            std::cerr << "note: " << rel << " has no complete model or example call\n";
    }
    EXPECT_GE(pagesSeen, 8);
}

// The names of a sentence's list "A, B and C" (up to the first ';' or " (").
std::set<std::string> listAfter(const std::string& text, const std::string& lead) {
    const auto at = text.find(lead);
    if (at == std::string::npos) return {};
    std::string list = text.substr(at + lead.size());
    list = list.substr(0, std::min(list.find(';'), list.find(" (")));
    std::set<std::string> out;
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t to = std::min(list.find(", ", from), list.find(" and ", from));
        out.insert(list.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) break;
        from = to + (list.compare(to, 2, ", ") == 0 ? 2 : 5);
    }
    return out;
}

// The README names the modulators and demodulators that the block pages'
// titles ("# blkdifftx — M-DPSK modulator") say there are.
TEST(DocsReadme, NamesEveryModulatorAndDemodulator) {
    std::set<std::string> modulators, demodulators;
    for (const auto& e : fs::directory_iterator(fs::path(DOCS_DIR) / "blocks")) {
        std::ifstream in(e.path());
        std::string title;
        std::getline(in, title);
        const auto dash = title.find(" — ");
        if (dash == std::string::npos) continue;
        const std::string what = title.substr(dash + std::string(" — ").size());
        for (auto [suffix, into] : {std::pair{std::string(" demodulator"), &demodulators}, {std::string(" modulator"), &modulators}})
            if (what.size() > suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0) {
                into->insert(what.substr(0, what.size() - suffix.size()));
                break;
            }
    }
    std::ifstream in(fs::path(DOCS_DIR) / ".." / "README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    EXPECT_EQ(listAfter(readme, "The modulators are "), modulators);
    EXPECT_EQ(listAfter(readme, "the demodulators are "), demodulators);
    EXPECT_EQ(modulators.size(), 4u);
    EXPECT_EQ(demodulators.size(), 6u);
}

// generated-code.md's list of the differences the block pages name links
// every page that says its generated code differs from the simulation in
// value: agreeing only within a tolerance, or differing in the last bits.
TEST(DocsGeneratedCode, ListsEveryPageThatNamesADifferenceInValue) {
    std::ifstream in(fs::path(DOCS_DIR) / "generated-code.md");
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(page.begin(), page.end(), '\n', ' ');
    const auto begin = page.find("- the differences the block pages name");
    ASSERT_NE(begin, std::string::npos);
    const std::string item = page.substr(begin, page.find(" - ", begin + 2) - begin);
    std::set<std::string> naming;
    for (const auto& e : fs::directory_iterator(fs::path(DOCS_DIR) / "blocks")) {
        std::ifstream blockPage(e.path());
        std::string text((std::istreambuf_iterator<char>(blockPage)), std::istreambuf_iterator<char>());
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.find("agree within") != std::string::npos || text.find("differ in the last bit") != std::string::npos)
            naming.insert(e.path().stem().string());
    }
    EXPECT_GE(naming.size(), 2u);  // the filter and the EVM/MER measurement
    for (const std::string& block : naming)
        EXPECT_NE(item.find("(blocks/" + block + ".md)"), std::string::npos)
            << block << "'s page names a difference that generated-code.md does not list";
}

// A block page states what follows from the program: how time and memory
// grow, and sizes counted from the buffers, not a time or a peak measured on
// some machine ("take 10 to 15 s", "some 4 GB"), which another machine or
// build does not give.
TEST(DocsBlockPages, StateNoTimesOrPeaksMeasuredOnSomeMachine) {
    const std::regex measured(
        "(takes?|about|some) [0-9.]+( to [0-9.]+)? ?(s|ms|seconds|minutes|GB|MB|GiB|MiB)\\b|"
        "[0-9.]+ ?(GB|MB) at the peak");
    int pages = 0;
    for (const auto& e : fs::directory_iterator(fs::path(DOCS_DIR) / "blocks")) {
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::replace(text.begin(), text.end(), '\n', ' ');
        ++pages;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), measured); m != std::sregex_iterator(); ++m)
            ADD_FAILURE() << e.path().filename().string() << ": \"" << m->str() << "\"";
    }
    EXPECT_GT(pages, 0);
}

}  // namespace
