// A model gives one result whatever the order of its lists: every complete
// model of the pages (```json fences under docs/) and every model of
// examples/ is run in process as written and with its blocks and its
// connections listed in a few fixed other orders, and each run must end the
// same way (the same error, or none) with the same samples in every printed
// sink and the same workspace variables. Rates follow one rule: a block of
// one rate or a port-based one takes them from its driven inputs, and a
// sink added to an output, at a sample time of its own or inheriting,
// changes what no other sink collects, in the page models and in seeded
// random models of several rates, triggers and multitasking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "libyx/yx.h"
#include "libzab/zab.h"
#include "listed_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using OrderedJson = nlohmann::ordered_json;
using listed::ListedModel;
using listed::listedModels;
using listed::outcome;

// blkdiffeq as a one-channel FIR filter in direct form with numerator 1: y = x.
const std::string kIdentityFir =
    R"(["1", "1", "0", "0", "1", "[1]", "1", "0.5", "[1; 0; 0; 0; 0]", "[1 1]", "0", "0", "0", "1", "1", "16", "15",
    "8", "8", "2", "20", "8", "2", "20", "20", "8", "20", "8", "2", "20", "8", "8", "8", "8", "0", "16", "8", "0",
    "32", "12", "0", "40", "12", "2", "16", "4", "0", "16", "8", "3", "2"])";

// Generators that nothing drives (sample time -1, no inputs), one bit a hit:
// 1 0 0 1 0 ... (x^3 + x + 1 from [0 0 1]) and 0 0 1 0 0 ... (Kasami,
// x^6 + x + 1).
const std::string kUndrivenPn = R"({"block": "blkshiftreg", "parameters": ["[1 0 1 1]", "1", "[0 0 1]", "1",
    "[0 0 1]", "0", "1", "[10 1]", "-1", "0", "1", "0", "0", "1", "8", "0", "1"]})";
const std::string kUndrivenKasami = R"({"block": "blkcodesetgen", "parameters": ["[1 0 0 0 0 1 1]", "[0 0 0 0 0 1]",
    "[-2 0]", "0", "0", "1", "[8 1]", "-1", "0", "1", "0", "1"]})";

// The one rule on triggers that the generators' pages and model-files.md
// state alike (compared with the line breaks of the pages as spaces).
const std::string kGeneratorTriggerRule =
    "A trigger that drives an input of a generator (a source with `triggerSteps`, or a block it drives) makes the "
    "generator triggered, whatever its sample time: all its ports take the trigger's rate and it runs on the "
    "trigger's steps only, a periodic input beside it held.";

// A page with its line breaks as spaces.
std::string pageText(const std::string& page) {
    std::ifstream in(std::string(DOCS_DIR) + "/" + page);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::vector<std::size_t> asWritten(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    return order;
}

// A fixed shuffle of 0 .. n-1 (Fisher-Yates on a linear congruential
// sequence, the same on every platform).
std::vector<std::size_t> shuffled(std::size_t n, std::uint64_t seed) {
    std::vector<std::size_t> order = asWritten(n);
    for (std::size_t i = n; i > 1; --i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[i - 1], order[(seed >> 33) % i]);
    }
    return order;
}

std::vector<std::size_t> reversed(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = n - 1 - i;
    return order;
}

OrderedJson permuted(const OrderedJson& list, const std::vector<std::size_t>& order) {
    OrderedJson out = OrderedJson::array();
    for (std::size_t i : order) out.push_back(list[i]);
    return out;
}

// Runs the model as written and in the other orders; each must give what
// the written one gives, which is returned.
std::string sameInEveryOrder(const std::string& text, const std::string& baseDir, const std::string& where) {
    const std::string written = outcome(text, baseDir);
    const OrderedJson doc = OrderedJson::parse(text);
    const std::size_t nb = doc["blocks"].size(), nc = doc["connections"].size();
    const struct {
        const char* name;
        std::vector<std::size_t> blocks, connections;
    } orders[] = {
        {"blocks reversed", reversed(nb), asWritten(nc)},
        {"connections reversed", asWritten(nb), reversed(nc)},
        {"both reversed", reversed(nb), reversed(nc)},
        {"both shuffled", shuffled(nb, nb * 31 + nc), shuffled(nc, nc * 17 + 5)},
    };
    for (const auto& o : orders) {
        OrderedJson other = doc;
        other["blocks"] = permuted(doc["blocks"], o.blocks);
        other["connections"] = permuted(doc["connections"], o.connections);
        EXPECT_EQ(outcome(other.dump(1), baseDir), written) << where << ", " << o.name;
    }
    return written;
}

TEST(ModelOrder, EveryPageAndExampleModelGivesOneResultWhateverTheOrderOfItsLists) {
    const std::vector<ListedModel> models = listed::listedModels();
    EXPECT_GE(models.size(), 40u);
    for (const ListedModel& m : models) {
        const OrderedJson doc = OrderedJson::parse(m.text);
        if (!doc.contains("blocks") || !doc.contains("connections")) continue;
        sameInEveryOrder(m.text, m.baseDir, m.where);
    }
}

