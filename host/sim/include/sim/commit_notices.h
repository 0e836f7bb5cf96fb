// What the commit of files (sim/replacing_file.h) says while it goes on,
// on the program's behalf: that it waits for a lock that another process
// holds on a folder, and that a hidden name of its own stays, with why.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sim {

// A piece of a message: a text as it stands, or one shown as the program
// shows a name it quotes (libyx/shown_text.h).
struct MessagePiece {
    MessagePiece(const char* t) : text(t) {}
    MessagePiece(std::string_view t) : text(t) {}
    MessagePiece(const std::string& t) : text(t) {}
    std::string_view text;
    bool shown = false;
};
inline MessagePiece shownPiece(std::string_view text) {
    MessagePiece p(text);
    p.shown = true;
    return p;
}

// Says a line, given in pieces without the program's name and the line's
// end, at once; takes no memory (a hidden name that stays is told once the
// files have their names, where nothing more may be allocated).
using CommitNotice = void (*)(std::initializer_list<MessagePiece> pieces) noexcept;

// Where the commits' notices go, from now on; none (as at the start): they
// are not said.
void setCommitNotice(CommitNotice say);

namespace detail {
void sayCommitNotice(std::initializer_list<MessagePiece> pieces) noexcept;
}

}  // namespace sim
