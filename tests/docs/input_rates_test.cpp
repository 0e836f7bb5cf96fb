// Rates that give a block no time between two samples, or none at offset 0.
//
// (a) Every block that takes inputs, each input fed the frame its page's
//     model gives it, repeated, at a triggered rate (every base step), a
//     constant rate, an offset of half a period and every base step: the
//     block refuses the rate before the first step with a message that
//     names an input and the rate, and code generation refuses it alike;
//     or it gives at each of its hits what it gives at the period (the
//     constant rate: its first frame), and its generated code gives the
//     same bit for bit.
// (b) A generator of its own rate with two driven inputs: each input must
//     bring the block's period, whichever is proposed first; a generator
//     that inherits its rate runs at the faster input, the slower held, as
//     its page says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "emit/sim_parity.h"
#include "libyx/number_text.h"
#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using shapes::Json;
using shapes::Page;
using shapes::frameOf;
using shapes::sameValues;

constexpr int kHits = 4;

enum class Rate { period, triggered, constant, offset, everyStep };

struct RateRow {
    Rate rate;
    const char* name;
};
const RateRow kRates[] = {{Rate::triggered, "triggered"},
                          {Rate::constant, "constant"},
                          {Rate::offset, "offset"},
                          {Rate::everyStep, "every base step"}};

// The period the page's model gives input 0 (1 where it has none).
double periodOf(const Page& page) {
    const double p = page.inputs.empty() ? 1.0 : page.inputs[0].period;
    return p > 0.0 && std::isfinite(p) ? p : 1.0;
}

std::string numberText(double v) { return yx::numberText(v); }

// The block alone, each input fed by a probe source that repeats the frame
// the input first received in the page's model, at the rate given, every
// output into a sink of its own.
std::string modelAt(const Page& page, Rate rate) {
    shapes::ProbeModel probes;
    for (int k = 0; k < static_cast<int>(page.inputs.size()); ++k) {
        const shapes::InputSeen& in = page.inputs[static_cast<std::size_t>(k)];
        std::vector<double> frame = in.frame;
        if (frame.empty()) frame.assign(static_cast<std::size_t>(in.width() * (in.complex ? 2 : 1)), 0.0);
        probes.probes.push_back(shapes::Probe{k, in.dims, {}, {}, frame, 0});
    }
    Json m = Json::parse(shapes::probeModelText(page, probes));
    // Only the block, its probes and its sinks.
    std::set<std::string> kept{page.block};
    Json blocks = Json::array();
    for (const Json& b : m["blocks"]) {
        const std::string name = b["name"].get<std::string>();
        if (name == page.block || name.rfind("probe_", 0) == 0) {
            blocks.push_back(b);
            kept.insert(name);
        }
    }
    Json connections = Json::array();
    for (const Json& c : m["connections"]) {
        const auto blockOf = [](const Json& end) {
            const std::string s = end.get<std::string>();
            return s.substr(0, s.find(':'));
        };
        if (kept.count(blockOf(c["from"])) && kept.count(blockOf(c["to"]))) connections.push_back(c);
    }
    m["blocks"] = blocks;
    m["connections"] = connections;
    m.erase("steps");
    const double period = periodOf(page);
    for (Json& b : m["blocks"]) {
        if (!b.contains("source")) continue;
        Json& s = b["source"];
        s["cyclic"] = true;
        s.erase("sampleTime");
        s.erase("offset");
        switch (rate) {
            case Rate::period: s["sampleTime"] = period; break;
            case Rate::triggered: s["triggerSteps"] = Json::array({0, 1, 2, 3}); break;
            case Rate::constant: s["sampleTime"] = "inf"; break;
            case Rate::offset:
                s["sampleTime"] = period;
                s["offset"] = period / 2;
                break;
            case Rate::everyStep: s["sampleTime"] = 0; break;
        }
    }
    switch (rate) {
        case Rate::period: m["stopTime"] = period * (kHits - 1); break;
        case Rate::offset: m["stopTime"] = period * (kHits - 1) + period / 2; break;
        case Rate::constant: m["steps"] = 1; break;
        case Rate::triggered:
        case Rate::everyStep: m["steps"] = kHits; break;
    }
    return m.dump(1);
}

