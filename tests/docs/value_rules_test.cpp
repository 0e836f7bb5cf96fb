// Dialog values that a page row rules out (another count, a fraction, NaN,
// Inf, a complex value, text): each row of the table gives one parameter of
// a page's first model one such value and runs the model in process, once
// as a simulation (`corvan run`) and once as code generation (`corvan
// emit`). Both must end alike, with no callback ending in an exception:
// both refuse with one identifier and a message that names the parameter
// ("Parameter 5 ..."), or, where the row gives the words of the page that
// say how such a value is read, both accept and the page's row says so.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "probe_models.h"
#include "run_and_emit.h"

namespace {

struct RuledOutValue {
    const char* block;   // its page is docs/blocks/<block>.md; the page's first model is used
    int index;           // the dialog parameter
    const char* value;   // as a model file writes it
    std::map<std::size_t, std::string> also = {};  // other parameters the case needs
    const char* readAs = nullptr;  // words of the parameter's row that say how the value is read; null: refused
};

const RuledOutValue kRuledOut[] = {
    // Initial states: one value for every cell, or one per cell (n = 6).
    {"blkcodesetgen", 1, "[0 0 0 0 1]"},
    {"blkcodesetgen", 1, "[0 0 0 0 0 1 1]"},
    {"blkcodesetgen", 1, "[1 0]"},
    {"blkshiftreg", 2, "[0 1]"},
    // The encoder's arrays: whole numbers.
    {"blkparitygen", 3, "1.7"},
    {"blkparitygen", 4, "[1.5 2 4 6]"},
    {"blkparitygen", 5, "[NaN 2 2 3]"},
    {"blkparitygen", 8, "[1 Inf 1]"},
    {"blkparitygen", 2, "1.5", {}, "(truncated toward zero)"},
    // The method is one number: NaN and a vector are refused naming it.
    {"blkparitygen", 2, "NaN"},
    {"blkparitygen", 2, "[0 1]"},
    // The QAM demodulator: real soft-decision modes (bit output, soft
    // decisions), whole hard-decision modes, a numeric overflow mode.
    {"blkconstelrx", 12, "2+1i", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 15, "2+1i", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 18, "2+1i", {{2, "1"}, {3, "2"}}},
    {"blkconstelrx", 24, "2+1i", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 27, "2+1i", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 33, "2+1i", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 10, "1.5"},
    {"blkconstelrx", 30, "NaN"},
    {"blkconstelrx", 9, "'abc'"},
    {"blkconstelrx", 9, "NaN"},
    {"blkconstelrx", 9, "3", {}, "any other real number saturate"},
    // The rounding mode, which emit reads whatever the decision, is checked
    // as the overflow mode is: also with soft decisions.
    {"blkconstelrx", 8, "'abc'", {{2, "1"}, {3, "2"}}},
    {"blkconstelrx", 8, "NaN", {{2, "1"}, {3, "3"}}},
    {"blkconstelrx", 8, "[1 2]", {{2, "1"}, {3, "2"}}},
    {"blksoftdecoder", 5, "2+1i"},
    {"blksoftdecoder", 5, "2.5", {}, "any other value truncated"},
    {"blksoftdecoder", 9, "2.7", {{6, "2"}, {7, "[3 2 1]"}}, "2.7 acts as 2"},
    // Finite values where Inf would reach the metrics or the pulse.
    {"blktrelliseq", 1, "[1 Inf]"},
    {"blktrelliseq", 2, "[0 -Inf]"},
    {"blktrelliseq", 3, "[-1 Inf]"},
    {"blktrelliseq", 3, "[Inf 1]"},
    {"blktrelliseq", 3, "[NaN 1]"},
    {"blktrelliseq", 4, "[Inf 0]"},
    {"blktrellisdecoder", 5, "[Inf 1 -1 -1]"},
    {"blktrellisdecoder", 6, "[1 -1 1 -Inf]"},
    {"blkcontphasetx", 12, "[Inf 3.141592653589793; 0 0]"},
    {"blkcontphaserx", 11, "[3.141592653589793 3.141592653589793; 0 -Inf]"},
    // Pages that said values were truncated: whole numbers are asked for.
    {"blkcyclicdec", 0, "15.5"},
    {"blkcyclicdec", 0, "[15 15]"},
    {"blkcyclicdec", 6, "NaN"},
    {"blkcheckbits", 3, "2.5"},
    {"blkconvdecoder", 7, "5.5"},
    {"blkparityiter", 0, "20.5"},
    {"blkboxcarsum", 1, "1.5"},
    {"blkboxcarsum", 0, "2.5", {}, "(used truncated)"},
    // The filter's popups and data-type modes.
    {"blkdiffeq", 0, "1.5"},
    {"blkdiffeq", 13, "[]"},
    {"blkdiffeq", 34, "0.5"},
    {"blkdiffeq", 37, "1"},
    {"blkdiffeq", 40, "NaN"},
    {"blkdiffeq", 46, "[0 0]"},
};

// The row of dialog parameter `index` on the block's page (lower case).
std::string dialogRow(const std::string& block, int index) {
    std::ifstream page(std::string(DOCS_DIR) + "/blocks/" + block + ".md");
    bool inSection = false;
    const std::string start = "| " + std::to_string(index) + " |";
    for (std::string line; std::getline(page, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Dialog parameters";
        if (!inSection || line.rfind(start, 0) != 0) continue;
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return line;
    }
    return "";
}

class RuledOutValues : public ::testing::TestWithParam<RuledOutValue> {};

TEST_P(RuledOutValues, RunAndEmitRefuseItOrReadItAsThePageSays) {
    const RuledOutValue& row = GetParam();
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, row.block);
    shapes::PageModel changed = page;
    for (const auto& [k, v] : row.also)
        changed.model = shapes::Json::parse(shapes::modelWithParameter(changed, k, v));
    const std::string text = shapes::modelWithParameter(changed, static_cast<std::size_t>(row.index), row.value);
    const std::string name = std::string(row.block) + "_ruled_out";
    const shapes::ModelOutcome run = shapes::runOrEmit(text, name, true);
    const shapes::ModelOutcome emitted = shapes::runOrEmit(text, name, false);
    EXPECT_TRUE(run.thrown.empty()) << "run: " << run.thrown.front();
    EXPECT_TRUE(emitted.thrown.empty()) << "emit: " << emitted.thrown.front();
    EXPECT_EQ(run.id, emitted.id) << "run: " << run.text << "\n emit: " << emitted.text;
    if (row.readAs == nullptr) {
        EXPECT_FALSE(run.accepted);
        EXPECT_FALSE(emitted.accepted);
        EXPECT_TRUE(shapes::namesParameter(run.text, static_cast<std::size_t>(row.index))) << run.text;
        EXPECT_TRUE(shapes::namesParameter(emitted.text, static_cast<std::size_t>(row.index))) << emitted.text;
    } else {
        EXPECT_TRUE(run.accepted) << run.id << " " << run.text;
        EXPECT_TRUE(emitted.accepted) << emitted.id << " " << emitted.text;
        std::string says = row.readAs;
        for (char& c : says) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(dialogRow(row.block, row.index).find(says), std::string::npos)
            << row.block << "'s row of parameter " << row.index << " does not say \"" << row.readAs << "\"";
    }
}

std::string ruledOutName(const ::testing::TestParamInfo<RuledOutValue>& info) {
    return std::string(info.param.block) + "_" + std::to_string(info.param.index) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Pages, RuledOutValues, ::testing::ValuesIn(kRuledOut), ruledOutName);

}  // namespace
