// A complex value where a block's page asks for a real one: for every block
// page, the page's first model runs with one numeric dialog parameter at a
// time given an imaginary part on its first element (v -> v+1i), once as a
// simulation (`corvan run`) and once as code generation (`corvan emit`), in
// process. Both must end alike: both refuse with one identifier and a
// message that names that parameter ("Parameter 5 ..."), or both accept.
// No callback may end with an exception.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "emit/sim_parity.h"
#include "libyx/number_text.h"
#include "libyx/yx.h"
#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// How one way of running the model ended.
struct ComplexParamOutcome {
    bool accepted = true;
    std::string id;    // the refusal's identifier
    std::string text;  // its message
    std::vector<std::string> thrown;  // callbacks that ended with an exception
};

// The parameter with an imaginary part of 1 on its first element, as a
// model file writes it; "" for a value that has no numeric real form to
// change (text, logical, struct, sparse, empty, already complex).
std::string withImaginaryPart(const yxArray_tag* a) {
    if (a == nullptr || !yxIsNumeric(a) || yxIsSparse(a) || yxIsComplex(a) || yxIsEmpty(a)) return "";
    if (yxGetNumberOfDimensions(a) != 2) return "";
    const std::size_t rows = yxGetM(a), cols = yxGetN(a);
    std::string text = "[";
    for (std::size_t r = 0; r < rows; ++r) {
        if (r) text += "; ";
        for (std::size_t c = 0; c < cols; ++c) {
            if (c) text += " ";
            const std::size_t i = r + c * rows;
            char buf[yx::kNumberTextSize];
            text.append(buf, yx::numberText(buf, yxGetRealElementAsDouble(a, i)));
            if (i == 0) text += "+1i";
        }
    }
    text += "]";
    const char* cls = nullptr;
    switch (yxGetClassId(a)) {
        case yxDOUBLE_CLASS: return text;
        case yxSINGLE_CLASS: cls = "single"; break;
        case yxINT8_CLASS: cls = "int8"; break;
        case yxUINT8_CLASS: cls = "uint8"; break;
        case yxINT16_CLASS: cls = "int16"; break;
        case yxUINT16_CLASS: cls = "uint16"; break;
        case yxINT32_CLASS: cls = "int32"; break;
        case yxUINT32_CLASS: cls = "uint32"; break;
        case yxINT64_CLASS: cls = "int64"; break;
        case yxUINT64_CLASS: cls = "uint64"; break;
        default: return "";
    }
    return std::string(cls) + "(" + text + ")";
}

// The model's text with the block's parameter `index` replaced.
std::string complexParamModel(const shapes::PageModel& page, std::size_t index, const std::string& value) {
    shapes::Json model = page.model;
    for (shapes::Json& b : model["blocks"])
        if (b["name"] == page.block) b["parameters"][index] = value;
    return model.dump(1);
}

// An error recorded without stopping the model fails the command too.
void noteRecordedErrors(const sim::Model& model, ComplexParamOutcome& out) {
    for (const auto& m : model.errors()) {
        if (m.message.id == "host:system:callbackThrew") out.thrown.push_back(m.block + " " + m.callback);
        if (out.accepted) out = {false, m.message.id, m.message.text, out.thrown};
    }
}

// Runs the model as `corvan run` does (simulate: true) or generates its
// code as `corvan emit` does.
ComplexParamOutcome runComplexParamModel(const std::string& text, const std::string& block, bool simulate) {
    ComplexParamOutcome out;
    sim::LoadedModel loaded;
    try {
        loaded = sim::parseModel(text, block + "_complex.json", DOCS_DIR "/blocks");
        if (simulate) loaded.run();
        else emit::generateModelC(*loaded.model);
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        out = {false, e.id(), e.text(), {}};
    } catch (const std::exception& e) {
        out = {false, "exception", e.what(), {}};
    }
    if (loaded.model) noteRecordedErrors(*loaded.model, out);
    return out;
}

// "Parameter 5" followed by no further digit.
bool namesParameter(const std::string& text, std::size_t index) {
    const std::string named = "Parameter " + std::to_string(index);
    for (std::size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
        const std::size_t end = at + named.size();
        if (end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end]))) return true;
    }
    return false;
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
        const std::string text = complexParamModel(page, static_cast<std::size_t>(i), value);
        const ComplexParamOutcome run = runComplexParamModel(text, GetParam(), true);
        const ComplexParamOutcome emitted = runComplexParamModel(text, GetParam(), false);
        EXPECT_TRUE(run.thrown.empty()) << "run: " << run.thrown.front();
        EXPECT_TRUE(emitted.thrown.empty()) << "emit: " << emitted.thrown.front();
        EXPECT_EQ(run.accepted, emitted.accepted) << "run: " << run.id << " " << run.text << "\n emit: "
                                                  << emitted.id << " " << emitted.text;
        EXPECT_EQ(run.id, emitted.id) << "run: " << run.text << "\n emit: " << emitted.text;
        for (const ComplexParamOutcome* refused : {&run, &emitted}) {
            if (!refused->accepted) {
                EXPECT_TRUE(namesParameter(refused->text, static_cast<std::size_t>(i))) << refused->text;
            }
        }
    }
    EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ComplexParams, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
