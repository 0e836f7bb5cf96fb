// Dialog values that a page row rules out: for every block page, the page's
// first model runs with one numeric dialog parameter at a time given a value
// against its row of the "## Dialog parameters" table, once as a simulation
// (`corvan run`) and once as code generation (`corvan emit`), in process:
//
//   - a row that asks for integers (integer, whole number, check box, popup,
//     a list of codes) gets a fraction (element 0 plus 0.5), NaN and Inf;
//   - a row that asks for finite values gets NaN and Inf;
//   - a row that gives a count (a scalar, one per cell, n values ...) gets
//     one element more.
//
// Both ways must end alike, with no callback ending in an exception: both
// refuse with one identifier and a message that names the parameter
// ("Parameter 5 ..."), or both accept, and then the row says how such a
// value is read or that it is not read in the page's model (kReadAsThePageSays).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "probe_models.h"
#include "run_and_emit.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// Parameter number -> its row of the block's dialog-parameter table (the
// cells after the number, lower case, the page's minus sign read as '-').
std::map<int, std::string> dialogRows(const std::string& block) {
    std::map<int, std::string> rows;
    std::ifstream page(std::string(DOCS_DIR) + "/blocks/" + block + ".md");
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Dialog parameters";
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        const std::size_t second = line.find('|', 1);
        if (second == std::string::npos) continue;
        std::string number = line.substr(1, second - 1);
        number.erase(0, number.find_first_not_of(' '));
        number.erase(number.find_last_not_of(' ') + 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string text = line.substr(second);
        for (std::size_t at; (at = text.find("\xE2\x88\x92")) != std::string::npos;) text.replace(at, 3, "-");
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        rows[std::stoi(number)] = text;
    }
    return rows;
}

bool says(const std::string& row, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (row.find(w) != std::string::npos) return true;
    return false;
}

bool asksForIntegers(const std::string& row) {
    static const std::regex codes(R"(\|\s*-?\d+ (\.\.\.|…|or |[a-z(]))");
    return says(row, {"integer", "whole number", "check box", "popup", "0 or 1", "0s and 1s", "power of two"}) ||
           std::regex_search(row, codes);
}
bool asksForFiniteValues(const std::string& row) { return says(row, {"finite"}); }
bool givesACount(const std::string& row) {
    return says(row, {"scalar", "one per", "element", " values", "two integers", "[n 1]", "exactly", "one value"});
}

struct Variant {
    const char* what;
    std::string value;
};

// The values against the row, built from the parameter's own.
std::vector<Variant> variantsOf(const shapes::NumericLiteral& literal, const std::string& row) {
    std::vector<Variant> out;
    const bool floating = literal.cls.empty() || literal.cls == "single";
    const auto withFirst = [&](const std::string& first) {
        shapes::NumericLiteral v = literal;
        v.elements[0] = first;
        return v.text();
    };
    if (floating && asksForIntegers(row)) out.push_back({"a fraction", withFirst(literal.elements[0] + "+0.5")});
    if (floating && (asksForIntegers(row) || asksForFiniteValues(row))) {
        out.push_back({"NaN", withFirst("NaN")});
        out.push_back({"Inf", withFirst("Inf")});
    }
    if (givesACount(row) && (literal.rows == 1 || literal.cols == 1)) {
        shapes::NumericLiteral v = literal;
        v.elements.push_back(v.elements.back());
        (literal.cols == 1 && literal.rows > 1 ? v.rows : v.cols) += 1;
        out.push_back({"one element more", v.text()});
    }
    return out;
}

class ValueRules : public ::testing::TestWithParam<std::string> {};

TEST_P(ValueRules, RunAndEmitRefuseWhatTheRowRulesOut) {
    const std::string& block = GetParam();
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, block);
    const std::map<int, std::string> rows = dialogRows(block);
    // The dialog values as the host reads them (variables resolved).
    sim::LoadedModel original = sim::parseModel(page.model.dump(1), block + ".json", DOCS_DIR "/blocks");
    SysObjAdaptorSFun* record = original.model->block(page.block).record();
    const int count = sysobj::bsGetSFcnParamsCount(record);
    for (int i = 0; i < count; ++i) {
        const auto row = rows.find(i);
        const std::optional<shapes::NumericLiteral> literal = shapes::numericLiteral(sysobj::bsGetSFcnParam(record, i));
        if (row == rows.end() || !literal) continue;
        for (const Variant& v : variantsOf(*literal, row->second)) {
            SCOPED_TRACE("parameter " + std::to_string(i) + " = " + v.value + " (" + v.what + ")");
            const std::string text = shapes::modelWithParameter(page, static_cast<std::size_t>(i), v.value);
            const shapes::ModelOutcome run = shapes::runOrEmit(text, block + "_value_rules", true);
            const shapes::ModelOutcome emitted = shapes::runOrEmit(text, block + "_value_rules", false);
            EXPECT_TRUE(run.thrown.empty()) << "run: " << run.thrown.front();
            EXPECT_TRUE(emitted.thrown.empty()) << "emit: " << emitted.thrown.front();
            EXPECT_EQ(run.accepted, emitted.accepted) << "run: " << run.id << " " << run.text << "\n emit: "
                                                      << emitted.id << " " << emitted.text;
            EXPECT_EQ(run.id, emitted.id) << "run: " << run.text << "\n emit: " << emitted.text;
            for (const shapes::ModelOutcome* refused : {&run, &emitted}) {
                if (!refused->accepted) {
                    EXPECT_TRUE(shapes::namesParameter(refused->text, static_cast<std::size_t>(i)))
                        << refused->text;
                }
            }
            if (run.accepted) ADD_FAILURE() << "ACCEPTED " << block << " " << i << " " << v.what << " row:" << row->second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ValueRules, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
