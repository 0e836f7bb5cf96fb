// Dialog values written in every class, against the rule of
// docs/model-files.md ("Value classes"). For every block page, every dialog
// parameter of the page's first model that holds real numbers is written as
// int8(x) ... uint64(x), single(x), logical(x), sparse(x) and char(x) (where x
// has that form), and the block is registered alone through the simulator
// (mdlInitializeSizes and mdlCheckParameters), beside the same value written
// in double. The numeric classes and logical are read as their value: the
// block is handed the double array of it and ends as with that array. Sparse
// and text are read as their value too (or not read in the check), or
// refused by class: one error record, naming the parameter by its number and
// its page's name and saying the class ("sparse", "text").
//
// A second table holds cases of whole runs: a value in another class runs as
// the plain value, or is refused once, by class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "libyx/literal.h"
#include "libyx/yx.h"
#include "page_names.h"
#include "probe_models.h"
#include "run_and_emit.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// How registering the block alone, or running a model, ended: accepted, or
// refused with the first error; and how many errors were recorded.
struct ClassSweepOutcome {
    bool accepted = true;
    std::string id, text, detail;
    std::size_t errors = 0;
    bool operator==(const ClassSweepOutcome&) const = default;
};

std::string describeOutcome(const ClassSweepOutcome& o) {
    if (o.accepted) return "accepted";
    return o.id + ": " + o.text + " [" + o.detail + "] (" + std::to_string(o.errors) + " errors)";
}

void noteErrors(const sim::Model& model, ClassSweepOutcome& out) {
    const auto errors = model.errors();
    out.errors = errors.size();
    if (errors.empty()) return;
    out.accepted = false;
    out.id = errors.front().message.id;
    out.text = errors.front().message.text;
    out.detail = errors.front().message.detail;
}

// The array a block was handed: its class, and its values as text that
// tells every double apart (NaN equal to NaN).
struct HandedValue {
    bool fullDouble = false;
    std::string values;
};

HandedValue handedValue(const yxArray_tag* a) {
    HandedValue h;
    h.fullDouble = a != nullptr && yxIsDouble(a) && !yxIsSparse(a);
    if (a == nullptr) return h;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g ", yxGetRealElementAsDouble(a, i));
        h.values += buf;
    }
    return h;
}

// The block alone with its dialog values, registered: mdlInitializeSizes and
// mdlCheckParameters. `handed` receives what parameter `index` reached the
// block as.
ClassSweepOutcome registerAlone(const std::string& deliverable, const std::vector<const yxArray_tag*>& params,
                                std::size_t index, const yxArray_tag* value, HandedValue* handed = nullptr) {
    std::vector<sim::ArrayPtr> copies;
    for (std::size_t k = 0; k < params.size(); ++k)
        copies.emplace_back(yxDuplicateArray(k == index ? value : params[k]));
    ClassSweepOutcome out;
    sim::Model model("classes");
    SysObjAdaptorSFun* record = model.addBlock("b", deliverable, std::move(copies)).record();
    if (handed != nullptr) *handed = handedValue(record->params[index]);
    try {
        model.initializeThrough(sim::Stage::registration);
    } catch (const sim::BlockError&) {
    }
    noteErrors(model, out);
    return out;
}

// The double array of a value's elements, of its shape.
sim::ArrayPtr asPlainDouble(const yxArray_tag* a) {
    sim::ArrayPtr out(yxCreateDoubleMatrix_730(yxGetM(a), yxGetN(a), 0));
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) yxGetPr(out.get())[i] = yxGetRealElementAsDouble(a, i);
    return out;
}

// The literal in class `cls`, "" where its elements have no such form (char
// takes whole numbers from 0 to 65535, logical no NaN).
std::string classLiteral(const shapes::NumericLiteral& literal, const std::string& cls) {
    for (const std::string& e : literal.elements) {
        const double v = std::stod(e);
        if (cls == "char" && !(v >= 0.0 && v <= 65535.0 && std::trunc(v) == v)) return "";
        if (cls == "logical" && std::isnan(v)) return "";
    }
    shapes::NumericLiteral classed = literal;
    classed.cls = cls;
    return classed.text();
}

