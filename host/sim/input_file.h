// Opening a file the model names for reading (the model file itself, a
// source's file of samples), with the system's reason where it cannot be.
#pragma once

#include <cstddef>
#include <string>

namespace sim::detail {

// A file open for reading. Reads go to the system directly: a failure is a
// read error with the system's reason, and memory that runs out while the
// text is held is std::bad_alloc (a stream would take either for the end of
// the file, or for a read error).
class InputFile {
public:
    explicit InputFile(int fd) : fd_(fd) {}
    ~InputFile();
    InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    // Up to n bytes into data; 0 at the end of the file. Throws
    // std::runtime_error(readFailure()) where the read fails.
    std::size_t read(char* data, std::size_t n);
    // The rest of the file.
    std::string readAll();
    void close();

private:
    int fd_;
};

// Opens path, a regular file, for reading. Throws std::runtime_error whose
// what() says why it cannot be read, without the path: "no such file",
// "is a directory, not <kind>", "is not a regular file", "cannot open the
// file: Permission denied" (the system's reason, also for a folder on the
// way that may not be entered).
InputFile openInputFile(const std::string& path, const std::string& kind);

// What a failed read of an open input file says: "cannot read the file:
// <the system's reason>".
std::string readFailure();

}  // namespace sim::detail