struct Outcome {
    bool refused = false;
    std::string id, text, detail, callback;
    std::int64_t steps = 0;
    std::vector<sim::SinkData> sinks;  // of the block's outputs
};

Outcome runModel(const Page& page, const std::string& text) {
    Outcome o;
    sim::LoadedModel loaded = sim::parseModel(text, page.deliverable + "_rates.json", DOCS_DIR "/blocks");
    try {
        loaded.run();
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        o.refused = true;
        o.id = e.id();
        o.text = e.text();
        o.detail = e.detail();
        o.callback = e.callback();
    }
    o.steps = loaded.model->stepCount();
    for (int j = 0; j < page.numOutputs; ++j) o.sinks.push_back(loaded.model->block(shapes::outputSink(j)).sinkData());
    return o;
}

// How code generation of the model ends: "" when it generates, else the
// identifier of its refusal.
std::string emitRefusal(const Page& page, const std::string& text) {
    sim::LoadedModel loaded = sim::parseModel(text, page.deliverable + "_rates.json", DOCS_DIR "/blocks");
    try {
        emit::generateModelC(*loaded.model);
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

// The generated code of the block against the simulation over the run's
// steps: the first difference, described, or "".
std::string parityOf(const Page& page, const std::string& text, std::int64_t steps) {
    sim::LoadedModel loaded = sim::parseModel(text, page.deliverable + "_rates.json", DOCS_DIR "/blocks");
    try {
        emit::SimParity parity(*loaded.model, page.block);
        emit::Difference d = parity.checkInitialization();
        if (!d.found) d = parity.run(static_cast<long>(steps));
        return d.found ? d.describe() : "";
    } catch (const std::exception& e) {
        return std::string("no parity: ") + e.what();
    }
}

// How a refusal names the rate of a port.
std::string rateNamed(Rate rate, double period) {
    switch (rate) {
        case Rate::triggered: return "triggered";
        case Rate::constant: return "constant";
        case Rate::offset: return "offset " + numberText(period / 2);
        case Rate::everyStep: return "sample time 0";
        case Rate::period: break;
    }
    return "";
}

bool namesAnInput(const std::string& s) {
    for (std::size_t at = s.find("input "); at != std::string::npos; at = s.find("input ", at + 1))
        if (at + 6 < s.size() && std::isdigit(static_cast<unsigned char>(s[at + 6]))) return true;
    return false;
}

class InputRates : public ::testing::TestWithParam<std::string> {};

TEST_P(InputRates, EachRateIsRefusedNamingTheInputOrGivesWhatThePeriodGives) {
    const bool trace = std::getenv("CORVAN_RATES_TRACE") != nullptr;
    std::size_t number = 0;
    for (const Page& page : shapes::readPages(DOCS_DIR, GetParam())) {
        ++number;
        if (page.inputs.empty()) continue;
        const std::string model = GetParam() + " model " + std::to_string(number);
        const Outcome reference = runModel(page, modelAt(page, Rate::period));
        ASSERT_FALSE(reference.refused) << model << " at its period: " << reference.id << " " << reference.text;
        const double period = periodOf(page);
        // Generated code is compared where it agrees with the simulation at
        // the period (some blocks' scratch work vectors, or values their
        // pages let differ in the last bits, are compared by their own
        // tests' rules).
        const bool parity =
            number == 1 && parityOf(page, modelAt(page, Rate::period), reference.steps).empty();
        for (const RateRow& r : kRates) {
            const std::string row = model + ", " + r.name;
            const std::string text = modelAt(page, r.rate);
            const Outcome o = runModel(page, text);
            if (trace)
                std::cout << "rates: " << row << ": "
                          << (o.refused ? o.id + ": " + o.text + " [" + o.detail + "]" : std::string("runs")) << std::endl;
            if (o.refused) {
                const std::string said = o.text + " " + o.detail;
                EXPECT_EQ(o.steps, 0) << row << ": refused in " << o.callback;
                EXPECT_NE(o.callback, "mdlOutputs") << row;
                EXPECT_TRUE(namesAnInput(said)) << row << ": " << o.id << ": " << said;
                EXPECT_NE(said.find(rateNamed(r.rate, period)), std::string::npos) << row << ": " << o.id << ": " << said;
                EXPECT_EQ(emitRefusal(page, text), o.id) << row << ": code generation";
                continue;
            }
            ASSERT_EQ(o.sinks.size(), reference.sinks.size()) << row;
            for (std::size_t j = 0; j < o.sinks.size(); ++j) {
                const sim::SinkData& got = o.sinks[j];
                const sim::SinkData& want = reference.sinks[j];
                const std::size_t frames = r.rate == Rate::constant ? 1 : want.frameSizes.size();
                ASSERT_EQ(got.frameSizes.size(), frames) << row << ", output " << j;
                ASSERT_LE(frames, want.frameSizes.size()) << row << ", output " << j;
                for (std::size_t h = 0; h < frames; ++h)
                    EXPECT_TRUE(sameValues(frameOf(got, h), frameOf(want, h))) << row << ", output " << j << ", hit " << h;
            }
            if (parity && r.rate != Rate::everyStep)
                EXPECT_EQ(parityOf(page, text, o.steps), "") << row << ": generated code";
        }
    }
}

std::vector<std::string> blocksWithPages() { return shapes::blockPages(DOCS_DIR); }

INSTANTIATE_TEST_SUITE_P(EveryBlock, InputRates, ::testing::ValuesIn(blocksWithPages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A block with two driven inputs whose rates are bound to each other.
struct TwoInputs {
    const char* name;
    std::string block;                 // its entry, without a name
    std::string inputs[2];             // the source of each input, without a rate
    std::string otherPeriodRefusal[2];  // of another period at that input; "" runs at the faster input
};

// The PN generator: polynomial x^3 + x + 1, one bit per sample.
std::string pnGenerator(const char* initialStates, const char* mask, const char* sampleTime, const char* reset) {
    return std::string(R"({"block": "blkshiftreg", "parameters": ["[1 0 1 1]", ")") + initialStates +
           R"(", "[0 0 1]", ")" + mask + R"(", "[0 0 1]", "0", "1", "[10 1]", ")" + sampleTime +
           R"(", "0", "1", ")" + reset + R"(", "0", "1", "8", "0", "1"]})";
}

const std::string kRegister = R"("values": "[0 0 1]", "frameSize": 3, "cyclic": true)";
const std::string kReset = R"("values": "[1 0 0]", "cyclic": true)";

const TwoInputs kTwoInputs[] = {
    {"PN of its own rate, mask and reset", pnGenerator("1", "2", "1", "1"), {kRegister, kReset},
     {"comm:system:maskSmpTmNotEqlOutSmpTm", "comm:system:resetOutputSampTimesDiffer"}},
    {"PN of its own rate, initial states and mask", pnGenerator("2", "2", "1", "0"), {kRegister, kRegister},
     {"comm:system:maskSmpTmNotEqlOutSmpTm", "comm:system:maskSmpTmNotEqlOutSmpTm"}},
    {"PN inheriting its rate, mask and reset", pnGenerator("1", "2", "-1", "1"), {kRegister, kReset}, {"", ""}},
    {"Kasami inheriting its rate, size and reset",
     R"({"block": "blkcodesetgen", "parameters": ["[1 0 0 0 0 1 1]", "[0 0 0 0 0 1]", "[-2 0]", "0", "1", "1",
         "[8 1]", "-1", "0", "1", "1", "1"]})",
     {R"("values": "[3]", "cyclic": true)", kReset},
     {"", ""}},
    {"timing recovery, frames and reset", R"({"block": "blkclockrec", "parameters": ["2", "0.25", "3", "1"]})",
     {R"("values": "[0.5+0.5i 1+1i 0.5+0.5i -0.5-0.5i]", "complex": true, "frameSize": 4, "frameBased": true,
         "cyclic": true)",
      kReset},
     {"", ""}},
};

