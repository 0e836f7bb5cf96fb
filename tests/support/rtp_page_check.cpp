/*
 * Compares the run-time parameters a block has registered with values a test derives from the
 * block's page. Models come either from the JSON fences of that page or from a small source, block
 * and sink description built in memory, and both routes initialize the model before handing it
 * out, because the checks read the block's live record. A page rule then queries that block
 * through the dialog and input helpers and returns expected slots as doubles, which are brought to
 * the slot's type and compared by bit pattern.
 */
#include "rtp_page_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "callbackbridge/block_record.h"
#include "libyx/yx.h"
#include "velshared/datatypes.h"

namespace rtpcheck {

namespace {

// An int32 slot is held to id 6 exactly, whereas a fixed-point slot is matched by word length,
// fraction length and sign, not by id.
constexpr int kDoubleId = 0;
constexpr int kSingleId = 1;
constexpr int kInt32Id = 6;

// Rounds half away from zero and saturates to [lo, hi]; NaN gives 0.
double roundSaturated(double v, double lo, double hi) {
    // NaN has to leave first: it fails both comparisons below and would come out unchanged.
    if (std::isnan(v)) return 0.0;
    const double r = std::round(v);
    // An input of -0.3 rounds to -0.0, which the bit comparison in expectRunTimeParams would tell
    // apart from 0.0.
    return (r < lo ? lo : r > hi ? hi : r) + 0.0;  // + 0.0: no negative zero
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ModelUnderTest initialized(std::string what, std::unique_ptr<sim::Model> model, std::string blockName) {
    model->initialize();
    return {std::move(what), std::move(model), std::move(blockName)};
}

}  // namespace

// Every id other than single gives real64, integer ids included, so this suits ports that
// isFloatingInput accepts.
SlotType floatingSlotOf(sim::Block& block, int inputPort, bool complex) {
    const int type = block.input(inputPort).dataType;
    return {type == kSingleId ? SlotType::real32 : SlotType::real64, 0, 0, complex};
}

SlotType slotOfTypeId(sim::Block& block, int typeId, bool complex) {
    if (typeId == kDoubleId || typeId == kSingleId) {
        return {typeId == kSingleId ? SlotType::real32 : SlotType::real64, 0, 0, complex};
    }
    return signedFixptSlot(VELSimCommon::dspGetDataTypeWordLength(block.record(), typeId),
                           VELSimCommon::dspGetDataTypeFracLength(block.record(), typeId), complex);
}

double converted(double v, const SlotType& type) {
    switch (type.kind) {
        case SlotType::real64:
            return v;
        case SlotType::real32:
            return static_cast<float>(v);
        case SlotType::int32:
            return roundSaturated(v, -2147483648.0, 2147483647.0);
        case SlotType::fixpt: {
            // With 8 bits and fraction length 4, top is 128: 3.3 becomes 52.8, rounds to 53 and is
            // stored as 3.3125, while 10 becomes 160, saturates at 127 and is stored as 7.9375.
            const double top = std::ldexp(1.0, type.wordLength - 1);
            return std::ldexp(roundSaturated(std::ldexp(v, type.fractionLength), -top, top - 1),
                              -type.fractionLength);
        }
    }
    return v;
}

void expectRunTimeParams(sim::Block& block, const std::vector<ExpectedRtp>& expected) {
    SysObjAdaptorSFun* record = block.record();
    // A wrong count ends the check for this block before the loop could index past the shorter
    // list; expectEveryModel still goes on to the next model.
    ASSERT_EQ(record->rtps.size(), expected.size()) << block.name();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedRtp& e = expected[i];
        const sysobj::host::RunTimeParamRecord& r = record->rtps[i];
        SCOPED_TRACE(::testing::Message() << "run-time parameter " << i << " " << e.name);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.complexity != 0, e.type.complex);
        switch (e.type.kind) {
            case SlotType::real64: EXPECT_EQ(r.dataType, kDoubleId); break;
            case SlotType::real32: EXPECT_EQ(r.dataType, kSingleId); break;
            case SlotType::int32: EXPECT_EQ(r.dataType, kInt32Id); break;
            case SlotType::fixpt:
                EXPECT_EQ(VELSimCommon::dspGetDataTypeWordLength(record, r.dataType), e.type.wordLength);
                EXPECT_EQ(VELSimCommon::dspGetDataTypeFracLength(record, r.dataType), e.type.fractionLength);
                EXPECT_EQ(VELSimCommon::dspGetDataTypeSignedStatus(record, r.dataType), 1);
                break;
        }
        const std::vector<double> got = block.runTimeParamValues(static_cast<int>(i));
        ASSERT_EQ(got.size(), e.values.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            const double want = converted(e.values[k], e.type);
            // Equal bits are stricter than ==: 0.0 and -0.0 differ, and a NaN matches a NaN of the
            // same pattern.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(want))
                << "element " << k << ": " << got[k] << " against the page's " << want;
        }
    }
}

