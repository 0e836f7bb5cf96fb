// A page's first model with one dialog parameter changed, run in process as
// `corvan run` does and generated as `corvan emit` does, for the tables that
// compare the two on values the page rules out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "libyx/yx.h"
#include "probe_models.h"

namespace shapes {

// How one way of running the model ended.
struct ModelOutcome {
    bool accepted = true;
    std::string id;    // the refusal's identifier
    std::string text;  // its message
    std::vector<std::string> thrown;  // callbacks that ended with an exception
};

// Runs the model's text (simulate: true) or generates its code.
ModelOutcome runOrEmit(const std::string& text, const std::string& name, bool simulate);

// The page's model with the block's parameter `index` written as `value`.
std::string modelWithParameter(const PageModel& page, std::size_t index, const std::string& value);

// The page's model with parameter `index` written as `value`, run and
// emitted (models named `name`): adds a test failure unless no callback
// throws and both end alike, accepting or refusing with one identifier and a
// message that names the parameter. Gives both outcomes, run first.
std::vector<ModelOutcome> expectRunAndEmitAlike(const PageModel& page, std::size_t index, const std::string& value,
                                                const std::string& name);

// "Parameter 5" followed by no further digit.
bool namesParameter(const std::string& text, std::size_t index);

// A real, full, non-empty 2-D numeric array as a model file writes it, in
// parts a table can change: its elements column by column, its shape and
// its class ("" for double).
struct NumericLiteral {
    std::vector<std::string> elements;
    std::size_t rows = 0, cols = 0;
    std::string cls;
    std::string text() const;  // "[1 2; 3 4]", "int8([1 2])"
};
// Nothing for text, logical, struct, sparse, empty or complex values.
std::optional<NumericLiteral> numericLiteral(const yxArray_tag* a);

}  // namespace shapes
