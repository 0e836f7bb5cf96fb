// Every refusal a block gives names what its page lists. Each model of a
// block's page runs with the host source that drives an input of the block
// retyped (every built-in type, fixed point of 16, 33, 64, 65 and 128 bits,
// signed and unsigned; complex samples of double and unsigned 16-bit fixed
// point), with each output's sink typed (complex too), and under the model's
// data-type overrides 1, 2 and 3. Where the block refuses (its own error, not
// the host's rule), its page names the identifier, and the message names the
// port or parameter it is about (or the override), in its text or in the
// values beside it; the model's log holds one record of the refusal, with
// those values.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

// Named: the test programs are built in batches of sources.
namespace pagerefusals {

using shapes::Json;

std::string pageText(const std::string& deliverable) {
    std::ifstream in(std::string(DOCS_DIR) + "/blocks/" + deliverable + ".md");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json fixedPoint(bool isSigned, int wordLength, int fractionLength) {
    return Json{{"signed", isSigned}, {"wordLength", wordLength}, {"fractionLength", fractionLength}};
}

const std::vector<std::pair<std::string, Json>>& portTypes() {
    static const std::vector<std::pair<std::string, Json>> types = {
        {"double", "double"},  {"single", "single"},  {"int8", "int8"},      {"uint8", "uint8"},
        {"int16", "int16"},    {"uint16", "uint16"},  {"int32", "int32"},    {"uint32", "uint32"},
        {"boolean", "boolean"},
        {"sfix16_En10", fixedPoint(true, 16, 10)},   {"ufix16_En10", fixedPoint(false, 16, 10)},
        {"sfix33_En5", fixedPoint(true, 33, 5)},     {"sfix64_En20", fixedPoint(true, 64, 20)},
        {"ufix64", fixedPoint(false, 64, 0)},        {"sfix65_En10", fixedPoint(true, 65, 10)},
        {"sfix128_En60", fixedPoint(true, 128, 60)},
    };
    return types;
}

const std::vector<std::pair<std::string, Json>>& complexTypes() {
    static const std::vector<std::pair<std::string, Json>> types = {
        {"double", "double"}, {"ufix16_En10", fixedPoint(false, 16, 10)}};
    return types;
}

struct Refusal {
    std::string row, id, text, detail;
    int records = 0;            // the block's error records in the model's log
    std::string loggedDetail;   // the values of the first, as `corvan run` prints them
};

// The block the connection end names ("name" or "name:port"), and its port.
std::pair<std::string, int> endpoint(const Json& v) {
    const std::string s = v.get<std::string>();
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos) return {s, 0};
    return {s.substr(0, colon), std::stoi(s.substr(colon + 1))};
}

Json* blockNamed(Json& model, const std::string& name) {
    for (Json& b : model["blocks"])
        if (b.value("name", "") == name) return &b;
    return nullptr;
}

class PageRefusals : public ::testing::TestWithParam<std::string> {
protected:
    // Runs a variant of the page's model; a refusal by the block is kept.
    void runVariant(const shapes::Page& page, Json model, const std::string& row) {
        model.erase("stopTime");
        model["steps"] = 2;
        ++variants_;
        sim::LoadedModel loaded;
        try {
            loaded = sim::parseModel(model.dump(1), page.deliverable + "_refusals.json", DOCS_DIR "/blocks");
            loaded.run();
        } catch (const sim::BlockError& e) {
            if (e.block() != page.block || e.id().rfind("host:", 0) == 0) return;
            Refusal r{row, e.id(), e.text(), e.detail()};
            if (loaded.model)
                for (const auto& m : loaded.model->errors())
                    if (m.block == page.block && r.records++ == 0) r.loggedDetail = m.message.detail;
            refusals_.push_back(r);
        } catch (const std::exception&) {
            // a source whose values its type refuses, or a model-file rule: no block refusal
        }
    }

