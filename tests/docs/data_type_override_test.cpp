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

}  // namespace
