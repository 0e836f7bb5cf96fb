// The model of the reference page runs through `corvan run` and prints what
// the page says it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The body of the first fenced block that follows `after`.
std::string fencedBlockAfter(const std::string& page, const std::string& after) {
    const std::size_t anchor = page.find(after);
    if (anchor == std::string::npos) return "";
    const std::size_t open = page.find("```", anchor + after.size());
    const std::size_t body = page.find('\n', open) + 1;
    const std::size_t close = page.find("```", body);
    return page.substr(body, close - body);
}

TEST(OstbcEncoderDocs, ExampleModelPrintsWhatThePageSays) {
    std::ifstream in(DOC_PAGE);
    ASSERT_TRUE(in) << DOC_PAGE;
    std::stringstream page;
    page << in.rdbuf();
    const std::string model = fencedBlockAfter(page.str(), "## Example");
    const std::string expected = fencedBlockAfter(page.str(), "`corvan run` prints:");
    ASSERT_FALSE(model.empty());
    ASSERT_FALSE(expected.empty());

    const std::string path = std::string(MODEL_DIR) + "/blkspacetimetx_doc_model.json";
    std::ofstream(path) << model;
    FILE* p = popen((std::string(CORVAN_EXE) + " run --quiet " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out, expected);
}

}  // namespace