// A block of one rate whose inputs run at different rates: the fastest
// rate, the slower inputs held; no fastest rate (a trigger beside a period):
// refused. A port-based block that gives every port one rate (the error-rate
// block) takes the fastest rate of its inputs as well; one whose callbacks
// give an input a slower rate than its driver's (the timing recovery's reset
// input, at the symbol rate) warns. Outputs worked by hand (the AWGN channel
// in mode 4 with variance 1 gives y = x + n; the error counts compare frame
// k // p of each input, p its sample time).
TEST(ModelOrder, MixedInputRatesFollowOneRule) {
    const std::string awgn = R"({"name": "awgn", "block": "blkgaussnoise",
        "parameters": ["4", "0", "0", "0", "1", "1", "1", "1", "1", "0"]})";
    const std::string frames = R"("frameSize": 2, "dims": [1, 2], "frameBased": true)";
    // Tx frames [1 0] [0 0] [0 0] [1 0] and Rx frames [1 1] [1 0] [0 1] [1 1]
    // at the given rates into the error-rate block, four steps.
    const auto errorRate = [](const std::string& txRate, const std::string& rxRate, int steps = 4) {
        const std::string frames2 = R"(, "frameSize": 2, "frameBased": true, )";
        return R"({"steps": )" + std::to_string(steps) +
               R"(, "blocks": [{"name": "tx", "source": {"values": "[1 0 0 0 0 0 1 0]")" + frames2 + txRate +
               R"(}}, {"name": "rx", "source": {"values": "[1 1 1 0 0 1 1 1]")" + frames2 + rxRate +
               R"(}}, {"name": "ber", "block": "blkbitcount",
               "parameters": ["0", "0", "1", "[]", "2", "'x'", "0", "0", "100", "1000"]},
               {"name": "y", "sink": {"print": true}}],
               "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "ber:1"}, {"from": "ber", "to": "y"}]})";
    };
    // Tx all zeros, Rx frames with 1 2 3 4 0 1 2 3 errors, Rx through an
    // identity filter, the counts into a sink of the given rate; eight steps.
    const auto filteredRx = [](const std::string& sinkRate) {
        return R"({"steps": 8, "blocks": [
            {"name": "tx", "source": {"values": "[0 0 0 0]", "frameSize": 4, "frameBased": true, "cyclic": true}},
            {"name": "rx", "source": {"values": "[1 0 0 0 1 1 0 0 1 1 1 0 1 1 1 1 0 0 0 0 1 0 0 0 1 1 0 0 1 1 1 0]",
                                      "frameSize": 4, "frameBased": true}},
            {"name": "fir", "block": "blkdiffeq", "parameters": )" +
               kIdentityFir + R"(},
            {"name": "ber", "block": "blkbitcount", "parameters": ["0", "0", "1", "[]", "2", "'ber'", "0", "0", "100", "1000"]},
            {"name": "y", "sink": {"print": true)" +
               sinkRate + R"(}}],
            "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "fir"}, {"from": "fir", "to": "ber:1"},
                            {"from": "ber", "to": "y"}]})";
    };
    // Block "a" (a source or block entry) into sink "a", beside a source at 1
    // watched by a probe sink at 0.5, up to the stop time.
    const auto probed = [](const std::string& entry, int stopTime) {
        return R"({"stopTime": )" + std::to_string(stopTime) + R"(, "blocks": [{"name": "a", )" + entry +
               R"(}, {"name": "k", "source": {"values": "[1 2 3 4 5 6 7 8]"}},
               {"name": "aOut", "sink": {"print": true}}, {"name": "probe", "sink": {"print": true, "sampleTime": 0.5}}],
               "connections": [{"from": "a", "to": "aOut"}, {"from": "k", "to": "probe"}]})";
    };
    // A generator "pn" that nothing drives, its bits into "pnOut"; cyclic
    // sources of the given rates (the first into the channel with the
    // generator, the channel into "y"), eight seconds.
    const auto undriven = [&](const std::string& generator, const std::vector<std::string>& rates) {
        std::string blocks = R"({"name": "pn", )" + generator.substr(1) +
                             R"(, {"name": "pnOut", "sink": {"print": true}}, )" + awgn +
                             R"(, {"name": "y", "sink": {"print": true}})";
        std::string connections = R"({"from": "pn", "to": "pnOut"}, {"from": "pn", "to": "awgn:0"},
            {"from": "s0", "to": "awgn:1"}, {"from": "awgn", "to": "y"})";
        for (std::size_t k = 0; k < rates.size(); ++k) {
            const std::string s = "s" + std::to_string(k);
            blocks += R"(, {"name": ")" + s + R"(", "source": {"values": "[101 102 103]", "cyclic": true, )" +
                      rates[k] + R"(}}, {"name": "at_)" + s + R"(", "sink": {"print": false}})";
            if (k > 0) connections += R"(, {"from": ")" + s + R"(", "to": "at_)" + s + R"("})";
        }
        return R"({"stopTime": 8, "blocks": [)" + blocks + R"(], "connections": [)" + connections + "]}";
    };
    const std::string late = R"("sampleTime": 4, "offset": 3)";
    const struct {
        const char* name;
        std::string text;
        std::string expected;          // part of the outcome
        const char* absent = nullptr;  // not part of it
    } rows[] = {
        // The generator takes the fastest rate, 2, before the channel
        // decides: the channel runs at 2 and reads each of its bits; the
        // source at (4, 3) is held (0 before its first frame at 3).
        {"a generator nothing drives beside periods 2 and (4, 3), into a channel with the second",
         undriven(kUndrivenPn, {late, R"("sampleTime": 2)"}), "pnOut:\n1\n0\n0\n1\n0\ny:\n1\n0\n101\n102\n102\n",
         "inputFramesUnread"},
        // the fastest rate keeps its offset: hits at 3 and 7
        {"a generator nothing drives beside (4, 3) alone", undriven(kUndrivenPn, {late}),
         "pnOut:\n1\n0\ny:\n102\n102\n"},
        // every base step (of 2) before the periods 4 and 6: hits at 0 2 4 6 8
        {"a generator nothing drives beside every base step",
         undriven(kUndrivenPn, {R"("sampleTime": 0)", R"("sampleTime": 4)", R"("sampleTime": 6)"}),
         "pnOut:\n1\n0\n0\n1\n0\ny:\n102\n102\n103\n102\n102\n"},
        {"a Kasami generator nothing drives beside every base step",
         undriven(kUndrivenKasami, {R"("sampleTime": 0)", R"("sampleTime": 4)", R"("sampleTime": 6)"}),
         "pnOut:\n0\n0\n1\n0\n0\ny:\n101\n102\n104\n101\n102\n"},
        {"the noise faster: the signal held",
         R"({"steps": 4, "blocks": [{"name": "x", "source": {"values": "[1 2 3 4]", )" + frames +
             R"(, "sampleTime": 2}}, {"name": "n", "source": {"values": "[10 20 30 40 50 60 70 80]", )" + frames +
             "}}, " + awgn + R"(, {"name": "y", "sink": {"print": true}}],
             "connections": [{"from": "x", "to": "awgn:0"}, {"from": "n", "to": "awgn:1"}, {"from": "awgn", "to": "y"}]})",
         "y:\n11 22\n31 42\n53 64\n73 84\n"},
        {"a trigger beside a period",
         R"({"steps": 4, "blocks": [{"name": "x", "source": {"values": "[1 2 3 4]", )" + frames +
             R"(, "triggerSteps": [0, 2]}}, {"name": "n", "source": {"values": "[10 20 30 40]", )" + frames +
             "}}, " + awgn + R"(, {"name": "y", "sink": {"print": true}}],
             "connections": [{"from": "x", "to": "awgn:0"}, {"from": "n", "to": "awgn:1"}, {"from": "awgn", "to": "y"}]})",
         "error in 'awgn': host:system:inputRatesUnordered: Block 'awgn' runs at one rate, and no rate of its inputs "
         "is the fastest to run it at: input 0 (\"awgn:0\") is triggered by 'x'; input 1 (\"awgn:1\") is sample "
         "time 1, offset 0."},
        {"erasures every base step into the BCH decoder",
         R"({"steps": 1, "blocks": [
             {"name": "rx", "source": {"values": "[1 0 1 0 0 0 1 0 0 0 1 1 1 1 0]", "frameSize": 15, "frameBased": true}},
             {"name": "erased", "source": {"values": "[0 0 0 0 0 0 0 0 0 0 0 0 0 0 0]", "frameSize": 15,
                                           "frameBased": true, "sampleTime": 0}},
             {"name": "dec", "block": "blkcyclicdec", "parameters": ["15", "5", "4", "3", "19", "1", "0", "0", "[]", "1", "0", "1"]},
             {"name": "msg", "sink": {"print": true}}],
             "connections": [{"from": "rx", "to": "dec:0"}, {"from": "erased", "to": "dec:1"}, {"from": "dec", "to": "msg"}]})",
         "sampleTimeNotDiscrete"},
        {"error rate, Rx (input 1) faster: Tx held", errorRate(R"("sampleTime": 2)", R"("sampleTime": 1)"),
         "y:\n0.5 1 2\n0.25 1 4\n0.3333333333333333 2 6\n0.5 4 8\n"},
        {"error rate, Tx (input 0) faster: Rx held", errorRate(R"("sampleTime": 1)", R"("sampleTime": 2)"),
         "y:\n0.5 1 2\n0.75 3 4\n0.6666666666666666 4 6\n0.5 4 8\n"},
        {"error rate, equal rates", errorRate(R"("sampleTime": 1)", R"("sampleTime": 1)"),
         "y:\n0.5 1 2\n0.5 2 4\n0.5 3 6\n0.5 4 8\n"},
        {"timing recovery, reset driven faster than the symbol rate",
         R"({"steps": 4, "blocks": [{"name": "x", "source": {"values": "[1 1i -1 -1i]", "complex": true}},
             {"name": "reset", "source": {"values": "[0 1 0 0]"}},
             {"name": "rec", "block": "blkclockrec", "parameters": ["2", "0.25", "3", "1"]},
             {"name": "symbols", "sink": {"print": true}}, {"name": "phase", "sink": {"print": true}}],
             "connections": [{"from": "x", "to": "rec:0"}, {"from": "reset", "to": "rec:1"},
                             {"from": "rec:0", "to": "symbols"}, {"from": "rec:1", "to": "phase"}]})",
         "warning in 'rec': host:system:inputFramesUnread: Block 'rec', input 1 (\"rec:1\") runs at a rate (sample "
         "time 2, offset 0) whose hits miss frames of block 'reset', which drives it (sample time 1, offset 0): those "
         "frames are never read.\n"},
        {"error rate, Tx triggered beside a periodic Rx", errorRate(R"("triggerSteps": [0, 2])", R"("sampleTime": 1)"),
         "y:\n0.5 1 2\n0.5 2 4\nwarning in 'ber': host:system:inputFramesUnread: Block 'ber', input 1 (\"ber:1\") "
         "runs at a rate (triggered by 'tx') whose hits miss frames of block 'rx', which drives it (sample time 1, "
         "offset 0): those frames are never read.\n"},
        // Every frame is read: Rx frames at 0 3 6 (or 1 3 5) are compared at
        // the block's hits 0 2 4 6 with Tx frames 0 1 2 3.
        {"error rate, Rx slower than the block: each frame held and read",
         errorRate(R"("sampleTime": 2)", R"("sampleTime": 3)", 7), "y:\n0.5 1 2\n0.75 3 4\n0.6666666666666666 4 6\n0.75 6 8\n",
         "inputFramesUnread"},
        {"error rate, Rx at Tx's period one step later: each frame read at the next hit",
         errorRate(R"("sampleTime": 2)", R"("sampleTime": 2, "offset": 1)", 7),
         "y:\n0.5 1 2\n0.75 3 4\n0.6666666666666666 4 6\n0.75 6 8\n", "inputFramesUnread"},
        {"error rate, Tx triggered on every step beside a periodic Rx",
         errorRate(R"("triggerSteps": [0, 1, 2, 3])", R"("sampleTime": 1)"), "y:\n0.5 1 2\n0.5 2 4\n0.5 3 6\n0.5 4 8\n",
         "inputFramesUnread"},
        // The counter runs at Rx's rate through the filter, whatever the
        // sink's: cumulative errors 1 3 6 10 10 11 13 16 over 4 8 ... 32.
        {"error rate, Rx through a filter, a sink at 2", filteredRx(R"(, "sampleTime": 2)"),
         "y:\n0.25 1 4\n0.5 6 12\n0.5 10 20\n0.4642857142857143 13 28\n", "inputFramesUnread"},
        {"error rate, Rx through a filter, a sink at 0.5", filteredRx(R"(, "sampleTime": 0.5)"),
         "y:\n0.25 1 4\n0.25 1 4\n0.375 3 8\n0.375 3 8\n0.5 6 12\n0.5 6 12\n0.625 10 16\n0.625 10 16\n",
         "inputFramesUnread"},
        {"error rate, Rx through a filter, an inherited sink", filteredRx(""),
         "y:\n0.25 1 4\n0.375 3 8\n0.5 6 12\n0.625 10 16\n0.5 10 20\n0.4583333333333333 11 24\n"
         "0.4642857142857143 13 28\n0.5 16 32\n",
         "inputFramesUnread"},
        // A probe sink at 0.5 on another signal: the source at every base
        // step still sends at 0 1 2 3, the trigger fires at times 0 and 2
        // (steps 0 and 2 of the other rates), the block nothing drives runs
        // at 1; the probe collects what the other source wrote last.
        {"every step beside a probe sink at 0.5", probed(R"("source": {"values": "[1 2 3 4 5 6 7 8]", "sampleTime": 0})", 3),
         "aOut:\n1\n2\n3\n4\nprobe:\n1\n1\n2\n2\n3\n3\n4\n"},
        {"a trigger beside a probe sink at 0.5", probed(R"("source": {"values": "[10 20 30]", "triggerSteps": [0, 2, 3]})", 2),
         "aOut:\n10\n20\nprobe:\n1\n1\n2\n2\n3\n"},
        {"a block nothing drives beside a probe sink at 0.5", probed(R"("block": "blkdiffeq", "parameters": )" + kIdentityFir, 2),
         "aOut:\n0\n0\n0\nprobe:\n1\n1\n2\n2\n3\n"},
        // Multitasking: the counter, triggered on every step, runs in the
        // task of Rx's period and reads each Rx frame of its step, though
        // the probe's faster task comes first: 2 errors in 5.
        {"a triggered counter in multitasking beside a probe sink at 0.5",
         R"({"stopTime": 4, "solverMode": "multi", "blocks": [
             {"name": "tx", "source": {"values": "[0 0 0 0 0]", "triggerSteps": [0, 1, 2, 3, 4]}},
             {"name": "rx", "source": {"values": "[1 0 0 1 0]"}},
             {"name": "ber", "block": "blkbitcount", "parameters": ["0", "0", "1", "[]", "2", "'x'", "0", "0", "100", "1000"]},
             {"name": "y", "sink": {"print": true}}, {"name": "probe", "sink": {"print": true, "sampleTime": 0.5}}],
             "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "ber:1"}, {"from": "ber", "to": "y"},
                             {"from": "rx", "to": "probe"}]})",
         "y:\n1 1 1\n0.5 1 2\n0.3333333333333333 1 3\n0.5 2 4\n0.4 2 5\n"},
    };
    for (const auto& row : rows) {
        const std::string written = sameInEveryOrder(row.text, DOCS_DIR, row.name);
        EXPECT_NE(written.find(row.expected), std::string::npos) << row.name << ":\n" << written;
        if (row.absent) {
            EXPECT_EQ(written.find(row.absent), std::string::npos) << row.name << ":\n" << written;
        }
    }
}

