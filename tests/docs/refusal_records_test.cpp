// One refusal, one record. Each model of a block's page runs
//  - with one of its block's dialog parameters given a bad value (a count
//    of 0 or 1, a negative, fractional or non-power-of-two number, NaN,
//    Inf, an empty or a two-element vector, a matrix, a complex value,
//    text, a value beyond 2^31), and with pairs of such values in two
//    parameters at once;
//  - with a host service made to fail (block memory, table memory,
//    fixed-point values, run-time parameters, host arrays, workspace
//    writes) from its n-th call on, for each call the model makes.
// Wherever the block (or the host on its behalf) refuses, the model's log
// holds one error record: the refusal the run stops with, nothing recorded
// after it. The values and pairs are drawn with a seed: CORVAN_SWEEP_SEED
// draws others, CORVAN_SWEEP_EVERY=1 gives every parameter every value on
// every model (and more pairs).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hostutil/FaultInjection.h"
#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

// Named: the test programs are built in batches of sources.
namespace refusalrecords {

using shapes::Json;
namespace faults = hostutil::faults;

const std::vector<std::string>& badValues() {
    static const std::vector<std::string> values = {
        "0", "1", "-2", "2.5", "6", "NaN", "Inf", "-Inf", "[]", "[4 4]", "[1 2; 3 4]", "2+1i", "'abc'", "2147483648",
    };
    return values;
}

constexpr int kPairs = 20;  // pairs of parameters given bad values, drawn

const faults::Service kServices[] = {
    faults::Service::blockMemory, faults::Service::tableMemory, faults::Service::fixptValue,
    faults::Service::runTimeParam, faults::Service::numericArray, faults::Service::stringArray,
    faults::Service::workspaceWrite,
};

// Calls of a service, each failing from there on: every one of the first
// kEveryCallUpTo, then every kStride-th.
constexpr std::uint64_t kEveryCallUpTo = 24;
constexpr std::uint64_t kStride = 7;

using Changes = std::vector<std::pair<std::size_t, std::string>>;

// The page's model with the block's parameters changed as given (each
// change named in row), run for two steps.
Json changed(const shapes::Page& page, const Changes& changes, std::string& row) {
    Json model = page.model;
    model.erase("stopTime");
    model["steps"] = 2;
    for (Json& b : model["blocks"]) {
        if (b.value("name", "") != page.block) continue;
        for (const auto& [index, value] : changes) {
            b["parameters"][index] = value;
            row += " parameter " + std::to_string(index) + " = " + value;
        }
    }
    return model;
}

// Runs the model: the error records of its log, one line each ("" for a
// model-file rule or memory that ran out, which no block refuses).
std::vector<std::string> errorRecords(const shapes::Page& page, const Json& model) {
    sim::LoadedModel loaded;
    try {
        loaded = sim::parseModel(model.dump(1), page.deliverable + "_records.json", DOCS_DIR "/blocks");
        loaded.run();
        loaded.model->terminate();
    } catch (const sim::BlockError&) {
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> records;
    if (loaded.model)
        for (const auto& e : loaded.model->errors())
            records.push_back(e.block + " (" + e.callback + "): " + e.message.id + ": " + e.message.text);
    return records;
}

std::string listed(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) text += "\n  " + r;
    return text;
}

class RefusalRecords : public ::testing::TestWithParam<std::string> {
protected:
    // A refusal must stand alone in the model's log.
    void expectOneRecordPerRefusal(const shapes::Page& page, const Json& model, const std::string& row) {
        ++variants_;
        const std::vector<std::string> records = errorRecords(page, model);
        if (records.empty()) return;
        ++refusals_;
        EXPECT_EQ(records.size(), 1u) << GetParam() << ", " << row << ": " << records.size()
                                      << " error records for one refusal:" << listed(records);
    }