const char* const kValueClasses[] = {"int8",  "uint8",  "int16",  "uint16", "int32",  "uint32",
                                     "int64", "uint64", "single", "logical", "sparse", "char"};

bool readAsTheirValue(const std::string& cls) { return cls != "sparse" && cls != "char"; }

// The word a refusal by class says the class with, in its text or values.
const char* classWord(const std::string& cls) { return cls == "sparse" ? "sparse" : "text"; }

// A refusal by class: one record, naming the parameter by its number and
// its page's name, and the class.
void expectOneClassRefusal(const std::string& block, std::size_t index, const std::string& cls,
                           const ClassSweepOutcome& refused) {
    EXPECT_EQ(refused.errors, 1u) << describeOutcome(refused);
    const std::string named = "Parameter " + std::to_string(index) + " (";
    EXPECT_NE(refused.text.find(named), std::string::npos) << describeOutcome(refused);
    pagenames::expectPageNames(block, refused.text);
    EXPECT_NE((refused.text + " " + refused.detail).find(classWord(cls)), std::string::npos)
        << describeOutcome(refused);
}

class ValueClasses : public ::testing::TestWithParam<std::string> {};

TEST_P(ValueClasses, EveryParameterInEveryClassIsReadAsItsValueOrRefusedOnceByClass) {
    const std::string& block = GetParam();
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, block);
    // The dialog values as the host reads them (variables resolved).
    sim::LoadedModel original = sim::parseModel(page.model.dump(1), block + ".json", DOCS_DIR "/blocks");
    const std::vector<const yxArray_tag*> params = original.model->block(page.block).record()->params;
    std::string plugin;
    for (const auto& b : page.model["blocks"])
        if (b["name"] == page.block) plugin = b["block"];
    int read = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::optional<shapes::NumericLiteral> literal = shapes::numericLiteral(params[i]);
        if (!literal || !literal->cls.empty()) continue;
        std::map<std::string, ClassSweepOutcome> plainOutcomes;  // by the values written in double
        for (const std::string cls : kValueClasses) {
            const std::string text = classLiteral(*literal, cls);
            if (text.empty()) continue;
            SCOPED_TRACE("parameter " + std::to_string(i) + " = " + text);
            const sim::ArrayPtr classed(yx::parseLiteral(text));
            const sim::ArrayPtr plain = asPlainDouble(classed.get());
            HandedValue handed;
            const ClassSweepOutcome asClassed = registerAlone(plugin, params, i, classed.get(), &handed);
            const std::string plainValues = handedValue(plain.get()).values;
            auto known = plainOutcomes.find(plainValues);
            if (known == plainOutcomes.end())
                known = plainOutcomes.emplace(plainValues, registerAlone(plugin, params, i, plain.get())).first;
            const ClassSweepOutcome& asPlain = known->second;
            if (readAsTheirValue(cls)) {
                EXPECT_TRUE(handed.fullDouble);
                EXPECT_EQ(handed.values, plainValues);
                EXPECT_EQ(asClassed, asPlain) << describeOutcome(asClassed) << "\n plain: " << describeOutcome(asPlain);
                ++read;
            } else if (!(asClassed == asPlain)) {
                EXPECT_FALSE(asClassed.accepted) << "plain: " << describeOutcome(asPlain);
                expectOneClassRefusal(block, i, cls, asClassed);
            }
        }
    }
    EXPECT_GT(read, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ValueClasses, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// Whole runs of a page's first model with parameters changed.
struct ClassRun {
    const char* block;
    std::size_t index;
    const char* value;                              // written in another class
    std::map<std::size_t, std::string> also = {};   // other parameters the case needs
    const char* readsAs = nullptr;                  // the plain value it runs as; null: refused by class
    const char* cls = "";                           // the class a refusal names
};

void PrintTo(const ClassRun& row, std::ostream* os) {
    *os << row.block << " parameter " << row.index << " = " << row.value;
}

struct RunEnd {
    ClassSweepOutcome outcome;
    std::vector<std::vector<double>> sinks;  // what each printed sink kept (re, then im)
};

RunEnd runPageModel(const ClassRun& row, const std::string& value) {
    shapes::Json model = shapes::firstModelOfPage(DOCS_DIR, row.block).model;
    const std::string name = shapes::firstModelOfPage(DOCS_DIR, row.block).block;
    for (shapes::Json& b : model["blocks"]) {
        if (b["name"] != name) continue;
        for (const auto& [k, v] : row.also) b["parameters"][k] = v;
        b["parameters"][row.index] = value;
    }
    RunEnd end;
    sim::LoadedModel loaded = sim::parseModel(model.dump(1), std::string(row.block) + "_class.json", DOCS_DIR "/blocks");
    try {
        loaded.run();
        for (const std::string& sink : loaded.printedSinks) {
            const sim::SinkData& data = loaded.model->block(sink).sinkData();
            std::vector<double> kept = data.re;
            kept.insert(kept.end(), data.im.begin(), data.im.end());
            end.sinks.push_back(kept);
        }
    } catch (const sim::BlockError&) {
    }
    noteErrors(*loaded.model, end.outcome);
    return end;
}

class ClassRuns : public ::testing::TestWithParam<ClassRun> {};

TEST_P(ClassRuns, RunAsThePlainValueOrAreRefusedOnceByClass) {
    const ClassRun& row = GetParam();
    const RunEnd classed = runPageModel(row, row.value);
    if (row.readsAs != nullptr) {
        const RunEnd plain = runPageModel(row, row.readsAs);
        EXPECT_TRUE(plain.outcome.accepted) << describeOutcome(plain.outcome);
        EXPECT_EQ(classed.outcome, plain.outcome) << describeOutcome(classed.outcome);
        EXPECT_EQ(classed.sinks, plain.sinks);
        EXPECT_FALSE(classed.sinks.empty());
        return;
    }
    EXPECT_FALSE(classed.outcome.accepted);
    expectOneClassRefusal(row.block, row.index, row.cls, classed.outcome);
}

const ClassRun kClassRuns[] = {
    // M written in int8 runs as M.
    {"blkdiffrx", 0, "int8(4)", {}, "4"},
    // int8(0.3927) is 0: the phase offset runs as 0 (and single(0.5) as its
    // value, 0.5 exactly).
    {"blkphaserx", 4, "int8(0.3927)", {}, "0"},
    {"blkphaserx", 4, "single(0.5)", {}, "0.5"},
    // The combiner's specified word lengths: an int8 length is the length;
    // text is refused once, by the page's name of the parameter (the check
    // is silent and names no parameter itself).
    {"blkspacetimerx", 9, "int8(40)", {{8, "3"}}, "40"},
    {"blkspacetimerx", 6, "char(40)", {{5, "2"}}, nullptr, "text"},
    {"blkspacetimerx", 9, "char(40)", {{8, "3"}}, nullptr, "text"},
    {"blkspacetimerx", 12, "'('", {{11, "3"}}, nullptr, "text"},
    {"blkspacetimerx", 15, "char(40)", {{14, "4"}}, nullptr, "text"},
    {"blkspacetimerx", 18, "char(40)", {{17, "2"}}, nullptr, "text"},
    // The filter's tap-sum and stage modes: int8(2) is mode 2; a sparse mode
    // is refused for being sparse, not for its value.
    {"blkdiffeq", 19, "int8(2)", {{2, "7"}}, "2"},
    {"blkdiffeq", 19, "sparse(2)", {{2, "7"}}, nullptr, "sparse"},
    {"blkdiffeq", 22, "int8(2)", {{1, "3"}, {2, "5"}}, "2"},
    {"blkdiffeq", 22, "sparse(2)", {{1, "3"}, {2, "5"}}, nullptr, "sparse"},
    {"blkdiffeq", 34, "'0'", {}, nullptr, "text"},
    // A sparse value the block makes a run-time parameter of.
    {"blkcarriershift", 2, "sparse(0.25)", {}, nullptr, "sparse"},
    // A check box written as logical.
    {"blkconvdecoder", 11, "true", {}, "1"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ClassRuns, ::testing::ValuesIn(kClassRuns),
                         [](const ::testing::TestParamInfo<ClassRun>& i) {
                             return std::string(i.param.block) + "_" + std::to_string(i.param.index) + "_" +
                                    std::to_string(i.index);
                         });

}  // namespace