// What the printed sinks of a run collected, hit by hit, by time.
using Series = std::vector<std::pair<double, std::string>>;  // (time, the hit's line)
struct SinkRun {
    std::string error;  // how the run ended, when not well
    double baseStep = 1.0;
    std::int64_t steps = 0;
    std::map<std::string, Series> sinks;
    std::vector<std::string> warnings;       // identifiers
    std::vector<std::string> warningTexts;
    std::vector<std::string> pluginOutputs;  // "block:port", the port-based blocks' first
};

SinkRun runSinks(const OrderedJson& doc, const std::string& baseDir) {
    zab::clearWorkspaces();
    SinkRun out;
    try {
        sim::LoadedModel loaded = sim::parseModel(doc.dump(1), "sinks.json", baseDir);
        try {
            out.steps = loaded.run();
            loaded.model->terminate();
        } catch (const sim::BlockError& e) {
            out.error = e.id() + ": " + e.text();
        }
        sim::Model& model = *loaded.model;
        out.baseStep = model.baseStep();
        for (const std::string& name : loaded.printedSinks) {
            const sim::SinkData& d = model.block(name).sinkData();
            std::ostringstream text;
            d.writeText(text);
            std::istringstream lines(text.str());
            std::string line;
            for (std::size_t k = 0; k < d.hitSteps.size() && std::getline(lines, line); ++k)
                out.sinks[name].emplace_back(static_cast<double>(d.hitSteps[k]) * out.baseStep, line);
        }
        for (const auto& w : model.warnings()) {
            out.warnings.push_back(w.message.id);
            out.warningTexts.push_back(w.message.text);
        }
        std::vector<std::string> others;
        for (const auto& b : doc["blocks"]) {
            if (!b.contains("block")) continue;
            const sim::Block& block = model.block(b["name"].get<std::string>());
            for (int k = 0; k < block.numOutputs(); ++k)
                (block.record()->numSampleTimes == -1 ? out.pluginOutputs : others)
                    .push_back(block.name() + ":" + std::to_string(k));
        }
        out.pluginOutputs.insert(out.pluginOutputs.end(), others.begin(), others.end());
    } catch (const sim::ModelFileError& e) {
        out.error = e.what();
    } catch (const sim::BlockError& e) {
        out.error = e.id() + ": " + e.text();
    }
    zab::clearWorkspaces();
    return out;
}

