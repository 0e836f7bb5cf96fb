// How the subcommands print what a model's blocks reported.
#pragma once

#include <iosfwd>

#include "sim/errors.h"
#include "sim/model.h"

namespace cli {

// "Error in block 'b' (callback)" with the identifier and text.
void printBlockError(std::ostream& os, const sim::BlockError& e);

// Prints every warning and error the model recorded, in order; an error the
// run stopped with (reported) is printed too when no record holds it.
// Returns the number of errors printed.
int printRecordedMessages(std::ostream& os, const sim::Model& model, const sim::BlockError* reported);

}  // namespace cli
