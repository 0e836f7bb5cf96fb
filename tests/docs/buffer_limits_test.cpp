// A dialog value within the block's own bounds that sizes a port or work
// vector beyond one buffer of the host (2^31 bytes): the host refuses it
// before the first step, naming the buffer and its bytes, and the block's
// page lists that refusal. Each row is the page's first model with the
// block's parameters (and its sources, where the case needs larger frames)
// changed; nothing of the refused size is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

struct BufferBeyondTheHost {
    const char* block;
    std::map<std::size_t, std::string> values;       // the block's parameters the case changes
    std::map<std::string, std::string> sources = {};  // source name -> settings (JSON) merged into it
    const char* buffer = "";                          // as the host names it: "work vector 3 ('txBuff')"
    const char* bytes = "";
};

// A literal of `count` numbers, the first `first` and the others `rest`.
std::string bufferRowVector(std::size_t count, const char* first, const char* rest) {
    std::string text = std::string("[") + first;
    for (std::size_t i = 1; i < count; ++i) text += std::string(" ") + rest;
    return text + "]";
}

// The S x 2 tables of a one-input trellis of S states: next state
// (2s + u) mod S, output (s + u) mod 4.
std::string bufferTrellisTable(std::size_t states, bool next) {
    std::string text = "[";
    for (std::size_t s = 0; s < states; ++s) {
        for (std::size_t u = 0; u < 2; ++u) {
            text += std::to_string(next ? (2 * s + u) % states : (s + u) % 4) + (u == 0 ? " " : "");
        }
        text += s + 1 < states ? ";" : "]";
    }
    return text;
}

const std::size_t kSoftStates = 4096;
const std::size_t kEqualizerTaps = 10 * 256;  // (L + 1) sps, L = 9 symbols of memory

const BufferBeyondTheHost kBeyondTheHost[] = {
    // The Tx history of p0 + 1 double samples.
    {"blkbitcount", {{0, "268435456"}}, {}, "work vector 3 ('txBuff')", "2147483656"},
    // Frames of 2^28 + 1 double samples.
    {"blkshiftreg", {{10, "268435457"}}, {}, "output 0 (\"pn:0\")", "2147483656"},
    {"blkcodesetgen", {{9, "268435457"}}, {}, "output 0 (\"ks:0\")", "2147483656"},
    // Histories of 3N complex doubles (one symbol a frame).
    {"blkclockrec", {{0, "44739243"}}, {}, "work vector 1 ('Input')", "2147483664"},
    {"blkminshiftclock", {{0, "44739243"}}, {{"src", R"({"frameSize": 1, "frameBased": false})"}},
     "work vector 1 ('Input')", "2147483664"},
    // S x T = 2^12 x 2^17 backward metrics.
    {"blksoftdecoder",
     {{2, std::to_string(kSoftStates)}, {3, bufferTrellisTable(kSoftStates, false)},
      {4, bufferTrellisTable(kSoftStates, true)}},
     {{"lu", R"({"frameSize": 131072})"}, {"lc", R"({"frameSize": 262144})"}},
     "work vector 2 ('beta')", "4294967296"},
    // M N sps = 4 x 4^9 x 256 expected samples.
    {"blktrelliseq",
     {{1, bufferRowVector(kEqualizerTaps, "1", "0")}, {2, bufferRowVector(kEqualizerTaps, "0", "0")},
      {3, "[-3 -1 1 3]"}, {4, "[0 0 0 0]"}, {11, "256"}},
     {{"rx", R"({"frameSize": 2560})"}}, "work vector 6 ('ExpOutput')", "4294967296"},
};

class BuffersBeyondTheHost : public ::testing::TestWithParam<BufferBeyondTheHost> {};

TEST_P(BuffersBeyondTheHost, TheHostRefusesThemByNameAndThePageSaysSo) {
    const BufferBeyondTheHost& row = GetParam();
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, row.block);
    shapes::Json model = page.model;
    for (shapes::Json& b : model["blocks"]) {
        const auto source = row.sources.find(b["name"].get<std::string>());
        if (source != row.sources.end()) b["source"].update(shapes::Json::parse(source->second));
        if (b["name"] != page.block) continue;
        for (const auto& [k, v] : row.values) b["parameters"][k] = v;
    }
    std::string id, text;
    try {
        sim::LoadedModel loaded = sim::parseModel(model.dump(1), std::string(row.block) + "_beyond.json",
                                                  DOCS_DIR "/blocks");
        loaded.model->run(1);
    } catch (const sim::BlockError& e) {
        id = e.id();
        text = e.text();
    }
    EXPECT_EQ(id, "host:system:allocationFailed") << text;
    const std::string names = std::string("Cannot allocate ") + row.buffer + " of block '" + page.block + "': its " +
                              row.bytes + " bytes are more than one buffer may take (2147483648 bytes).";
    EXPECT_NE(text.find(names), std::string::npos) << text << "\n  expected: " << names;
    std::ifstream in(std::string(DOCS_DIR) + "/blocks/" + row.block + ".md");
    std::string pageText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(pageText.begin(), pageText.end(), '\n', ' ');
    EXPECT_NE(pageText.find("`host:system:allocationFailed`"), std::string::npos)
        << row.block << "'s page does not list the host's refusal";
    EXPECT_NE(pageText.find("2^31 bytes"), std::string::npos) << row.block << "'s page does not state the limit";
}

std::string bufferRowName(const ::testing::TestParamInfo<BufferBeyondTheHost>& info) {
    return info.param.block;
}

INSTANTIATE_TEST_SUITE_P(Pages, BuffersBeyondTheHost, ::testing::ValuesIn(kBeyondTheHost), bufferRowName);

}  // namespace
