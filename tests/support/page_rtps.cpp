/*
 * Gives tests what they need to state a page's run-time parameter rules and check them on the
 * page's own models. checkPageModels extracts each model, initializes it and passes the block to
 * the caller's check. That check reads dialog values, converts them to the slot's type and
 * compares the result with the simulation bit for bit. The conversions return doubles, so both
 * sides are compared in the same form.
 */
#include "page_rtps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "libyx/yx.h"

namespace rtptest {

namespace {

struct PageModel {
    std::string text;
    std::string blockName;
};

std::vector<PageModel> pageModels(const std::string& deliverable) {
    const std::string path = std::string(DOCS_DIR) + "/blocks/" + deliverable + ".md";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The block as the pages write it: {"name": "dec", "block": "<deliverable>", ...
    const std::regex block("\"name\": \"([^\"]+)\", \"block\": \"" + deliverable + "\"");
    std::smatch match;
    std::vector<PageModel> out;
    std::string line, body;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            // Only the first match in a fence is used. The match points into body, so its text is
            // copied out before body is cleared.
            if (open && std::regex_search(body, match, block)) out.push_back({body, match[1].str()});
            // A fence line met while open closes the fence. Fences of other languages leave open
            // false at both ends.
            open = !open && line == "```json";
            body.clear();
        } else if (open) {
            body += line + "\n";
        }
    }
    return out;
}

}  // namespace

void checkPageModels(const std::string& deliverable, const std::function<void(sim::Block&)>& check) {
    const std::vector<PageModel> pages = pageModels(deliverable);
    ASSERT_FALSE(pages.empty()) << deliverable << ": no model on the page";
    for (const PageModel& page : pages) {
        // Searching from position 2 skips a line break right after the opening brace, so the trace
        // shows the first line with content.
        SCOPED_TRACE(page.text.substr(0, page.text.find('\n', 2)));
        sim::LoadedModel loaded = sim::parseModel(page.text, "page.json", std::string(DOCS_DIR) + "/blocks");
        loaded.model->initialize();
        // The model lives for one pass of the loop, so check must not keep the reference.
        check(loaded.model->block(page.blockName));
    }
}

std::vector<double> realValues(const sim::Block& block, int index) {
    const yxArray_tag* a = block.record()->params.at(static_cast<std::size_t>(index));
    std::vector<double> v;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) v.push_back(yxGetRealElementAsDouble(a, i));
    return v;
}

std::vector<double> imagValues(const sim::Block& block, int index) {
    const yxArray_tag* a = block.record()->params.at(static_cast<std::size_t>(index));
    std::vector<double> v;
    // A real parameter gives zeros, so the result has as many elements as realValues and the two
    // can be interleaved.
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i)
        v.push_back(yxIsComplex(a) ? yxGetImagElementAsDouble(a, i) : 0.0);
    return v;
}

// {1, 2} and {3, 4} give {1, 3, 2, 4}. The second list must be at least as long as the first.
std::vector<double> interleaved(const std::vector<double>& re, const std::vector<double>& im) {
    std::vector<double> v;
    for (std::size_t i = 0; i < re.size(); ++i) {
        v.push_back(re[i]);
        v.push_back(im[i]);
    }
    return v;
}

bool isComplexParam(const sim::Block& block, int index) {
    return yxIsComplex(block.record()->params.at(static_cast<std::size_t>(index)));
}

// Takes the first element and ignores others; an empty parameter throws std::out_of_range.
double scalarParam(const sim::Block& block, int index) { return realValues(block, index).at(0); }

double asSingle(double v) { return static_cast<float>(v); }

double asUint32(double v) {
    if (std::isnan(v)) return 0.0;
    const double r = std::round(v);
    return r < 0 ? 0.0 : r > 4294967295.0 ? 4294967295.0 : r;
}

// With word length 8 and fraction length 7, 0.3 scales to 38.4, is stored as 38 and reads back as
// 0.296875. 1.0 scales to 128, saturates at 127 and reads back as 0.9921875.
double asSignedFixed(double v, int wordLength, int fracLength) {
    if (std::isnan(v)) return 0.0;
    const long double top = std::ldexp(1.0L, wordLength - 1);
    long double r = std::round(std::ldexp(static_cast<long double>(v), fracLength));
    if (r < -top) r = -top;
    if (r > top - 1) r = top - 1;
    return static_cast<double>(std::ldexp(r, -fracLength));
}

// Takes a plain function pointer, so asSignedFixed needs a wrapper that fixes its two lengths and
// captures nothing.
std::vector<double> converted(const std::vector<double>& values, double (*convert)(double)) {
    std::vector<double> v;
    for (double x : values) v.push_back(convert(x));
    return v;
}

namespace {

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal an identical NaN, which == on doubles
// does not.
std::uint64_t bitsOf(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

void expectRunTimeParam(sim::Block& block, int index, const std::string& name, const std::vector<double>& expected) {
    SCOPED_TRACE("run-time parameter " + std::to_string(index) + " " + name);
    const bsParamRec_tag* info = block.runTimeParam(index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(block.record()->rtps.at(static_cast<std::size_t>(index)).name, name);
    const std::vector<double> actual = block.runTimeParamValues(index);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(bitsOf(actual[i]), bitsOf(expected[i])) << "element " << i << ": " << actual[i] << " against "
                                                          << expected[i];
}

// expectRunTimeParam looks at one index, so a surplus parameter shows up only through this count.
void expectRunTimeParamCount(const sim::Block& block, int count) {
    EXPECT_EQ(static_cast<int>(block.record()->rtps.size()), count);
}

}  // namespace rtptest