// Hits of a rate (period, offset) from time 0 to 3.
int hitsUpTo3(double period, double offset) { return static_cast<int>(std::floor((3.0 - offset) / period)) + 1; }

// Each input of the pair at another period (twice, half) or at an offset
// of half the period, the other at the block's period 1: a generator of its
// own rate refuses it, naming the input and its rate, whichever input is
// proposed first, and code generation refuses it alike; a block whose rate
// is inherited runs at the faster input, the slower held.
TEST(DrivenInputPairs, EachInputOfABoundPairBringsTheBlocksPeriodOrTheFasterRules) {
    const struct {
        double period, offset;
    } others[] = {{2, 0}, {0.5, 0}, {1, 0.5}};
    for (const TwoInputs& b : kTwoInputs)
        for (int at : {0, 1})
            for (const auto& other : others) {
                const std::string row = std::string(b.name) + ", input " + std::to_string(at) + " at sample time " +
                                        numberText(other.period) + ", offset " + numberText(other.offset);
                Json m = {{"stopTime", 3}};
                Json block = Json::parse(b.block);
                block["name"] = "gen";
                m["blocks"] = Json::array({block});
                m["connections"] = Json::array();
                for (int k : {0, 1}) {
                    Json source = Json::parse("{" + b.inputs[k] + "}");
                    source["sampleTime"] = k == at ? other.period : 1.0;
                    if (k == at && other.offset != 0) source["offset"] = other.offset;
                    const std::string name = "in" + std::to_string(k);
                    m["blocks"].push_back({{"name", name}, {"source", source}});
                    m["connections"].push_back({{"from", name}, {"to", "gen:" + std::to_string(k)}});
                }
                m["blocks"].push_back({{"name", "out"}, {"sink", {{"print", false}}}});
                m["connections"].push_back({{"from", "gen"}, {"to", "out"}});
                const std::string text = m.dump(1);
                Page page;
                page.deliverable = "pair";
                page.block = "gen";
                sim::LoadedModel loaded = sim::parseModel(text, "pair.json", DOCS_DIR "/blocks");
                std::int64_t hits = -1;
                std::string error;
                try {
                    loaded.run();
                    hits = loaded.model->block("out").sinkData().hits;
                } catch (const sim::BlockError& e) {
                    error = e.id();
                    const std::string said = e.text() + " " + e.detail();
                    EXPECT_EQ(loaded.model->stepCount(), 0) << row;
                    EXPECT_NE(said.find("input " + std::to_string(at)), std::string::npos) << row << ": " << said;
                    EXPECT_NE(said.find(other.offset != 0 ? "offset " + numberText(other.offset)
                                                          : "period " + numberText(other.period)),
                              std::string::npos)
                        << row << ": " << said;
                }
                const std::string& refusal = b.otherPeriodRefusal[at];
                if (!refusal.empty()) {
                    EXPECT_EQ(error, other.offset != 0 ? "dspshared:system:sampleTimeOffsetNotZero" : refusal) << row;
                } else {
                    EXPECT_EQ(error, "") << row;
                    const bool faster = other.period < 1;
                    EXPECT_EQ(hits, faster ? hitsUpTo3(other.period, 0) : hitsUpTo3(1, 0)) << row;
                }
                EXPECT_EQ(emitRefusal(page, text), error) << row << ": code generation";
            }
}

}  // namespace
