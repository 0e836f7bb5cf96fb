// Every page and example model with all its sources and constants at a
// constant rate ("inf": they send once, at step 0) and at every base step
// (0): the model runs, or a block refuses the rate before the first step
// with a message that names the block and, for a message about sample
// times, the rates of its ports. Nothing may crash or touch memory it does
// not own (the suite runs under the sanitizers).
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "listed_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// The model with every source and constant at the given rate.
std::string atRate(const std::string& text, const OrderedJson& rate) {
    OrderedJson doc = OrderedJson::parse(text);
    for (OrderedJson& b : doc["blocks"])
        for (const char* kind : {"source", "constant"})
            if (b.contains(kind)) {
                b[kind].erase("offset");
                b[kind].erase("triggerSteps");
                b[kind]["sampleTime"] = rate;
            }
    return doc.dump(1);
}

bool aboutSampleTimes(const std::string& id) {
    for (const char* word : {"ampleTime", "ampTime"})
        if (id.find(word) != std::string::npos) return true;
    return false;
}

TEST(RateExtremes, EveryModelRunsOrRefusesTheRateByName) {
    const struct {
        OrderedJson rate;
        const char* named;  // how a refusal names the rate of a port
    } rates[] = {{"inf", "constant"}, {0, "sample time 0, offset 0"}};
    int models = 0, refused = 0;
    for (const listed::ListedModel& m : listed::listedModels()) {
        if (!OrderedJson::parse(m.text).contains("blocks")) continue;
        ++models;
        for (const auto& r : rates) {
            const std::string where = m.where + " at " + r.rate.dump();
            sim::LoadedModel loaded = sim::parseModel(atRate(m.text, r.rate), "rates.json", m.baseDir);
            try {
                loaded.run();
                loaded.model->terminate();
            } catch (const sim::BlockError& e) {
                ++refused;
                EXPECT_TRUE(loaded.model->hasBlock(e.block())) << where << ": " << e.what();
                EXPECT_FALSE(e.id().empty() || e.text().empty()) << where << ": " << e.what();
                if (!aboutSampleTimes(e.id())) continue;
                EXPECT_NE(e.detail().find(r.named), std::string::npos) << where << ": " << e.what();
                EXPECT_TRUE(e.callback() != "mdlOutputs" && loaded.model->stepCount() == 0) << where << ": " << e.what();
            }
        }
    }
    EXPECT_GE(models, 40);
    EXPECT_GE(refused, 1);  // continuous rates reach blocks that refuse them
}

}  // namespace

// A multirate block divides or multiplies the rate of its input: a
// constant rate leaves it nothing to divide, and is refused as a
// continuous one is, naming the rate (the frame-based form runs once).
TEST(RateExtremes, AMultirateBlockRefusesAConstantRate) {
    const auto oqpsk = [](const std::string& frame, const std::string& rate) {
        return R"({"steps": 4, "blocks": [
            {"name": "x", "source": {"values": "[1+1i -1+1i 1-1i -1-1i]", "complex": true, )" + frame +
               R"(, "sampleTime": )" + rate + R"(}},
            {"name": "rx", "block": "blkoffsetqrx",
             "parameters": ["1", "0", "3", "3", "1", "1", "1", "1", "16", "1", "32", "30", "1", "16", "14"]},
            {"name": "out", "sink": {}}],
            "connections": [{"from": "x", "to": "rx"}, {"from": "rx", "to": "out"}]})";
    };
    const struct {
        const char* what;
        std::string text;
        const char* error;  // empty: runs
    } rows[] = {
        {"sample-based, constant", oqpsk(R"("frameSize": 1)", R"("inf")"),
         "dspshared:system:sampTimeNotDiscreteNonConst: The sample time must be discrete and not constant."},
        {"sample-based, every base step", oqpsk(R"("frameSize": 1)", "0"),
         "dspshared:system:sampTimeNotDiscreteNonConst: The sample time must be discrete and not constant."},
        {"frame-based, constant", oqpsk(R"("frameSize": 4, "frameBased": true)", R"("inf")"), ""},
    };
    for (const auto& row : rows) {
        const std::string got = listed::outcome(row.text, DOCS_DIR);
        if (*row.error) EXPECT_EQ(got.rfind(std::string("error in 'rx': ") + row.error, 0), 0u) << row.what << ": " << got;
        else EXPECT_EQ(got, "out:\n0 0 0 0\n") << row.what;  // once, at step 0: one frame decided
    }
}
