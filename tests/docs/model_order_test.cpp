// A model gives one result whatever the order of its lists: every complete
// model of the pages (```json fences under docs/) and every model of
// examples/ is run in process as written and with its blocks and its
// connections listed in a few fixed other orders, and each run must end the
// same way (the same error, or none) with the same samples in every printed
// sink and the same workspace variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "listed_models.h"

namespace {

using OrderedJson = nlohmann::ordered_json;
using listed::ListedModel;
using listed::outcome;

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
    const auto errorRate = [](const std::string& txRate, const std::string& rxRate) {
        const std::string frames2 = R"(, "frameSize": 2, "frameBased": true, )";
        return R"({"steps": 4, "blocks": [{"name": "tx", "source": {"values": "[1 0 0 0 0 0 1 0]")" + frames2 + txRate +
               R"(}}, {"name": "rx", "source": {"values": "[1 1 1 0 0 1 1 1]")" + frames2 + rxRate +
               R"(}}, {"name": "ber", "block": "blkbitcount",
               "parameters": ["0", "0", "1", "[]", "2", "'x'", "0", "0", "100", "1000"]},
               {"name": "y", "sink": {"print": true}}],
               "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "ber:1"}, {"from": "ber", "to": "y"}]})";
    };
    const struct {
        const char* name;
        std::string text;
        std::string expected;  // part of the outcome
    } rows[] = {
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
    };
    for (const auto& row : rows) {
        const std::string written = sameInEveryOrder(row.text, DOCS_DIR, row.name);
        EXPECT_NE(written.find(row.expected), std::string::npos) << row.name << ":\n" << written;
    }
}

}  // namespace
