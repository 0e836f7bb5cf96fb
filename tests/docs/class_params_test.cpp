// A value of another class where a block's page asks for a number: for every
// block page, the page's first model runs with one numeric dialog parameter
// at a time written as int32(x) (its values whole numbers within int32) and
// as sparse(x), once as a simulation (`corvan run`) and once as code
// generation (`corvan emit`), in process. Both must end alike: both accept,
// or both refuse with one identifier and a message that names that parameter
// ("Parameter 5 ...") and says what is wrong with the value's class (a rule
// that the shown value meets would send the user after the wrong fault). No
// callback may end with an exception.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "probe_models.h"
#include "run_and_emit.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// The double parameter as a model file writes it in class `cls` ("int32" for
// whole numbers within its range, "sparse" for any), "" where the value has
// no such form (not a full real double matrix, or not whole for int32).
std::string asClass(const yxArray_tag* a, const std::string& cls) {
    std::optional<shapes::NumericLiteral> literal = shapes::numericLiteral(a);
    if (!literal || !literal->cls.empty()) return "";
    if (cls == "int32") {
        for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) {
            const double v = yxGetRealElementAsDouble(a, i);
            if (!(std::trunc(v) == v && v >= -2147483648.0 && v <= 2147483647.0)) return "";
        }
    }
    literal->cls = cls;
    return literal->text();
}

// The words of a class refusal: the checker's ("numeric of class double", "a
// full (not sparse) array") and the host's run-time parameter rule ("a full
// numeric or logical array").
bool saysTheClass(const std::string& text) {
    return text.find("class") != std::string::npos || text.find("full") != std::string::npos ||
           text.find("sparse") != std::string::npos;
}

struct ClassCase {
    std::string block;
    std::string cls;
};

class ClassParams : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassParams, RunAndEmitAcceptOrNameTheClass) {
    const ClassCase& c = GetParam();
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, c.block);
    sim::LoadedModel original = sim::parseModel(page.model.dump(1), c.block + ".json", DOCS_DIR "/blocks");
    SysObjAdaptorSFun* record = original.model->block(page.block).record();
    const int count = sysobj::bsGetSFcnParamsCount(record);
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        const std::string value = asClass(sysobj::bsGetSFcnParam(record, i), c.cls);
        if (value.empty()) continue;
        ++changed;
        SCOPED_TRACE("parameter " + std::to_string(i) + " = " + value);
        for (const shapes::ModelOutcome& outcome :
             shapes::expectRunAndEmitAlike(page, static_cast<std::size_t>(i), value, c.block + "_class")) {
            if (!outcome.accepted) {
                EXPECT_TRUE(saysTheClass(outcome.text)) << outcome.id << ": " << outcome.text;
            }
        }
    }
    EXPECT_GT(changed, 0);
}

std::vector<ClassCase> classCases() {
    std::vector<ClassCase> cases;
    for (const std::string& block : shapes::blockPages(DOCS_DIR))
        for (const char* cls : {"int32", "sparse"}) cases.push_back({block, cls});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, ClassParams, ::testing::ValuesIn(classCases()),
                         [](const ::testing::TestParamInfo<ClassCase>& i) { return i.param.block + "_" + i.param.cls; });

}  // namespace
