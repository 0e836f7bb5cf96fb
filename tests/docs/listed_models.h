// Every complete model of the pages (```json fences under docs/) and every
// model of examples/, and how a run of a model ends, in process.
#pragma once

#include <string>
#include <vector>

namespace listed {

struct ListedModel {
    std::string where;    // page and line, or example file
    std::string text;
    std::string baseDir;  // paths in the model are relative to it
};

// The page models in the order of the pages' paths and lines, then the
// examples in the order of their names.
std::vector<ListedModel> listedModels();

// How a run of the model ended, and what it left, as text: the error (or
// none), the samples of every printed sink, the warnings and the workspace
// variables, each in the order of their names. Two runs that end alike give
// the same text.
std::string outcome(const std::string& text, const std::string& baseDir);

}  // namespace listed
