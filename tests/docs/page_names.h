// How pages name dialog parameters, and the rule that a message names them
// so. The page's name of parameter N is column 2 of row N of the "## Dialog
// parameters" table of docs/blocks/<block>.md, up to its first ':' and
// without a trailing parenthesised qualifier, the page's minus sign (U+2212)
// read as '-'. A message writes "Parameter N (NAME)", and NAME begins with
// the page's name, followed by nothing or by a character that is not a
// letter or digit; the first letter's case is free in a name of two
// characters or more, a one-letter name keeps its case.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pagenames {

// Parameter number -> the page's name, from the block's dialog-parameter table.
const std::map<std::size_t, std::string>& pageNames(const std::string& block);

// Whether a message's name of a parameter begins with the page's name.
bool namesAsThePage(const std::string& said, const std::string& page);

// Every "Parameter N" of a text, with the name in the parentheses that
// follow it ("" when none follow).
std::vector<std::pair<std::size_t, std::string>> parametersNamedIn(const std::string& text);

// Adds a test failure for every parameter the text names otherwise than the
// block's page does.
void expectPageNames(const std::string& block, const std::string& text);

}  // namespace pagenames