bool sameTimeOf(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

void expectSameSeries(const Series& got, const Series& want, const std::string& where) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_TRUE(sameTimeOf(got[k].first, want[k].first)) << where << ", hit " << k;
        EXPECT_EQ(got[k].second, want[k].second) << where << ", hit " << k;
    }
}

// Each hit of `watch` shows the line `seen` collected last at or before it.
void expectHeld(const Series& watch, const Series& seen, const std::string& where) {
    EXPECT_FALSE(watch.empty()) << where;
    std::size_t last = 0;
    for (const auto& [time, line] : watch) {
        while (last < seen.size() && (seen[last].first < time || sameTimeOf(seen[last].first, time))) ++last;
        ASSERT_GT(last, 0u) << where << ", nothing collected by " << time;
        EXPECT_EQ(line, seen[last - 1].second) << where << ", at " << time;
    }
}

// The model with a printed sink `name` on `from` ("block:port") at the
// given sample time ("" inherits), run over the time `reference` ran.
OrderedJson withSink(OrderedJson doc, const std::string& name, const std::string& from, const std::string& sampleTime,
                     const SinkRun& reference) {
    OrderedJson sink = {{"print", true}};
    if (!sampleTime.empty()) sink["sampleTime"] = std::stod(sampleTime);
    doc["blocks"].push_back({{"name", name}, {"sink", sink}});
    doc["connections"].push_back({{"from", from}, {"to", name}});
    if (doc.contains("steps") && reference.steps > 0) {
        doc.erase("steps");
        doc["stopTime"] = static_cast<double>(reference.steps - 1) * reference.baseStep;
    }
    return doc;
}

