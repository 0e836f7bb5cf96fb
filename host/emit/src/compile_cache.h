// Compiled units kept for the rest of a build's test run: the parity and
// portability tests compile many generated files, and a text compiled once
// with one command need not be compiled again. An entry keeps the command
// and the text it was made from, so a lookup compares both in full.
#pragma once

#include <optional>
#include <string>

namespace emit::compile_cache {

// The folder entries live in: $CORVAN_EMIT_CACHE when set (empty: no cache),
// else the build's default; "" when there is no cache.
std::string folder();

// The path of the stored output of (command, text), if there is one.
std::optional<std::string> find(const std::string& command, const std::string& text, const std::string& name);

// Stores the file at `made` as the output of (command, text); a failure to
// store only loses the saving.
void store(const std::string& command, const std::string& text, const std::string& name, const std::string& made);

}  // namespace emit::compile_cache
