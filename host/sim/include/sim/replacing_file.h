// A file that takes the place of another only once it is whole: its text is
// written under a hidden temporary name in the target's folder, and commit()
// renames it into place; a file that is never committed removes its
// temporary, so the target (or its absence) stays as it was. Every failure
// is a std::runtime_error "cannot write 'PATH': REASON" that names the
// target and the system's reason.
//
// The folder is reached by its own path and the files by their names in it,
// so a name that fits the folder's limit is written whatever the length of
// the path before it; the temporary's name is cut to fit that limit too.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace sim {

// ".NAME.PID.K.tmp" for a file NAME, NAME cut (at a character boundary) so
// that the whole is at most nameMax bytes.
std::string temporaryName(const std::string& name, long pid, int k, std::size_t nameMax);

class ReplacingFile {
public:
    // Checks the target: a name longer than its folder takes, a folder, or
    // a file the user may not write is refused. Then creates the temporary,
    // empty, open for writing.
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::string& path() const { return path_; }
    // The temporary's path, while it exists.
    std::string temporaryPath() const;

    // Appends to the temporary.
    void write(const char* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Closes the temporary. A file that replaces another passes on its
    // mode, and its owner and group as far as the process may (only root
    // gives a file away).
    void close();
    // Closes the temporary where still open and gives it the target's name.
    void commit();

private:
    struct Kept {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    int openFolder() const;
    [[noreturn]] void fail(int err) const;

    std::string path_, folder_, name_, temporary_;  // temporary_ empty once renamed or removed
    int fd_ = -1;
    std::optional<Kept> kept_;
};

}  // namespace sim
