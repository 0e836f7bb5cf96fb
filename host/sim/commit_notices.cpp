// Where a commit's notices go (see sim/commit_notices.h).
#include "sim/commit_notices.h"

#include <atomic>

namespace sim {

namespace {
std::atomic<CommitNotice> notice{nullptr};
}

void setCommitNotice(CommitNotice say) { notice.store(say); }

namespace detail {
void sayCommitNotice(std::initializer_list<MessagePiece> pieces) noexcept {
    if (const CommitNotice say = notice.load()) say(pieces);
}
}  // namespace detail

}  // namespace sim
