// The model's data-type override against the same model written by hand in
// doubles or singles: page and example models (each block's first, and
// every model with a typed source, constant or sink) under
// "dataTypeOverride" 1 and 2 must end as the model does with the types of its sources,
// constants and typed sinks rewritten (single and fixed point to double, or
// double and fixed point to single; integers and boolean kept) and the
// dialog's floating output type set to the override's, sample for sample;
// under 3 (scaled doubles) as written. A block that cannot take an override
// refuses it, and its page names the refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "listed_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// Whether a model-file data type is one the override reaches: a floating
// type, or a fixed-point type that is not a built-in integer.
bool overridable(const OrderedJson& type) {
    if (type.is_string()) return type == "double" || type == "single";
    const int wl = type.value("wordLength", 0), fl = type.value("fractionLength", 0);
    return !(fl == 0 && (wl == 8 || wl == 16 || wl == 32));
}

// A dialog parameter that picks a floating output type, and its values for
// double and single.
struct FloatPopup {
    int index;
    const char* asDouble;
    const char* asSingle;
};
const std::map<std::string, std::vector<FloatPopup>> kFloatPopups = {
    {"blkcontphasetx", {{15, "1", "2"}}},
    {"blkdifftx", {{4, "1", "2"}}},
    {"blkoffsetqtx", {{3, "0", "1"}}},
    {"blktonetx", {{7, "1", "2"}}},
};

// The model as its author would write it in doubles (1) or singles (2).
std::string byHand(const std::string& text, int override) {
    OrderedJson doc = OrderedJson::parse(text);
    const char* type = override == 1 ? "double" : "single";
    for (OrderedJson& b : doc["blocks"]) {
        for (const char* kind : {"source", "constant", "sink"}) {
            if (!b.contains(kind)) continue;
            OrderedJson& settings = b[kind];
            const bool typed = settings.contains("dataType");
            if ((typed && overridable(settings["dataType"])) || (!typed && kind != std::string("sink")))
                settings["dataType"] = type;
        }
        const auto popups = kFloatPopups.find(b.value("block", ""));
        if (popups == kFloatPopups.end()) continue;
        for (const FloatPopup& p : popups->second)
            if (b["parameters"][p.index] == p.asDouble || b["parameters"][p.index] == p.asSingle)
                b["parameters"][p.index] = override == 1 ? p.asDouble : p.asSingle;
    }
    return doc.dump(1);
}

std::string overridden(const std::string& text, int override) {
    OrderedJson doc = OrderedJson::parse(text);
    doc["dataTypeOverride"] = override;
    return doc.dump(1);
}

