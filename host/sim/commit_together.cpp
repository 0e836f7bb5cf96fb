// Files of one group taking their names together, all or none (see
// sim/replacing_file.h).
#include "folder_locks.h"
#include "held_folder.h"
#include "replacement.h"
#include "libyx/shown_text.h"
#include "sim/replacing_file.h"

namespace sim {

namespace {

// A failure of the commit at one file, with what became of every file.
CommitFailure failedAt(std::size_t index, const std::vector<ReplacingFile*>& files, const FileWriteError& e,
                       const std::string& afterwards) {
    return CommitFailure(index, true, FileWriteError::because(files[index]->path(), e.reason() + afterwards));
}

// Puts back every file renamed so far, last first, and removes the kept
// copies; true where every file is as it was. Memory that runs out while one
// is put back (a hidden name it needs) leaves that one new, its earlier
// file under its kept name.
bool putBack(const std::vector<detail::Replacement*>& steps) noexcept {
    bool allBack = true;
    for (std::size_t i = steps.size(); i-- > 0;) {
        if (!steps[i]) continue;
        bool back = false;
        try {
            back = steps[i]->putBack();
        } catch (...) {
        }
        allBack = allBack && back;
        if (back) steps[i]->dropKept();
    }
    return allBack;
}

// What became of the files once they were put back.
std::string putBackReport(const std::vector<detail::Replacement*>& steps, const std::vector<ReplacingFile*>& files,
                          bool allBack) {
    if (allBack) return "; every file is as it was";
    std::string report;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]) continue;
        report += std::string(report.empty() ? "" : ", ") + yx::quoted(files[i]->path()) + " is " + steps[i]->afterPutBack();
    }
    return "; putting the files back failed too: " + report;
}

}  // namespace

void commitTogether(const std::vector<ReplacingFile*>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i]->finish();
        } catch (const FileWriteError& e) {
            throw CommitFailure(i, false, e);
        }
    }
    std::vector<detail::Replacement*> steps;
    for (ReplacingFile* f : files) steps.push_back(f->replacement());
    // Another process of this program that commits files into one of these
    // folders waits until this commit has ended, so that no file put back
    // replaces one it committed meanwhile. (An ending signal that comes
    // while this one waits ends it, nothing renamed yet.)
    std::vector<const detail::HeldFolder*> folders;
    for (detail::Replacement* s : steps)
        if (s) folders.push_back(&s->folder());
    const detail::FolderLocks locks(std::move(folders));
    const EndingSignalsHeld held;
    // Nothing is renamed before every name is checked again and every file
    // that stands at one is kept.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]) continue;
        try {
            steps[i]->check();
            steps[i]->keep();
        } catch (const FileWriteError& e) {
            for (detail::Replacement* s : steps)
                if (s) s->dropKept();
            throw failedAt(i, files, e, "; every file is as it was");
        }
    }
    // A step that fails from here on puts back every file renamed.
    const auto onEachUndoable = [&](auto step) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!steps[i]) continue;
            try {
                step(*steps[i]);
            } catch (const FileWriteError& e) {
                const bool allBack = putBack(steps);
                throw failedAt(i, files, e, putBackReport(steps, files, allBack));
            } catch (...) {
                putBack(steps);  // memory that ran out as the failure was told
                throw;
            }
        }
    };
    onEachUndoable([](detail::Replacement& r) { r.rename(); });
    // A folder moved, replaced or mounted over before the last rename holds
    // files its path no longer leads to: that fails as a rename would.
    onEachUndoable([](const detail::Replacement& r) { r.recheckFolder(); });
    for (detail::Replacement* s : steps)
        if (s) s->dropKept();
}

CommitTurn::CommitTurn(const std::string& folder) : folder_(detail::holdFolder(folder)) {
    if (folder_) locks_ = std::make_unique<detail::FolderLocks>(std::vector<const detail::HeldFolder*>{folder_.get()});
}

CommitTurn::~CommitTurn() = default;

}  // namespace sim
