// Files of one group taking their names together, all or none (see
// sim/replacing_file.h).
#include <cstring>

#include "replacement.h"
#include "sim/replacing_file.h"

namespace sim {

namespace {

// A failure of the commit at one file, with what became of every file.
CommitFailure failedAt(std::size_t index, const std::vector<ReplacingFile*>& files, const FileWriteError& e,
                       const std::string& afterwards) {
    return CommitFailure(index, true, FileWriteError::because(files[index]->path(), e.reason() + afterwards));
}

// Puts back every file renamed so far, last first, and removes the kept
// copies, keeping each failure in `errors` (made before the first rename:
// this takes no memory, which may be what ran out).
void putBack(const std::vector<detail::Replacement*>& steps, std::vector<int>& errors) noexcept {
    for (std::size_t i = steps.size(); i-- > 0;) {
        if (!steps[i]) continue;
        errors[i] = steps[i]->putBack();
        if (errors[i] == 0) steps[i]->dropKept();
    }
}

// What became of the files once they were put back (putBack's errors).
std::string putBackReport(const std::vector<detail::Replacement*>& steps, const std::vector<ReplacingFile*>& files,
                          const std::vector<int>& errors) {
    bool allBack = true;
    for (const int e : errors) allBack = allBack && e == 0;
    if (allBack) return "; every file is as it was";
    std::string report;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]) continue;
        report += std::string(report.empty() ? "" : ", ") + "'" + files[i]->path() + "' is ";
        if (!steps[i]->renamed()) {
            report += "as it was";
            continue;
        }
        report += "new";
        const std::string kept = steps[i]->keptPath();
        report += kept.empty() ? std::string(" (") : " (its earlier file stays as '" + kept + "': ";
        report += std::strerror(errors[i]) + std::string(")");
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
    std::vector<int> putBackErrors(steps.size(), 0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]) continue;
        try {
            steps[i]->rename();
        } catch (const FileWriteError& e) {
            putBack(steps, putBackErrors);
            throw failedAt(i, files, e, putBackReport(steps, files, putBackErrors));
        } catch (...) {
            putBack(steps, putBackErrors);  // memory that ran out as the failure was told
            throw;
        }
    }
    for (detail::Replacement* s : steps)
        if (s) s->dropKept();
}

}  // namespace sim