    int variants_ = 0;
    int refusals_ = 0;
};

std::size_t parameterCount(const shapes::Page& page) {
    for (const Json& b : page.model["blocks"])
        if (b.value("name", "") == page.block && b.contains("parameters")) return b["parameters"].size();
    return 0;
}

TEST_P(RefusalRecords, EachRefusalOfABadDialogValueIsOneRecord) {
    const char* seedText = std::getenv("CORVAN_SWEEP_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::atol(seedText)) : 151u;
    const char* everyText = std::getenv("CORVAN_SWEEP_EVERY");
    const bool every = everyText != nullptr && std::string(everyText) == "1";
    std::mt19937 draw(seed);
    const std::vector<shapes::Page> pages = shapes::readPages(DOCS_DIR, GetParam());
    std::uniform_int_distribution<std::size_t> anyModel(0, pages.size() - 1);
    std::uniform_int_distribution<std::size_t> anyValue(0, badValues().size() - 1);
    const auto run = [&](std::size_t m, const Changes& changes) {
        std::string row = "model " + std::to_string(m + 1) + " (seed " + std::to_string(seed) + "),";
        const Json model = changed(pages[m], changes, row);
        expectOneRecordPerRefusal(pages[m], model, row);
    };
    // Each parameter with a value drawn, on a model drawn (every value on
    // every model with CORVAN_SWEEP_EVERY=1); then pairs.
    const std::size_t n = parameterCount(pages.front());
    for (std::size_t p = 0; p < n; ++p) {
        if (!every) {
            const std::size_t m = anyModel(draw);
            if (p < parameterCount(pages[m])) run(m, {{p, badValues()[anyValue(draw)]}});
            continue;
        }
        for (std::size_t m = 0; m < pages.size(); ++m)
            for (const std::string& v : badValues())
                if (p < parameterCount(pages[m])) run(m, {{p, v}});
    }
    for (int k = 0; n >= 2 && k < (every ? 8 : 1) * kPairs; ++k) {
        const std::size_t m = anyModel(draw);
        const std::size_t count = parameterCount(pages[m]);
        if (count < 2) continue;
        std::uniform_int_distribution<std::size_t> anyParameter(0, count - 1);
        const std::size_t first = anyParameter(draw);
        const std::size_t second = (first + 1 + anyParameter(draw) % (count - 1)) % count;
        run(m, {{first, badValues()[anyValue(draw)]}, {second, badValues()[anyValue(draw)]}});
    }
    if (n > 0) {
        EXPECT_GT(refusals_, 0);
    }
}

TEST_P(RefusalRecords, EachRefusalOfAFailingHostServiceIsOneRecord) {
    const std::vector<shapes::Page> pages = shapes::readPages(DOCS_DIR, GetParam());
    for (std::size_t m = 0; m < pages.size(); ++m) {
        std::string base = "model " + std::to_string(m + 1) + ",";
        const Json model = changed(pages[m], {}, base);
        for (const faults::Service service : kServices) {
            std::uint64_t calls = 0;
            {
                const faults::FaultScope counting;
                faults::failCall(service, std::numeric_limits<std::uint64_t>::max());  // counts, fails none
                expectOneRecordPerRefusal(pages[m], model, base + " counting");
                calls = faults::callsSeen(service);
            }
            for (std::uint64_t n = 1; n <= calls; n += n < kEveryCallUpTo ? 1 : kStride) {
                const faults::FaultScope scope;
                faults::failFromCall(service, n);
                expectOneRecordPerRefusal(pages[m], model,
                                          base + " service " + std::to_string(static_cast<int>(service)) +
                                              " failing from call " + std::to_string(n) + " of " +
                                              std::to_string(calls));
            }
        }
    }
    EXPECT_GT(variants_, 0);
}

// The M-PSK demodulator of its page (integer output, Gray mapping) with an
// M that is no whole number above 1: refused as such, one record, with no
// second one that M is no power of two.
TEST(RefusalRecordsOfM, AnMThatIsNoWholeNumberAboveOneIsOneRecordWithGrayMapping) {
    const shapes::Page page = shapes::readPages(DOCS_DIR, "blkphaserx").front();
    for (const char* m : {"0", "1", "-2", "2.5", "NaN", "[]", "[4 4]"}) {
        std::string row = "M";
        const std::vector<std::string> records = errorRecords(page, changed(page, {{1, "2"}, {2, "2"}, {0, m}}, row));
        ASSERT_EQ(records.size(), 1u) << row << listed(records);
        EXPECT_NE(records.front().find("comm:system:maryWrongTypeOrVal"), std::string::npos) << row << listed(records);
    }
}

// The error-vector meter of its page with every request for block memory
// refused (as under an address-space limit): its work widths ask for two
// buffers in a row, and the one record says that memory could not be had.
TEST(RefusalRecordsOfMemory, ABlockRefusedTwoBuffersInARowRecordsItOnce) {
    const shapes::Page page = shapes::readPages(DOCS_DIR, "blkvecerror").front();
    std::string row = "blkvecerror";
    const faults::FaultScope scope;
    faults::failEveryCall(faults::Service::blockMemory);
    const std::vector<std::string> records = errorRecords(page, changed(page, {}, row));
    ASSERT_EQ(records.size(), 1u) << row << listed(records);
    EXPECT_NE(records.front().find("dspshared:system:memoryAllocationFailed"), std::string::npos) << listed(records);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalRecords, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace refusalrecords
