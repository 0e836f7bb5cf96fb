// A complex value where a block's page asks for a real one: for every block
// page, the page's first model runs with one numeric dialog parameter at a
// time given an imaginary part on its first element (v -> v+1i), once as a
// simulation (`corvan run`) and once as code generation (`corvan emit`), in
// process. Both must end alike: both refuse with one identifier and a
// message that names that parameter ("Parameter 5 ..."), or both accept.
// No callback may end with an exception.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "probe_models.h"
#include "run_and_emit.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// The parameter with an imaginary part of 1 on its first element, as a
// model file writes it; "" for a value that has no numeric real form to
// change (text, logical, struct, sparse, empty, already complex).
std::string withImaginaryPart(const yxArray_tag* a) {
    std::optional<shapes::NumericLiteral> literal = shapes::numericLiteral(a);
    if (!literal) return "";
    literal->elements[0] += "+1i";
    return literal->text();
}

class ComplexParams : public ::testing::TestWithParam<std::string> {};

TEST_P(ComplexParams, RunAndEmitAgreeOnAnImaginaryPart) {
    const shapes::PageModel page = shapes::firstModelOfPage(DOCS_DIR, GetParam());
    // The dialog values as the host reads them (variables resolved).
    sim::LoadedModel original = sim::parseModel(page.model.dump(1), GetParam() + ".json", DOCS_DIR "/blocks");
    SysObjAdaptorSFun* record = original.model->block(page.block).record();
    const int count = sysobj::bsGetSFcnParamsCount(record);
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        const std::string value = withImaginaryPart(sysobj::bsGetSFcnParam(record, i));
        if (value.empty()) continue;
        ++changed;
        SCOPED_TRACE("parameter " + std::to_string(i) + " = " + value);
        shapes::expectRunAndEmitAlike(page, static_cast<std::size_t>(i), value, GetParam() + "_complex");
    }
    EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ComplexParams, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
