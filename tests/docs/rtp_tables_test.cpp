// Every run-time parameter the generated C of a page's block takes stands in
// the page's one "Run-time parameters" table: for each complete model of a
// block page, `corvan emit` writes the block's file, and each
// "run-time parameter" line of its header's slot list (counted from 0 in
// that order) has a row with the same Index, Name and Type.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "page_fences.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

struct RtpTableRow {
    std::string index, name;
    std::vector<std::string> types;  // the backticked words of the Type cell; none: a rule in words
};

struct HeaderRtp {
    int index = 0;
    std::string name, type;
    long length = 0;
};

std::string rtpTrimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    const std::size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> out;
    for (std::size_t at = cell.find('`'); at != std::string::npos;) {
        const std::size_t end = cell.find('`', at + 1);
        if (end == std::string::npos) break;
        out.push_back(cell.substr(at + 1, end - at - 1));
        at = cell.find('`', end + 1);
    }
    return out;
}

// The rows of the table under "## Run-time parameters"; `sections` counts
// the headings of that name.
std::vector<RtpTableRow> rtpTable(const std::string& page, int& sections) {
    std::istringstream in(page);
    std::string line;
    std::vector<RtpTableRow> rows;
    sections = 0;
    bool inSection = false, inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Run-time parameters";
            sections += inSection;
            inTable = false;
            continue;
        }
        if (!inSection || line.rfind("|", 0) != 0) {
            if (inTable) inSection = false;  // one table per section
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream cellsIn(line.substr(1));
        for (std::string cell; cells.size() < 4 && std::getline(cellsIn, cell, '|');) cells.push_back(rtpTrimmed(cell));
        if (cells.size() < 4 || cells[0] == "Index" || cells[0].rfind("---", 0) == 0) {
            inTable = true;
            continue;
        }
        inTable = true;
        const std::vector<std::string> names = backticked(cells[1]);
        rows.push_back({cells[0], names.empty() ? cells[1] : names[0], backticked(cells[2])});
    }
    return rows;
}

// The run-time parameter lines of an emitted file's slot list, and the
// block the file was generated for.
std::vector<HeaderRtp> headerRtps(const std::string& source, std::string& block) {
    std::smatch m;
    block = std::regex_search(source, m, std::regex("Code generated for block \"([^\"]*)\"")) ? m[1].str() : "";
    std::vector<HeaderRtp> out;
    const std::regex slot(R"( \*   slots\[\d+\] (\w+): (\w+)\[(\d+)\], run-time parameter)");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), slot); it != std::sregex_iterator(); ++it)
        out.push_back({static_cast<int>(out.size()), (*it)[1].str(), (*it)[2].str(), std::stol((*it)[3].str())});
    return out;
}

// The names of the model's instances of the block: the innermost {...} that
// hold "block": "<deliverable>".
std::vector<std::string> rtpInstanceNames(const std::string& model, const std::string& deliverable) {
    std::vector<std::string> out;
    const std::regex object(R"(\{[^{}]*\})"), name(R"rx("name"\s*:\s*"([^"]*)")rx");
    const std::regex block("\"block\"\\s*:\\s*\"" + deliverable + "\"");
    for (auto it = std::sregex_iterator(model.begin(), model.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string o = it->str();
        std::smatch m;
        if (std::regex_search(o, block) && std::regex_search(o, m, name)) out.push_back(m[1].str());
    }
    return out;
}

std::vector<std::string> blockPages() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(DOCS_DIR) / "blocks"))
        if (e.path().extension() == ".md") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

class RunTimeParamTables : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_rtp_tables_" + std::to_string(::getpid()) + "_" + GetParam());
        fs::remove_all(root_);
        fs::create_directories(root_ / "docs" / "blocks");
        fs::create_directory_symlink(EXAMPLES_DIR, root_ / "examples");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_P(RunTimeParamTables, EveryHeaderSlotHasItsRow) {
    const std::string deliverable = GetParam();
    const std::string page = corvantest::readAll(std::string(DOCS_DIR) + "/blocks/" + deliverable + ".md");
    int sections = 0;
    const std::vector<RtpTableRow> rows = rtpTable(page, sections);
    const fs::path dir = root_ / "docs" / "blocks";
    for (const auto& [line, text] : pagefences::modelsOf(page, deliverable)) {
        const std::string where = deliverable + ".md:" + std::to_string(line);
        const fs::path model = dir / ("model_" + std::to_string(line) + ".json");
        const fs::path out = root_ / ("emitted_" + std::to_string(line));
        std::ofstream(model) << text;
        const corvantest::ProgramRun r = corvantest::corvan({"emit", model.string(), out.string()}, dir.string());
        ASSERT_EQ(r.exitCode, 0) << where << "\n" << r.err;
        const std::vector<std::string> instances = rtpInstanceNames(text, deliverable);
        std::istringstream paths(r.out);
        for (std::string path; std::getline(paths, path);) {
            std::string block;
            const std::string source = corvantest::readAll(path);
            const std::vector<HeaderRtp> rtps = headerRtps(source, block);
            if (std::count(instances.begin(), instances.end(), block) == 0) continue;  // another block of the model
            if (rtps.empty()) continue;
            EXPECT_EQ(sections, 1) << where << ": the page needs exactly one \"## Run-time parameters\" section";
            for (const HeaderRtp& h : rtps) {
                const bool found = std::any_of(rows.begin(), rows.end(), [&](const RtpTableRow& row) {
                    return row.index == std::to_string(h.index) && row.name == h.name &&
                           (row.types.empty() || std::count(row.types.begin(), row.types.end(), h.type) > 0);
                });
                // A slot without elements is only bound, never read: a null pointer will do.
                if (h.length == 0) {
                    EXPECT_NE(source.find("run-time parameter without elements (never read: pass a null pointer)"),
                              std::string::npos) << where;
                    const std::regex use("ctx->" + h.name + "\\b");
                    const auto uses = std::distance(std::sregex_iterator(source.begin(), source.end(), use),
                                                    std::sregex_iterator());
                    EXPECT_EQ(uses, 1) << where << ": " << h.name << " is named beyond its bind line";
                }
                EXPECT_TRUE(found) << where << ": block \"" << block << "\": no row | " << h.index << " | `" << h.name
                                   << "` | `" << h.type << "` | in the page's \"Run-time parameters\" table";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockPages, RunTimeParamTables, ::testing::ValuesIn(blockPages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
