// How the subcommands print what a model's blocks reported. Each message
// is put on its stream whole, so that on standard error it goes out in one
// write (standard_output.h).
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "sim/commit_notices.h"
#include "sim/errors.h"
#include "sim/model.h"

namespace cli {

// A piece of a message: a text as it stands, or one shown as the program
// shows a name it quotes (libyx/shown_text.h).
using sim::MessagePiece;
using sim::shownPiece;

// A message in pieces, put so that it goes out in one write; takes no
// memory (a commit's error is printed where nothing more may).
void putMessage(std::ostream& os, std::initializer_list<MessagePiece> pieces);

// A commit's notice (sim/commit_notices.h), after the command's name, as
// one line on standard error, written out at once.
void putCommitNotice(std::initializer_list<MessagePiece> pieces) noexcept;

// "Error in block 'b' (callback)" with the identifier and text.
void printBlockError(std::ostream& os, const sim::BlockError& e);

// Every warning and error the model recorded, in order, each message whole
// (its line ends included); an error the run stopped with (reported) too
// when no record holds it.
struct RecordedMessages {
    std::vector<std::string> texts;
    int errors = 0;
};
RecordedMessages recordedMessages(const sim::Model& model, const sim::BlockError* reported);

// Puts each message in one call.
void putMessages(std::ostream& os, const std::vector<std::string>& messages);

// recordedMessages put on os; returns the number of errors printed.
int printRecordedMessages(std::ostream& os, const sim::Model& model, const sim::BlockError* reported);

}  // namespace cli