const char* const kSinkRates[] = {"2", "0.5", ""};

// A port-based block whose inputs come through other blocks takes its rates
// from them, whatever watches its output: a sink there at its own sample
// time collects at each of its hits what the block wrote last (as an
// inherited sink saw it in the page's own model), and every sink of the
// page's model prints what it printed. Each source that drives the block
// directly is moved behind an identity filter. The page's first
// single-tasking model: in multitasking a faster sink reads a slower
// block's frame of the step before.
TEST(ModelOrder, ASinkOfItsOwnRateSetsNoRateUpstream) {
    const std::vector<ListedModel> models = listedModels();
    for (const std::string deliverable : {"blkbitcount", "blkboxcarsum", "blkclockrec", "blkminshiftclock",
                                          "blkcontphaserx", "blkoffsetqtx", "blkoffsetqrx"}) {
        const auto page = std::find_if(models.begin(), models.end(), [&](const ListedModel& m) {
            return m.where.rfind("blocks/" + deliverable + ".md:", 0) == 0 &&
                   m.text.find("\"" + deliverable + "\"") != std::string::npos &&
                   m.text.find("\"solverMode\": \"multi\"") == std::string::npos;
        });
        ASSERT_NE(page, models.end()) << deliverable;
        const OrderedJson doc = OrderedJson::parse(page->text);
        std::string block;
        std::set<std::string> sources;
        for (const auto& b : doc["blocks"]) {
            if (b.value("block", "") == deliverable) block = b["name"];
            if (b.contains("source")) sources.insert(b["name"].get<std::string>());
        }
        const SinkRun reference = runSinks(withSink(doc, "seen", block + ":0", "", {}), page->baseDir);
        ASSERT_EQ(reference.error, "") << page->where;

        OrderedJson filtered = doc;
        filtered["connections"] = OrderedJson::array();
        for (const auto& c : doc["connections"]) {
            const std::string from = c["from"], to = c["to"];
            if (!sources.count(from) || to.rfind(block, 0) != 0 || (to != block && to[block.size()] != ':')) {
                filtered["connections"].push_back(c);
                continue;
            }
            const std::string fir = "fir_" + from;
            filtered["blocks"].push_back({{"name", fir}, {"block", "blkdiffeq"}, {"parameters", OrderedJson::parse(kIdentityFir)}});
            filtered["connections"].push_back({{"from", from}, {"to", fir}});
            filtered["connections"].push_back({{"from", fir}, {"to", to}});
        }
        for (const std::string rate : kSinkRates) {
            const std::string where = page->where + ", a sink at " + (rate.empty() ? "the inherited rate" : rate);
            const SinkRun run = runSinks(withSink(withSink(filtered, "seen", block + ":0", "", reference), "watch",
                                                  block + ":0", rate, reference),
                                         page->baseDir);
            ASSERT_EQ(run.error, "") << where;
            for (const auto& [name, series] : reference.sinks) expectSameSeries(run.sinks.at(name), series, where + ", " + name);
            expectHeld(run.sinks.at("watch"), reference.sinks.at("seen"), where);
            EXPECT_EQ(std::count(run.warnings.begin(), run.warnings.end(), "host:system:inputFramesUnread"), 0) << where;
        }
    }
}

// The DBPSK link's 0 dB counter, whose Rx comes through the channel and the
// demodulator, counts every frame though a sink at 2 watches it: 19900 bits
// by the last hit at time 198.
TEST(ModelOrder, TheLinkCounterCountsEveryFrameWhateverItsSinkRuns) {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/dbpsk_link.json");
    OrderedJson doc = OrderedJson::parse(in);
    for (auto& b : doc["blocks"])
        if (b["name"] == "errors0dB") b["parameters"][4] = "2";
    const SinkRun reference = runSinks(withSink(doc, "seen", "errors0dB", "", {}), EXAMPLES_DIR);
    ASSERT_EQ(reference.error, "");
    const SinkRun run = runSinks(withSink(doc, "watch", "errors0dB", "2", reference), EXAMPLES_DIR);
    ASSERT_EQ(run.error, "");
    const Series& watch = run.sinks.at("watch");
    ASSERT_EQ(watch.size(), 100u);
    EXPECT_TRUE(sameTimeOf(watch.back().first, 198.0));
    EXPECT_EQ(watch.back().second.substr(watch.back().second.rfind(' ') + 1), "19900");
    expectHeld(watch, reference.sinks.at("seen"), "dbpsk_link");
}

