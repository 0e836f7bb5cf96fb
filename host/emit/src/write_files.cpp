// Writing the emitted files. Every file is written under a temporary name in
// the target folder (sim/replacing_file.h) and takes its own name only when
// all are written, so a failed emit leaves the folder as it found it.
// Nothing that stands at an output's name is opened: a symbolic link there
// is replaced, a device, FIFO or socket refused.
#include <emit/sim_parity.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "libyx/shown_text.h"
#include "sim/made_folders.h"
#include "sim/replacing_file.h"

namespace emit {

namespace {

namespace fs = std::filesystem;


// Makes the folder and its missing parents, one at a time, so that only
// those this call made are removed on failure.
void makeFolder(const std::string& folder, sim::MadeFolders& made) {
    auto refuse = [&](const std::string& part, const std::string& why) {
        throw std::runtime_error("cannot create the folder " + yx::quoted(folder) + ": " +
                                 (part == folder ? "" : yx::quoted(part) + ": ") + why);
    };
    fs::path so_far;
    for (const fs::path& piece : fs::path(folder)) {
        so_far /= piece;
        const std::string part = so_far.string();
        if (piece.empty() || piece == "/" || piece == ".") continue;
        const int err = made.make(part);
        if (err == 0) continue;
        if (err != EEXIST) refuse(part, std::strerror(err));
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            const int statErr = errno;
            std::error_code ec;
            const fs::path target = fs::read_symlink(part, ec);
            if (!ec) refuse(part, "a symbolic link to " + yx::quoted(target.string()) + ", which does not exist");
            refuse(part, std::strerror(statErr));
        }
        if (!S_ISDIR(st.st_mode)) refuse(part, std::strerror(ENOTDIR));
    }
}

}  // namespace

std::vector<std::string> emittedPaths(const std::vector<EmittedFile>& files, const std::string& folder) {
    std::vector<std::string> paths;
    for (const EmittedFile& file : files) paths.push_back((fs::path(folder) / file.name).string());
    return paths;
}

void writeFiles(const std::vector<EmittedFile>& files, const std::string& folder) {
    // An ending signal waits until the files have their names or the
    // clean-up is done (the files and folders are cleaned up first), so it
    // never leaves a temporary or half the files renamed; one that comes
    // while the emit waits for its turn in the folder ends that wait, and
    // takes effect once the folders the emit made are removed.
    const sim::EndingSignalsHeld held;
    sim::MadeFolders made;  // removed after the files, on failure
    makeFolder(folder, made);
    // The emit's turn in the folder comes before its first temporary: while
    // it waits for another's commit there, it has made no file.
    const sim::CommitTurn turn(folder);
    const std::vector<std::string> paths = emittedPaths(files, folder);
    std::vector<std::unique_ptr<sim::ReplacingFile>> written;  // removed before the folders, on failure
    std::vector<sim::ReplacingFile*> together;
    // No temporary takes the name of another output.
    auto names = std::make_shared<sim::TargetNames>();
    for (const std::string& path : paths) names->add(path, sim::ReplacingFile::Target::asNamed);
    // Every name is checked, and refused where it cannot be replaced, before
    // anything is written.
    for (const std::string& path : paths) {
        written.push_back(std::make_unique<sim::ReplacingFile>(path, sim::ReplacingFile::Target::asNamed, names));
        together.push_back(written.back().get());
    }
    for (std::size_t i = 0; i < files.size(); ++i) written[i]->stream() << files[i].text;
    sim::commitTogether(together);
    made.keep();
}

}  // namespace emit