// Searches downward, so the first f that fits is the largest. For wl 8 the word spans -128 to 127:
// 0.75 gives 192 at f 8 and 96 at f 7, so 7 is returned; 1 needs f 6 because 128 is out of range,
// but -1 still fits at f 7. v must be finite, since infinity fits at no f.
int bestFractionLength(double v, int wl) {
    const double top = std::ldexp(1.0, wl - 1);
    const auto fits = [&](int f) { return std::round(std::ldexp(v, f)) >= -top && std::round(std::ldexp(v, f)) < top; };
    int f = 1100;
    while (!fits(f)) --f;
    return f;
}

double snappedToAxes(double v) {
    const double tolerance = 1.1920928955078125e-7;
    if (std::fabs(0.0 - v) <= tolerance) return 0.0;
    if (std::fabs(1.0 - v) <= tolerance) return 1.0;
    if (std::fabs(-1.0 - v) <= tolerance) return -1.0;
    return v;
}

void expectEveryModel(std::vector<ModelUnderTest>& models,
                      const std::function<std::vector<ExpectedRtp>(sim::Block&)>& pageRule) {
    for (ModelUnderTest& m : models) {
        SCOPED_TRACE(m.what);
        expectRunTimeParams(m.block(), pageRule(m.block()));
    }
}

std::vector<double> dialogValues(sim::Block& block, int index) {
    // at() throws for an index past the end, and a negative index converts to a huge one and
    // throws as well.
    const yxArray_tag* a = block.record()->params.at(static_cast<std::size_t>(index));
    std::vector<double> v(yxGetNumberOfElements(a));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = yxGetRealElementAsDouble(a, i);
    return v;
}

double dialogScalar(sim::Block& block, int index) {
    return yxGetScalar(block.record()->params.at(static_cast<std::size_t>(index)));
}

bool isFloatingInput(sim::Block& block, int port) {
    const int type = block.input(port).dataType;
    return type == kDoubleId || type == kSingleId;
}

int inputWordLength(sim::Block& block, int port) {
    return VELSimCommon::dspGetInputPortWordLength(block.record(), port);
}

int inputFractionLength(sim::Block& block, int port) {
    return VELSimCommon::dspGetInputPortFracLength(block.record(), port);
}

std::vector<ModelUnderTest> pageModels(const std::string& pagePath, const std::string& plugin) {
    const std::string page = readFile(pagePath);
    const std::string dir = pagePath.substr(0, pagePath.find_last_of('/'));
    std::vector<ModelUnderTest> models;
    const std::string open = "```json\n";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const std::size_t body = at + open.size();
        // A fence that is not closed yields the rest of the page, because substr clips the
        // oversized count.
        const std::string text = page.substr(body, page.find("```", body) - body);
        // Parsing without exceptions gives a discarded value for text that isn't JSON, so
        // fragments on the page are skipped by the next line instead of ending the test.
        const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object() || !json.contains("blocks")) continue;
        for (const auto& b : json["blocks"]) {
            if (b.value("block", "") != plugin) continue;
            // The fence is parsed again for each matching block, so two instances in one fence
            // give two entries with separate models.
            sim::LoadedModel loaded = sim::parseModel(text, pagePath, dir);
            models.push_back(initialized(pagePath + " model " + json.value("name", "?"), std::move(loaded.model),
                                         b["name"].get<std::string>()));
        }
    }
    EXPECT_FALSE(models.empty()) << pagePath << " shows no model of " << plugin;
    return models;
}

ModelUnderTest blockModel(const std::string& what, const std::string& plugin, const std::vector<std::string>& params,
                          const std::string& sourceJson, const std::string& secondSourceJson) {
    nlohmann::json model = {{"name", "rtp"}, {"steps", 1}};
    // Unlike the page fences, sourceJson is parsed with exceptions on, so malformed text throws.
    model["blocks"] = nlohmann::json::array({{{"name", "src"}, {"source", nlohmann::json::parse(sourceJson)}},
                                             {{"name", "dut"}, {"block", plugin}, {"parameters", params}},
                                             {{"name", "snk"}, {"sink", nlohmann::json::object()}}});
    model["connections"] = nlohmann::json::array({{{"from", "src"}, {"to", "dut"}}, {{"from", "dut"}, {"to", "snk"}}});
    if (!secondSourceJson.empty()) {
        model["blocks"].push_back({{"name", "src1"}, {"source", nlohmann::json::parse(secondSourceJson)}});
        model["connections"].push_back({{"from", "src1"}, {"to", "dut:1"}});
    }
    sim::LoadedModel loaded = sim::parseModel(model.dump(), what, ".");
    return initialized(what, std::move(loaded.model), "dut");
}

}  // namespace rtpcheck
