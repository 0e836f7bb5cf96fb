// Printing a function's results onto a stream, row by row (corvan call
// makes the whole text before writing any of it).
//
// Readable form (the default): small arrays print as yx::formatArray prints
// them; an array of more than `summaryElements` elements prints its first
// rows and a note of what was left out, unless `full` is set, in which case
// it is streamed row by row. Structs and cells print field by field.
//
// Literal form: every array as a host-array literal that reads back to the
// same value ("[0 32; 1 32]", "int32([1 2])", "'text'"), one line per value;
// struct fields as "name.field = ...". Always complete, streamed.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "libyx/yx.h"

namespace cli {

struct PrintOptions {
    bool literal = false;
    bool full = false;
    std::size_t summaryElements = 4096;  // larger arrays print in summary
    std::size_t summaryRows = 8;         // rows shown in summary
};

void printArray(std::ostream& os, const yxArray_tag* a, const std::string& name, const PrintOptions& options);

// A numeric 2-D array as a sink prints a hit: one line per row, elements
// separated by a blank ("0.25 1 4"). Any other array prints its literal.
void printRows(std::ostream& os, const yxArray_tag* a);

}  // namespace cli