std::string pageText(const std::string& deliverable) {
    std::ifstream in(std::string(DOCS_DIR) + "/blocks/" + deliverable + ".md");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The block of a model and its deliverable, by name.
std::string deliverableOf(const std::string& text, const std::string& name) {
    const OrderedJson doc = OrderedJson::parse(text);
    for (const OrderedJson& b : doc["blocks"])
        if (b.value("name", "") == name) return b.value("block", "");
    return "";
}

// Whether one paragraph of the page (lines up to a blank line; a table row
// counts alone) names both the override, by number or by name, and the
// identifier's last part.
bool pageNamesOverrideRefusal(const std::string& page, int override, const std::string& idTail) {
    static const char* const names[] = {"", "true doubles", "true singles", "scaled doubles"};
    const std::string number = "override " + std::to_string(override);
    std::istringstream in(page);
    std::string line, paragraph;
    auto names_both = [&] {
        const bool overrideNamed = paragraph.find(number) != std::string::npos ||
                                   paragraph.find(names[override]) != std::string::npos;
        return overrideNamed && paragraph.find(idTail) != std::string::npos;
    };
    while (std::getline(in, line)) {
        const bool row = line.rfind("|", 0) == 0;
        if (line.empty() || row) {
            if (names_both()) return true;
            paragraph = row ? line : "";
            if (row && names_both()) return true;
            if (row) paragraph.clear();
            continue;
        }
        paragraph += " " + line;
    }
    return names_both();
}

// The text and values of the error that ends a run ("" when none does).
std::string errorWithValues(const std::string& text, const std::string& baseDir) {
    try {
        sim::LoadedModel loaded = sim::parseModel(text, "override.json", baseDir);
        loaded.run();
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        return e.text() + " (" + e.detail() + ")";
    } catch (const std::exception&) {
    }
    return "";
}

// "error in 'NAME': ID: TEXT": the refusing block's name and the identifier.
std::pair<std::string, std::string> refusal(const std::string& outcome) {
    const std::string prefix = "error in '";
    if (outcome.rfind(prefix, 0) != 0) return {};
    const std::size_t nameEnd = outcome.find("': ", prefix.size());
    const std::string id = outcome.substr(nameEnd + 3, outcome.find(": ", nameEnd + 3) - nameEnd - 3);
    return {outcome.substr(prefix.size(), nameEnd - prefix.size()), id};
}

TEST(DataTypeOverride, EveryModelRunsAsWrittenInDoublesOrSinglesOrIsRefusedAsItsPageSays) {
    int compared = 0, refused = 0;
    // The models of a block's page run alike under an override: a model is
    // run when it holds a block no earlier model held, or a typed source,
    // constant or sink.
    std::set<std::string> seen;
    for (const listed::ListedModel& m : listed::listedModels()) {
        const OrderedJson doc = OrderedJson::parse(m.text);
        bool fresh = m.text.find("\"dataType\"") != std::string::npos, plugIns = false;
        for (const OrderedJson& b : doc.value("blocks", OrderedJson::array()))
            if (b.contains("block")) {
                plugIns = true;
                fresh = seen.insert(b["block"].get<std::string>()).second || fresh;
            }
        if (!plugIns || !fresh) continue;
        const std::string asWritten = listed::outcome(m.text, m.baseDir);
        for (int override : {1, 2, 3}) {
            const std::string where = m.where + " under override " + std::to_string(override);
            const std::string got = listed::outcome(overridden(m.text, override), m.baseDir);
            // Scaled doubles have no type of their own here: the model runs as written.
            const std::string expected = override == 3 ? asWritten : listed::outcome(byHand(m.text, override), m.baseDir);
            const auto [name, id] = refusal(got);
            if (!id.empty() && refusal(asWritten).second.empty()) {
                // A refusal the override causes, also where the model written
                // by hand in those types is refused alike: the refusing
                // block's page names it with the override.
                ++refused;
                const std::string deliverable = deliverableOf(m.text, name);
                ASSERT_FALSE(deliverable.empty()) << where << ": " << got;
                EXPECT_TRUE(pageNamesOverrideRefusal(pageText(deliverable), override, id.substr(id.rfind(':') + 1)))
                    << where << ": the page of " << deliverable << " does not name " << id << " with override "
                    << override;
                // The message says that the override is in force.
                const std::string said = errorWithValues(overridden(m.text, override), m.baseDir);
                EXPECT_NE(said.find("verride"), std::string::npos) << where << ": " << said;
            } else {
                ++compared;
                EXPECT_EQ(got, expected) << where;
            }
        }
    }
    EXPECT_GE(compared, 50);
    EXPECT_GE(refused, 1);
}

// One block's defaults reach the next before it picks its own: an OQPSK
// modulator whose output type is left to propagation (-1) becomes single
// under true singles, and the demodulator it drives takes that, in every
// proposal order, as in the model written in singles by hand.
TEST(DataTypeOverride, ABlocksDefaultTypeReachesTheBlockItDrivesInEveryOrder) {
    const std::string model = R"({
      "name": "oqpskDefaults", "steps": 2,
      "blocks": [
        {"name": "bits", "source": {"values": "[1 0 1 1 0 0 1 0]", "frameSize": 4, "frameBased": true,
                                    "sampleTime": 1}},
        {"name": "tx", "block": "blkoffsetqtx", "parameters": ["1", "0", "1", "-1", "16", "1", "15"]},
        {"name": "rx", "block": "blkoffsetqrx",
         "parameters": ["1", "0", "1", "3", "1", "1", "1", "1", "16", "1", "32", "30", "1", "16", "14"]},
        {"name": "out", "sink": {"print": true}}
      ],
      "connections": [{"from": "bits", "to": "tx"}, {"from": "tx", "to": "rx"}, {"from": "rx", "to": "out"}]
    })";
    const std::string written = listed::outcome(byHand(model, 2), DOCS_DIR);
    EXPECT_EQ(written, "out:\n0 0 1 0\n1 1 0 0\n");
    for (const char* order : {"inputsFirst", "outputsFirst", "defaultsFirst"}) {
        OrderedJson doc = OrderedJson::parse(overridden(model, 2));
        doc["proposalOrder"] = order;
        EXPECT_EQ(listed::outcome(doc.dump(1), DOCS_DIR), written) << order;
    }
}

