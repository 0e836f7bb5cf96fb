/*
 * Compares the run-time parameters a simulated block holds with those its page defines. Expected
 * values start as plain doubles, often read from dialog literals, and slotValue converts them to
 * the slot's type just before the comparison. The page check builds and initializes each model the
 * page shows, asks the rule for the expected list and hands both to the per-block check.
 */
#include "page_rtp_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "page_models.h"
#include "sim/model_file.h"

namespace cbtest {

namespace {

template <typename T>
double saturatedNearest(double v) {
    // NaN has to be caught first: both range comparisons below are false for it, so it would come
    // back unchanged.
    if (std::isnan(v)) return 0.0;
    const double r = std::round(v);  // halves away from zero
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    // For uint8, 2.5 rounds to 3, 300 becomes 255 and -3 becomes 0.
    return r < lo ? lo : (r > hi ? hi : r);
}

}  // namespace

std::vector<double> literalValues(const std::string& literal) {
    const std::vector<sim::ArrayPtr> parsed = sim::literalParams({literal});
    // The pointer is borrowed from parsed, which must stay in scope while the elements are read.
    const yxArray_tag* a = parsed.at(0).get();
    std::vector<double> v(yxGetNumberOfElements(a));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = yxGetPr(a)[i];
    return v;
}

double slotValue(double value, int typeId) {
    switch (typeId) {
        case kRtpDouble: return value;
        case kRtpSingle: return static_cast<double>(static_cast<float>(value));
        case kRtpUint8: return saturatedNearest<std::uint8_t>(value);
        case kRtpInt32: return saturatedNearest<std::int32_t>(value);
        case kRtpUint32: return saturatedNearest<std::uint32_t>(value);
        default: ADD_FAILURE() << "no conversion to type " << typeId; return value;
    }
}

void expectRunTimeParams(sim::Block& block, const std::vector<ExpectedRtp>& expected) {
    // A wrong count ends this function at once, since the loop below uses the expected indexes on
    // the block's slots.
    ASSERT_EQ(sysobj::bsGetNumRunTimeParams(block.record()), static_cast<int>(expected.size())) << block.name();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedRtp& e = expected[i];
        SCOPED_TRACE("run-time parameter " + std::to_string(i) + " \"" + e.name + "\"");
        const bsParamRec_tag* slot = block.runTimeParam(static_cast<int>(i));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(std::string(slot->name), e.name);
        EXPECT_EQ(slot->dataTypeId, e.typeId);
        EXPECT_EQ(slot->complexSignal, 0);
        const std::vector<double> held = block.runTimeParamValues(static_cast<int>(i));
        ASSERT_EQ(held.size(), e.values.size());
        std::size_t differing = 0, first = 0;
        // Counting down leaves the lowest differing index in first, so one message covers the
        // whole parameter.
        for (std::size_t k = held.size(); k-- > 0;) {
            const double want = slotValue(e.values[k], e.typeId);
            if (std::bit_cast<std::uint64_t>(held[k]) != std::bit_cast<std::uint64_t>(want)) {
                ++differing;
                first = k;
            }
        }
        // The message is evaluated only on failure, so held[first] is not touched when the
        // parameter is empty.
        EXPECT_EQ(differing, 0u) << "first at element " << first << ": " << std::setprecision(17) << held[first]
                                 << " held, " << slotValue(e.values[first], e.typeId) << " by the page's rule";
    }
}

void expectPageModelRtps(const std::string& deliverable, const PageRtpRule& rule) {
    const std::vector<PageBlock> blocks = pageBlocks(deliverable);
    // Without this, a page with no matching model would pass with nothing checked.
    ASSERT_FALSE(blocks.empty()) << deliverable;
    for (const PageBlock& b : blocks) {
        SCOPED_TRACE(deliverable + " block " + b.name + " of its page");
        sim::LoadedModel loaded = loadPageModel(b);
        loaded.model->initialize();
        expectRunTimeParams(loaded.model->block(b.name), rule(b.literals));
    }
}

}  // namespace cbtest