// A sequence generator runs with its inputs left unconnected exactly as
// without them: at its own sample time, or (sample time -1) at the fastest
// rate of the model, every base step and a period's offset included. Each
// neighbourhood (the sources beside the generator, each into a sink of its
// own) with sample time -1 and 3, PN and Kasami: the generator's hits are
// those the page's rule gives, worked by hand here; its k-th hit shows the
// k-th bit of its sequence; with the reset input (or, for the PN
// generator, the initial-states or mask input) left unconnected it gives
// the same hits, and, with the reset, the same bits. With the reset driven,
// a generator of its own rate refuses every base step, an offset and
// another period with the identifiers its page lists, and one of sample
// time -1 runs at the reset's rate; a trigger at the reset makes either
// triggered, on the trigger's steps. The page lists every identifier the
// generator's rates can raise and states the rule on triggers as
// model-files.md does.
TEST(ModelOrder, AGeneratorWithInputsNothingDrivesRunsAsWithoutThem) {
    struct Generator {
        const char* name;
        std::string entry;  // sample time -1, no inputs
        int sampleTime, reset;
        std::vector<int> otherInputs;  // further settings that add an input (to "2")
        const char* page;
        std::vector<std::string> firstBits;  // of the sequence, as its page's example prints them
        std::vector<std::string> rateIds;    // every identifier its rates can raise
    };
    const Generator generators[] = {
        {"PN", kUndrivenPn, 8, 11, {1, 3}, "blocks/blkshiftreg.md", {"1", "0", "0", "1", "0", "1", "1", "1", "0"},
         {"dspshared:system:sampleTimeNotDiscrete", "dspshared:system:sampleTimeOffsetNotZero",
          "comm:system:maskSmpTmNotEqlOutSmpTm", "comm:system:resetOutputSampTimesDiffer",
          "comm:system:outSmpTmNotSmpTmSetting"}},
        {"Kasami", kUndrivenKasami, 7, 10, {}, "blocks/blkcodesetgen.md", {"0", "0", "1", "0", "0", "1", "0", "1", "0"},
         {"dspshared:system:sampleTimeNotDiscrete", "dspshared:system:sampleTimeOffsetNotZero",
          "comm:system:resetOutputSampTimesDiffer", "comm:system:outSmpTmNotSmpTmSetting"}}};
    const std::vector<double> allSteps = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* name;
        std::vector<std::string> sources;
        std::vector<double> inherited, own;  // the hits at sample time -1 and 3, eight seconds
    } rows[] = {
        {"alone: sample time 1 or its own", {}, allSteps, {0, 3, 6}},
        {"beside (3, 1): the offset kept", {R"("sampleTime": 3, "offset": 1)"}, {1, 4, 7}, {0, 3, 6}},
        {"beside every base step", {R"("sampleTime": 0)"}, allSteps, {0, 3, 6}},
        {"beside periods 2 and (4, 3)", {R"("sampleTime": 2)", R"("sampleTime": 4, "offset": 3)"}, {0, 2, 4, 6, 8},
         {0, 3, 6}},
    };
    // A model of the generator into "out" beside the sources; the reset
    // input, when asked for, driven by "r" at the given rate.
    auto model = [](OrderedJson generator, const std::vector<std::string>& sources, const std::string& resetRate) {
        OrderedJson doc = {{"stopTime", 8}};
        generator["name"] = "gen";
        doc["blocks"] = OrderedJson::array({generator, {{"name", "out"}, {"sink", {{"print", true}}}}});
        doc["connections"] = OrderedJson::array({{{"from", "gen"}, {"to", "out"}}});
        for (std::size_t k = 0; k < sources.size(); ++k) {
            const std::string s = "s" + std::to_string(k);
            doc["blocks"].push_back(OrderedJson::parse(R"({"name": ")" + s + R"(", "source": {"values": "[1 2 3]", )" +
                                                       sources[k] + "}}"));
            doc["blocks"].push_back({{"name", "at_" + s}, {"sink", {{"print", false}}}});
            doc["connections"].push_back({{"from", s}, {"to", "at_" + s}});
        }
        if (!resetRate.empty()) {
            doc["blocks"].push_back(OrderedJson::parse(R"({"name": "r", "source": {"values": "[0 0 0]", )" + resetRate + "}}"));
            doc["connections"].push_back({{"from", "r"}, {"to", "gen:0"}});
        }
        return doc;
    };
    auto times = [](const Series& series) {
        std::vector<double> t;
        for (const auto& hit : series) t.push_back(hit.first);
        return t;
    };
    for (const Generator& g : generators) {
        OrderedJson plain = OrderedJson::parse(g.entry);
        // The sequence, one bit a second for nine seconds.
        const SinkRun alone = runSinks(model(plain, {}, ""), DOCS_DIR);
        ASSERT_EQ(alone.error, "") << g.name;
        std::vector<std::string> bits;
        for (const auto& hit : alone.sinks.at("out")) bits.push_back(hit.second);
        ASSERT_EQ(bits.size(), 9u) << g.name;
        EXPECT_EQ(bits, g.firstBits) << g.name;
        for (const auto& row : rows)
            for (const int sampleTime : {-1, 3}) {
                const std::string where = std::string(g.name) + ", sample time " + std::to_string(sampleTime) + ", " + row.name;
                OrderedJson without = plain;
                without["parameters"][g.sampleTime] = std::to_string(sampleTime);
                const std::vector<double>& hits = sampleTime == -1 ? row.inherited : row.own;
                const SinkRun reference = runSinks(model(without, row.sources, ""), DOCS_DIR);
                ASSERT_EQ(reference.error, "") << where;
                const Series& out = reference.sinks.at("out");
                EXPECT_EQ(times(out), hits) << where;
                for (std::size_t k = 0; k < out.size() && k < bits.size(); ++k)
                    EXPECT_EQ(out[k].second, bits[k]) << where << ", hit " << k;
                OrderedJson withReset = without;
                withReset["parameters"][g.reset] = "1";
                const SinkRun reset = runSinks(model(withReset, row.sources, ""), DOCS_DIR);
                EXPECT_EQ(reset.error, "") << where << ", reset unconnected";
                if (reset.error.empty()) expectSameSeries(reset.sinks.at("out"), out, where + ", reset unconnected");
                for (const int input : g.otherInputs) {
                    OrderedJson withInput = without;
                    withInput["parameters"][input] = "2";
                    const SinkRun run = runSinks(model(withInput, row.sources, ""), DOCS_DIR);
                    EXPECT_EQ(run.error, "") << where << ", parameter " << input << " an unconnected input";
                    if (run.error.empty()) {
                        EXPECT_EQ(times(run.sinks.at("out")), hits) << where << ", parameter " << input;
                    }
                }
            }
        // The reset driven at a rate of its own.
        std::string page;
        {
            std::ifstream in(std::string(DOCS_DIR) + "/" + g.page);
            page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (const std::string& id : g.rateIds)
            EXPECT_NE(page.find("`" + id + "`"), std::string::npos) << g.page << " does not list " << id;
        EXPECT_NE(pageText(g.page).find(kGeneratorTriggerRule), std::string::npos) << g.page << ": the trigger rule";
        const struct {
            const char* rate;
            const char* ownRefusal;         // at sample time 3
            std::vector<double> inherited;  // the hits at sample time -1
            std::vector<double> own;        // the hits at sample time 3
        } driven[] = {
            {R"("sampleTime": 3)", "", {0, 3, 6}, {0, 3, 6}},
            {R"("sampleTime": 0)", "dspshared:system:sampleTimeNotDiscrete", allSteps, {}},
            {R"("sampleTime": 3, "offset": 1)", "dspshared:system:sampleTimeOffsetNotZero", {1, 4, 7}, {}},
            {R"("sampleTime": 2)", "comm:system:resetOutputSampTimesDiffer", {0, 2, 4, 6, 8}, {}},
            // the trigger, the model's only rate, counts base steps of 1:
            // the generator runs on its steps whatever its sample time
            {R"("triggerSteps": [0, 2, 5])", "", {0, 2, 5}, {0, 2, 5}},
        };
        for (const auto& d : driven)
            for (const int sampleTime : {-1, 3}) {
                const std::string where = std::string(g.name) + ", sample time " + std::to_string(sampleTime) +
                                          ", reset driven at " + d.rate;
                OrderedJson generator = plain;
                generator["parameters"][g.sampleTime] = std::to_string(sampleTime);
                generator["parameters"][g.reset] = "1";
                const SinkRun run = runSinks(model(generator, {}, d.rate), DOCS_DIR);
                if (sampleTime == 3 && *d.ownRefusal) {
                    EXPECT_EQ(run.error.rfind(d.ownRefusal, 0), 0u) << where << ": " << run.error;
                    EXPECT_NE(page.find(std::string("`") + d.ownRefusal + "`"), std::string::npos) << where << ": " << g.page;
                    continue;
                }
                ASSERT_EQ(run.error, "") << where;
                const std::vector<double>& hits = sampleTime == 3 ? d.own : d.inherited;
                EXPECT_EQ(times(run.sinks.at("out")), hits) << where;
            }
    }
}