// An output type chosen in the dialog is floating under true doubles or true
// singles. A demodulator fed an integer input is then refused, and its
// advice is the choice that helps, 1 (by propagation), naming the popup and
// the override: with that choice the model runs as it does without an
// override. Without an override a floating choice is refused with the advice
// to choose an integer type there.
struct OverriddenOutputPopup {
    const char* block;
    int popup;            // the output-data-type popup the block reads
    const char* values;   // int16 symbols of one frame
    std::vector<const char*> also = {};  // parameters as "index=value"
};

const OverriddenOutputPopup kOverriddenOutputPopups[] = {
    {"blkconstelrx", 7, "[1+1i -1+0i 0+0i 1+0i 0-1i]"},
    {"blkconstelrx", 6, "[1+1i -1+0i 0+0i 1+0i 0-1i]", {"2=1"}},
    {"blkoffsetqrx", 4, "[1+1i -1+1i 1-1i -1-1i]", {"0=2"}},
    {"blkoffsetqrx", 3, "[1+1i -1+1i 1-1i -1-1i]"},
    {"blklevelrx", 8, "[-3+0i -1+0i 1+0i 3+0i]"},
    {"blklevelrx", 7, "[-3+0i -1+0i 1+0i 3+0i]", {"1=1"}},
    {"blkphaserx", 5, "[1+0i 0+1i -1+0i 0-1i]"},
};

// The block alone, with the parameters of its page's first model, fed an
// int16 source of one frame.
std::string demodulatorAlone(const OverriddenOutputPopup& row, const std::string& popupValue, int override) {
    for (const listed::ListedModel& m : listed::listedModels()) {
        if (m.where.find(std::string(row.block) + ".md") == std::string::npos) continue;
        const OrderedJson doc = OrderedJson::parse(m.text);
        for (const OrderedJson& b : doc.value("blocks", OrderedJson::array())) {
            if (b.value("block", "") != row.block) continue;
            OrderedJson params = b["parameters"];
            for (const std::string set : row.also)
                params[std::stoul(set.substr(0, set.find('=')))] = set.substr(set.find('=') + 1);
            params[static_cast<std::size_t>(row.popup)] = popupValue;
            const int frame = static_cast<int>(std::count(row.values, row.values + std::strlen(row.values), 'i'));
            OrderedJson model = {
                {"steps", 1},
                {"blocks",
                 {{{"name", "src"},
                   {"source", {{"values", row.values}, {"frameSize", frame}, {"frameBased", true}, {"dataType", "int16"}}}},
                  {{"name", "demod"}, {"block", row.block}, {"parameters", params}},
                  {{"name", "out"}, {"sink", {{"print", true}}}}}},
                {"connections", {{{"from", "src"}, {"to", "demod"}}, {{"from", "demod"}, {"to", "out"}}}}};
            if (override != 0) model["dataTypeOverride"] = override;
            return model.dump(1);
        }
    }
    ADD_FAILURE() << "no model of " << row.block << " on its page";
    return "";
}

class OverriddenOutputPopups : public ::testing::TestWithParam<OverriddenOutputPopup> {};

TEST_P(OverriddenOutputPopups, TheAdviceNamesTheChoiceThatHelps) {
    const OverriddenOutputPopup& row = GetParam();
    const std::string popup = "Parameter " + std::to_string(row.popup) + " (";
    const std::string byPropagation = listed::outcome(demodulatorAlone(row, "1", 0), DOCS_DIR);
    ASSERT_EQ(byPropagation.find("error"), std::string::npos) << byPropagation;
    for (int override : {1, 2}) {
        SCOPED_TRACE("override " + std::to_string(override));
        // Every type the dialog can choose becomes floating: the input is refused.
        for (const char* choice : {"2", "3", "7", "10"}) {
            const std::string said = errorWithValues(demodulatorAlone(row, choice, override), DOCS_DIR);
            EXPECT_NE(said.find("choose 1 (by propagation) in " + popup), std::string::npos) << choice << ": " << said;
            EXPECT_NE(said.find("under dataTypeOverride " + std::to_string(override) + " ("), std::string::npos)
                << said;
        }
        EXPECT_EQ(listed::outcome(demodulatorAlone(row, "1", override), DOCS_DIR), byPropagation);
    }
    const std::string floating = errorWithValues(demodulatorAlone(row, "3", 0), DOCS_DIR);
    EXPECT_NE(floating.find("choose an integer output type in " + popup), std::string::npos) << floating;
}

INSTANTIATE_TEST_SUITE_P(Demodulators, OverriddenOutputPopups, ::testing::ValuesIn(kOverriddenOutputPopups),
                         [](const ::testing::TestParamInfo<OverriddenOutputPopup>& i) {
                             return std::string(i.param.block) + "_" + std::to_string(i.param.popup);
                         });

}  // namespace
