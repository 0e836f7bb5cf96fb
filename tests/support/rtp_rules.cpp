/*
 * Gives block tests both halves of a run-time parameter rule: a block's dialog values as the model
 * holds them, and the value each takes once stored in a slot of a given type id. pageModels finds
 * the page's models, lists the matching blocks in each and initializes it only through the start
 * stage, after which the dialog helpers can read the block's record. copyOf covers slots that are
 * plain conversions of a list of values.
 */
#include "rtp_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "callbackbridge/host_services.h"
#include "libyx/yx.h"
#include "page_fences.h"
#include <nlohmann/json.hpp>

namespace rtptest {

namespace {

const yxArray_tag* dialogArray(const sim::Block& block, int index) {
    const auto& params = block.record()->params;
    // Out of range gives null, which dialogValues reports as an empty list and dialogIsComplex as
    // false.
    if (index < 0 || static_cast<std::size_t>(index) >= params.size()) return nullptr;
    return params[static_cast<std::size_t>(index)];
}

// round(v) to nearest, halves away from zero, saturated to [lo, hi]; NaN 0.
double roundSaturated(double v, double lo, double hi) {
    if (std::isnan(v)) return 0.0;
    const double r = std::round(v);
    return r < lo ? lo : (r > hi ? hi : r);
}


}  // namespace

std::vector<double> dialogValues(const sim::Block& block, int index) {
    const yxArray_tag* a = dialogArray(block, index);
    std::vector<double> out;
    if (a == nullptr) return out;
    const bool complex = yxIsComplex(a);
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) {
        out.push_back(yxGetRealElementAsDouble(a, i));
        if (complex) out.push_back(yxGetImagElementAsDouble(a, i));
    }
    return out;
}

bool dialogIsComplex(const sim::Block& block, int index) {
    const yxArray_tag* a = dialogArray(block, index);
    return a != nullptr && yxIsComplex(a);
}

double slotValue(double value, int typeId) {
    sysobj::host::DataTypeInfo t;
    if (!sysobj::host::findDataType(typeId, t)) ADD_FAILURE() << "unknown data type " << typeId;
    if (t.isBoolean) return value != 0.0 ? 1.0 : 0.0;  // NaN != 0
    if (t.isFloat) return t.wordLength == 32 ? static_cast<double>(static_cast<float>(value)) : value;
    const int w = t.wordLength;
    const double hi = t.isSigned ? std::ldexp(1.0, w - 1) - 1 : std::ldexp(1.0, w) - 1;
    const double lo = t.isSigned ? -std::ldexp(1.0, w - 1) : 0.0;
    const int f = t.isFixpt ? t.fracLength : 0;
    // An unsigned 8-bit type with fraction length 4 takes 2.53 to 40.48, then 40, then 2.5; -1
    // saturates to 0.
    return std::ldexp(roundSaturated(std::ldexp(value, f), lo, hi), -f);
}

std::vector<double> copyOf(const std::vector<double>& values, int typeId) {
    std::vector<double> out;
    for (double v : values) out.push_back(slotValue(v, typeId));
    return out;
}

std::vector<PageModel> pageModels(const std::string& docsDir, const std::string& deliverable) {
    const std::string path = docsDir + "/blocks/" + deliverable + ".md";
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::stringstream page;
    page << in.rdbuf();
    std::vector<PageModel> out;
    for (const auto& [line, body] : pagefences::modelsOf(page.str(), deliverable)) {
        PageModel p;
        p.loaded = sim::parseModel(body, deliverable + "_" + std::to_string(line) + ".json", docsDir + "/blocks");
        // The body is parsed a second time to collect block names; a fence may hold several
        // instances of the block, and they all go into one PageModel.
        const nlohmann::json model = nlohmann::json::parse(body);
        for (const auto& b : model["blocks"])
            if (b.value("block", "") == deliverable) p.blocks.push_back(b["name"].get<std::string>());
        p.line = line;
        p.loaded.model->initializeThrough(sim::Stage::start);
        out.push_back(std::move(p));
    }
    // An empty result has to fail here, or a test that loops over the models would pass without
    // checking one.
    if (out.empty()) ADD_FAILURE() << path << " has no complete model of " << deliverable;
    return out;
}

}  // namespace rtptest