// A trigger at the PN generator's reset beside its mask input driven at the
// generator's own period 3: the generator is triggered, its hits the
// trigger's steps 0, 2 and 5 counted in base steps of 3 (times 0, 6 and
// 15, past the stop time 8), the mask input held and its unread frames
// warned of. model-files.md states the rule as the generators' pages do.
TEST(ModelOrder, ATriggerAtAGeneratorsInputMakesItTriggered) {
    OrderedJson generator = OrderedJson::parse(kUndrivenPn);
    generator["name"] = "gen";
    generator["parameters"][3] = "2";   // the mask from input 0
    generator["parameters"][8] = "3";   // its own period
    generator["parameters"][11] = "1";  // the reset, input 1
    OrderedJson doc = {{"stopTime", 8}};
    doc["blocks"] = OrderedJson::array(
        {generator, OrderedJson::parse(R"({"name": "mask", "source": {"values": "[0 0 1]", "frameSize": 3, "sampleTime": 3}})"),
         OrderedJson::parse(R"({"name": "r", "source": {"values": "[0 0 0]", "triggerSteps": [0, 2, 5]}})"),
         {{"name", "out"}, {"sink", {{"print", true}}}}});
    doc["connections"] = OrderedJson::array(
        {{{"from", "mask"}, {"to", "gen:0"}}, {{"from", "r"}, {"to", "gen:1"}}, {{"from", "gen"}, {"to", "out"}}});
    const SinkRun run = runSinks(doc, DOCS_DIR);
    ASSERT_EQ(run.error, "");
    const Series& out = run.sinks.at("out");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(sameTimeOf(out[0].first, 0.0));
    EXPECT_TRUE(sameTimeOf(out[1].first, 6.0));
    EXPECT_EQ(std::count(run.warnings.begin(), run.warnings.end(), "host:system:inputFramesUnread"), 1);
    EXPECT_NE(pageText("model-files.md").find(kGeneratorTriggerRule), std::string::npos);
}

// A block that nothing drives and that cannot take the rate it is given
// stops the run with its own identifier, and the message's values state
// the rate, that it was the model's fastest, and the block whose rate it
// is: the integrate-and-dump block's input, left unconnected, beside a
// source at every base step (as model-files.md quotes it).
TEST(ModelOrder, ARateABlockNothingDrivesCannotTakeIsRefusedSayingWhereItCameFrom) {
    const std::string text = R"({"stopTime": 4, "blocks": [
        {"name": "clock", "source": {"values": "[1 2 3 4]", "sampleTime": 0}}, {"name": "ticks", "sink": {"print": false}},
        {"name": "dump", "block": "blkboxcarsum", "parameters": ["2", "0", "0", "2", "32", "0", "4", "16", "0", "1", "1"]},
        {"name": "out", "sink": {"print": true}}],
        "connections": [{"from": "clock", "to": "ticks"}, {"from": "dump", "to": "out"}]})";
    sim::LoadedModel loaded = sim::parseModel(text, "dump.json", DOCS_DIR);
    try {
        loaded.model->initialize();
        ADD_FAILURE() << "the model ran";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.block(), "dump");
        EXPECT_EQ(e.id(), "dspshared:system:sampTimeNotDiscreteNonConst");
        const std::string given = "input 0 (\"dump:0\"), which nothing drives, was proposed the model's fastest rate, "
                                  "sample time 0, offset 0, that of block 'clock'";
        EXPECT_NE(e.detail().find(given), std::string::npos) << e.detail();
        std::ifstream in(std::string(DOCS_DIR) + "/model-files.md");
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at; (at = page.find('\n')) != std::string::npos;) page[at] = ' ';
        EXPECT_NE(page.find("`input 0 (\"dump:0\"), which nothing drives, was proposed the model's fastest rate, sample "
                            "time 0, offset 0, that of block 'clock'`"),
                  std::string::npos);
    }
}

// Every sink of the reference run collects in `run` what it collected
// there, at the same times.
void expectSameSinks(const SinkRun& run, const SinkRun& reference, const std::string& where) {
    EXPECT_EQ(run.error, reference.error) << where;
    for (const auto& [name, series] : reference.sinks) {
        if (run.sinks.count(name))
            expectSameSeries(run.sinks.at(name), series, where + " " + name);
        else
            ADD_FAILURE() << where << " " << name << " printed nothing";
    }
}

