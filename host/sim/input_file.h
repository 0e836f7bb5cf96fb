// Opening a file the model names for reading (the model file itself, a
// source's file of samples), with the system's reason where it cannot be.
#pragma once

#include <fstream>
#include <string>

namespace sim::detail {

// Opens path, a regular file, for reading. Throws std::runtime_error whose
// what() says why it cannot be read, without the path: "no such file",
// "is a directory, not <kind>", "is not a regular file", "cannot open the
// file: Permission denied" (the system's reason, also for a folder on the
// way that may not be entered).
std::ifstream openInputFile(const std::string& path, const std::string& kind);

// What a failed read of an open input file says: "cannot read the file:
// <the system's reason>".
std::string readFailure();

}  // namespace sim::detail