    void retypedInputs(const shapes::Page& page, const std::string& where) {
        for (const Json& c : page.model["connections"]) {
            const auto [to, port] = endpoint(c["to"]);
            const auto [from, unused] = endpoint(c["from"]);
            if (to != page.block) continue;
            Json model = page.model;
            Json* driver = blockNamed(model, from);
            if (driver == nullptr) continue;
            const char* kind = driver->contains("source") ? "source" : driver->contains("constant") ? "constant" : "";
            if (*kind == '\0') continue;
            for (const auto& [name, type] : portTypes()) {
                (*driver)[kind]["dataType"] = type;
                runVariant(page, model, where + "input " + std::to_string(port) + " " + name);
            }
            // complex samples, of a floating-point and an unsigned fixed-point type
            (*driver)[kind]["complex"] = true;
            for (const auto& [name, type] : complexTypes()) {
                (*driver)[kind]["dataType"] = type;
                runVariant(page, model, where + "input " + std::to_string(port) + " complex " + name);
            }
        }
    }

    void typedOutputs(const shapes::Page& page, const std::string& where) {
        for (const Json& c : page.model["connections"]) {
            const auto [from, port] = endpoint(c["from"]);
            const auto [to, unused] = endpoint(c["to"]);
            if (from != page.block) continue;
            Json model = page.model;
            model["proposalOrder"] = "outputsFirst";  // before the sink is found: adding a key moves the blocks
            Json* sink = blockNamed(model, to);
            if (sink == nullptr || !sink->contains("sink")) continue;
            for (const auto& [name, type] : portTypes()) {
                (*sink)["sink"]["dataType"] = type;
                runVariant(page, model, where + "output " + std::to_string(port) + " " + name);
            }
            (*sink)["sink"]["complex"] = true;
            for (const auto& [name, type] : complexTypes()) {
                (*sink)["sink"]["dataType"] = type;
                runVariant(page, model, where + "output " + std::to_string(port) + " complex " + name);
            }
        }
    }

    void overrides(const shapes::Page& page, const std::string& where) {
        for (int override : {1, 2, 3}) {
            Json model = page.model;
            model["dataTypeOverride"] = override;
            runVariant(page, model, where + "dataTypeOverride " + std::to_string(override));
        }
    }

    int variants_ = 0;
    std::vector<Refusal> refusals_;
};

// Whether a message names what it is about, in its text or in the values
// beside it: a port or a parameter by its number ("input 0", "Parameter 5"),
// or the model's data-type override.
bool namesPortOrParameter(const Refusal& r) {
    static const std::regex named("(input|output|Parameter|parameter) [0-9]|override");
    return std::regex_search(r.text + " " + r.detail, named);
}

TEST_P(PageRefusals, ThePageListsEveryIdentifierAndTheMessageNamesItsPort) {
    const std::vector<shapes::Page> pages = shapes::readPages(DOCS_DIR, GetParam());
    for (std::size_t m = 0; m < pages.size(); ++m) {
        const std::string where = "model " + std::to_string(m + 1) + ", ";
        retypedInputs(pages[m], where);
        typedOutputs(pages[m], where);
        overrides(pages[m], where);
    }
    const std::string page = pageText(GetParam());
    std::set<std::string> seen;
    for (const Refusal& r : refusals_) {
        if (!seen.insert(r.id + "\n" + r.text).second) continue;
        const std::string tail = r.id.substr(r.id.rfind(':') + 1);
        EXPECT_NE(page.find(tail), std::string::npos)
            << r.row << ": the page does not list " << r.id << " (" << r.text << " [" << r.detail << "])";
        EXPECT_TRUE(namesPortOrParameter(r)) << r.row << ": " << r.id << ": " << r.text << " [" << r.detail << "]";
        // one refusal, one record, with the values the error carries
        EXPECT_EQ(r.records, 1) << r.row << ": " << r.id << ": " << r.text;
        EXPECT_EQ(r.loggedDetail, r.detail) << r.row << ": " << r.id << ": " << r.text;
    }
    EXPECT_GT(variants_, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRefusals, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace pagerefusals
