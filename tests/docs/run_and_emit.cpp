/*
 * Runs a page's model with one parameter changed in two ways, simulation and C generation, and
 * checks that both end alike. The model is changed as JSON and dumped to text once, and each way
 * parses that text into its own model, so the two share no state. Refusals that are thrown and
 * errors that are only recorded end up in one outcome. The literal helpers go the other way,
 * turning an array back into text that can be edited and written into a model.
 */
#include "run_and_emit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <exception>

#include "emit/sim_parity.h"
#include "libyx/number_text.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace shapes {

namespace {

// An error recorded without stopping the model fails the command too.
void noteRecordedErrors(const sim::Model& model, ModelOutcome& out) {
    // The first failure decides the outcome: once accepted is false, later records can only add to
    // thrown.
    for (const auto& m : model.errors()) {
        if (m.message.id == "host:system:callbackThrew") out.thrown.push_back(m.block + " " + m.callback);
        if (out.accepted) out = {false, m.message.id, m.message.text, out.thrown};
    }
}

// An empty name means double, written without a class; null means the class has no numeric literal
// here.
const char* className(int id) {
    switch (id) {
        case yxDOUBLE_CLASS: return "";
        case yxSINGLE_CLASS: return "single";
        case yxINT8_CLASS: return "int8";
        case yxUINT8_CLASS: return "uint8";
        case yxINT16_CLASS: return "int16";
        case yxUINT16_CLASS: return "uint16";
        case yxINT32_CLASS: return "int32";
        case yxUINT32_CLASS: return "uint32";
        case yxINT64_CLASS: return "int64";
        case yxUINT64_CLASS: return "uint64";
        default: return nullptr;
    }
}

}  // namespace

ModelOutcome runOrEmit(const std::string& text, const std::string& name, bool simulate) {
    ModelOutcome out;
    sim::LoadedModel loaded;
    try {
        loaded = sim::parseModel(text, name + ".json", DOCS_DIR "/blocks");
        if (simulate) loaded.run();
        else emit::generateModelC(*loaded.model);
        // Inside the try, so a refusal raised while terminating counts as well.
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        out = {false, e.id(), e.text(), {}};
    } catch (const std::exception& e) {
        out = {false, "exception", e.what(), {}};
    }
    // The model is null when parsing failed. Reading the log after the catches keeps thrown from
    // being overwritten by them.
    if (loaded.model) noteRecordedErrors(*loaded.model, out);
    return out;
}

std::string modelWithParameter(const PageModel& page, std::size_t index, const std::string& value) {
    Json model = page.model;
    for (Json& b : model["blocks"])
        if (b["name"] == page.block) b["parameters"][index] = value;
    return model.dump(1);
}

std::vector<ModelOutcome> expectRunAndEmitAlike(const PageModel& page, std::size_t index, const std::string& value,
                                                const std::string& name) {
    const std::string text = modelWithParameter(page, index, value);
    const ModelOutcome run = runOrEmit(text, name, true);
    const ModelOutcome emitted = runOrEmit(text, name, false);
    // The streamed text is evaluated only on failure, so front() is not reached on an empty list.
    EXPECT_TRUE(run.thrown.empty()) << "run: " << run.thrown.front();
    EXPECT_TRUE(emitted.thrown.empty()) << "emit: " << emitted.thrown.front();
    EXPECT_EQ(run.accepted, emitted.accepted) << "run: " << run.id << " " << run.text << "\n emit: " << emitted.id
                                              << " " << emitted.text;
    EXPECT_EQ(run.id, emitted.id) << "run: " << run.text << "\n emit: " << emitted.text;
    for (const ModelOutcome* refused : {&run, &emitted}) {
        if (!refused->accepted) {
            EXPECT_TRUE(namesParameter(refused->text, index)) << refused->text;
        }
    }
    return {run, emitted};
}

bool namesParameter(const std::string& text, std::size_t index) {
    const std::string named = "Parameter " + std::to_string(index);
    for (std::size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
        const std::size_t end = at + named.size();
        // Index 1 must not match "Parameter 12", so the search goes on past a longer number to a
        // later mention.
        if (end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end]))) return true;
    }
    return false;
}

std::string NumericLiteral::text() const {
    std::string s = "[";
    for (std::size_t r = 0; r < rows; ++r) {
        if (r) s += "; ";
        // Elements are stored by column but written by row: 1, 3, 2, 4 with two rows gives "[1 2;
        // 3 4]".
        for (std::size_t c = 0; c < cols; ++c) s += (c ? " " : "") + elements[r + c * rows];
    }
    s += "]";
    return cls.empty() ? s : cls + "(" + s + ")";
}

std::optional<NumericLiteral> numericLiteral(const yxArray_tag* a) {
    if (a == nullptr || !yxIsNumeric(a) || yxIsSparse(a) || yxIsComplex(a) || yxIsEmpty(a)) return std::nullopt;
    if (yxGetNumberOfDimensions(a) != 2) return std::nullopt;
    const char* cls = className(yxGetClassId(a));
    if (cls == nullptr) return std::nullopt;
    NumericLiteral out;
    out.rows = yxGetM(a);
    out.cols = yxGetN(a);
    out.cls = cls;
    for (std::size_t i = 0; i < out.rows * out.cols; ++i) {
        char buf[yx::kNumberTextSize];
        out.elements.emplace_back(buf, yx::numberText(buf, yxGetRealElementAsDouble(a, i)));
    }
    return out;
}

}  // namespace shapes