// Adding sinks to outputs of a model, at 2, at 0.5 and inheriting, changes
// nothing that any other sink of the model collects over the same time.
// One added sink per rate, each on another output (those of the port-based
// blocks first), all in one run.
TEST(ModelOrder, AddedSinksChangeNoOtherSink) {
    for (const ListedModel& m : listedModels()) {
        const OrderedJson doc = OrderedJson::parse(m.text);
        if (!doc.contains("blocks") || !doc.contains("connections")) continue;
        const SinkRun reference = runSinks(doc, m.baseDir);
        if (!reference.error.empty() || reference.pluginOutputs.empty()) continue;
        OrderedJson added = doc;
        std::string where = m.where + ", sinks";
        for (std::size_t k = 0; k < std::size(kSinkRates); ++k) {
            const std::string rate = kSinkRates[k];
            const std::string from = reference.pluginOutputs[k % reference.pluginOutputs.size()];
            added = withSink(added, "addedSink" + std::to_string(k), from, rate, reference);
            where += " at " + (rate.empty() ? std::string("the inherited rate") : rate) + " on " + from + ";";
        }
        expectSameSinks(runSinks(added, m.baseDir), reference, where);
    }
}

// The same on seeded random models of several rates: sources at periods
// with offsets, at every base step, at a constant rate and triggered; a
// chain of identity filters, an error-rate block whose two inputs may run
// at different rates, a filter nothing drives, a generator nothing drives
// (which the filters or the error-rate block may take); single- and
// multitasking. Each output has a printed sink; probe sinks at rates the
// model does not have (finer, coarser, and no multiple of its step) are
// added on random outputs. The generator may have its reset input, left
// unconnected, and a sample time of its own. Every frame of the generator
// is read, but by a block that a trigger runs. CORVAN_SWEEP_CASES sets the
// number of models.
TEST(ModelOrder, AddedSinksChangeNoOtherSinkOfRandomModels) {
    const char* cases = std::getenv("CORVAN_SWEEP_CASES");
    const int models = cases ? std::atoi(cases) : 24;
    std::uint64_t seed = 130;
    auto next = [&seed](std::size_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((seed >> 33) % n);
    };
    // the first seven a block may take; every base step and constant only into sinks
    const std::vector<std::string> rates = {R"("sampleTime": 1)", R"("sampleTime": 2)", R"("sampleTime": 0.5)",
                                            R"("sampleTime": 1.5, "offset": 0.5)", R"("sampleTime": 2, "offset": 1)",
                                            R"("triggerSteps": [0, 2, 3, 7])", R"("triggerSteps": [1, 4, 5, 6])",
                                            R"("sampleTime": 0)", R"("sampleTime": "inf")"};
    const std::size_t takeable = 7;
    const char* const probes[] = {"0.25", "0.3", "0.7", "3", "2.5", "0.125"};
    for (int model = 0; model < models; ++model) {
        OrderedJson doc = {{"stopTime", 6}, {"solverMode", next(2) ? "multi" : "single"}};
        doc["blocks"] = OrderedJson::array();
        doc["connections"] = OrderedJson::array();
        std::vector<std::string> outputs;
        std::vector<std::string> forBlocks;  // the sources a filter or the error-rate block may take
        for (std::size_t k = 0, n = 2 + next(3); k < n; ++k) {
            const std::string name = "s" + std::to_string(k);
            const std::size_t rate = next(k == 0 ? takeable : rates.size());
            doc["blocks"].push_back(OrderedJson::parse(R"({"name": ")" + name +
                                                       R"(", "source": {"values": "[1 0 0 1 1 0 1 0 0 1 1 1 0 1 0 0]", )"
                                                       R"("cyclic": true, )" + rates[rate] + "}}"));
            outputs.push_back(name);
            if (rate < takeable) forBlocks.push_back(name);
        }
        auto addBlock = [&](const std::string& name, const std::string& entry) {
            OrderedJson b = OrderedJson::parse(entry);
            b["name"] = name;
            doc["blocks"].push_back(b);
            outputs.push_back(name);
        };
        auto connect = [&](const std::string& from, const std::string& to) {
            doc["connections"].push_back({{"from", from}, {"to", to}});
        };
        if (next(2)) {
            OrderedJson generator = OrderedJson::parse(next(2) ? kUndrivenPn : kUndrivenKasami);
            // its reset input left unconnected half the time; a sample time
            // of its own (1 or 2) a third of the time
            const bool pn = generator["block"] == "blkshiftreg";
            if (next(2)) generator["parameters"][pn ? 11 : 10] = "1";
            if (next(3) == 0) generator["parameters"][pn ? 8 : 7] = next(2) ? "1" : "2";
            addBlock("pn", generator.dump());
            forBlocks.push_back("pn");
        }
        std::string from = forBlocks[next(forBlocks.size())];
        for (std::size_t k = 0, n = next(3); k < n; ++k) {
            const std::string fir = "fir" + std::to_string(k);
            addBlock(fir, R"({"block": "blkdiffeq", "parameters": )" + kIdentityFir + "}");
            connect(from, fir);
            from = fir;
        }
        if (next(2)) {
            addBlock("ber", R"({"block": "blkbitcount", "parameters": ["0", "0", "1", "[]", "2", "'x'", "0", "0", "100", "1000"]})");
            connect(forBlocks[next(forBlocks.size())], "ber:0");
            connect(forBlocks[next(forBlocks.size())], "ber:1");
        }
        if (next(2)) addBlock("undriven", R"({"block": "blkdiffeq", "parameters": )" + kIdentityFir + "}");
        for (const std::string& out : outputs) {
            doc["blocks"].push_back({{"name", "at_" + out}, {"sink", {{"print", true}}}});
            connect(out, "at_" + out);
        }
        const SinkRun reference = runSinks(doc, DOCS_DIR);
        OrderedJson added = doc;
        std::string where = "random model " + std::to_string(model) + " " + doc.dump() + ", sinks";
        for (const std::string& text : reference.warningTexts) {
            if (text.find("(triggered by ") != std::string::npos) continue;  // a trigger's reader: by its rule
            EXPECT_EQ(text.find("of block 'pn'"), std::string::npos) << where << ": " << text;
        }
        for (std::size_t k = 0, n = 1 + next(2); k < n; ++k) {
            const std::string rate = probes[next(std::size(probes))], on = outputs[next(outputs.size())];
            added = withSink(added, "probe" + std::to_string(k), on, rate, reference);
            where += " at " + rate + " on " + on + ";";
        }
        expectSameSinks(runSinks(added, DOCS_DIR), reference, where);
    }
}

}  // namespace
