/*
 * Forms the text of block errors, warnings and commit notices and puts it on a stream. Messages
 * given in pieces are measured first and written second, so that standard error can make room and
 * send them in one write without a joined copy on the heap. A model's recorded messages are
 * instead made into strings ahead of time, which lets the run command form them before its files
 * are committed and print them afterwards.
 */
#include "report.h"

#include <iostream>
#include <ostream>

#include "failure_report.h"
#include "hostutil/text_stream.h"
#include "libyx/shown_text.h"
#include "standard_output.h"

namespace cli {

namespace {
void printError(std::ostream& os, const std::string& block, const std::string& callback, const std::string& id,
                const std::string& text, const std::string& detail) {
    const bool values = !detail.empty();
    // Parts that do not apply are passed as empty pieces, which keeps the list fixed and needs no
    // string to be built. Without detail the "values" line vanishes, its line break included; an
    // empty callback reads as "host".
    putMessage(os, {"Error in block '", shownPiece(block), "' (", callback.empty() ? std::string_view("host") : callback,
                    ")\n  identifier: ", id, "\n  message: ", text, "\n", values ? "  values: " : "", detail,
                    values ? "\n" : ""});
}
}  // namespace

namespace {
// The pieces that `each` gives (called with a function that takes one),
// put so that they go out in one write.
template <class EachPiece>
void putWhole(std::ostream& os, EachPiece each) {
    // `each` runs twice, once to count and once to write, so it must give the same pieces both
    // times or the room made will not match.
    std::size_t bytes = 0;
    each([&bytes](const MessagePiece& p) {
        // A shown piece is counted in its shown form, not by its raw size, because that is what
        // the second pass writes.
        if (p.shown) yx::forEachShownPiece(p.text, [&bytes](std::string_view s) { bytes += s.size(); });
        else bytes += p.text.size();
    });
    // Other streams, such as the TextStream that recordedMessages fills, need no room made and are
    // written directly.
    if (&os == &std::cerr || &os == &std::clog) makeRoomOnStandardError(bytes);
    each([&os](const MessagePiece& p) {
        if (p.shown) yx::writeShown(os, p.text);
        else os.write(p.text.data(), static_cast<std::streamsize>(p.text.size()));
    });
}
}  // namespace

void putMessage(std::ostream& os, std::initializer_list<MessagePiece> pieces) {
    putWhole(os, [&pieces](auto put) {
        for (const MessagePiece& p : pieces) put(p);
    });
}

// Adds the command name and the line break itself, so callers pass the bare notice. Being
// noexcept, it would end the program through std::terminate if a write threw.
void putCommitNotice(std::initializer_list<MessagePiece> pieces) noexcept {
    putWhole(std::cerr, [&pieces](auto put) {
        put(commandName());
        put(": ");
        for (const MessagePiece& p : pieces) put(p);
        put("\n");
    });
    std::cerr.flush();
}

void printBlockError(std::ostream& os, const sim::BlockError& e) {
    printError(os, e.block(), e.callback(), e.id(), e.text(), e.detail());
}

RecordedMessages recordedMessages(const sim::Model& model, const sim::BlockError* reported) {
    RecordedMessages r;
    bool reportedSeen = false;
    for (const auto& m : model.messages()) {
        // A new stream for each message, so that each ends up as its own string and can be put in
        // one call.
        hostutil::TextStream text;
        if (m.severity == sysobj::host::Severity::warning) {
            text << "Warning" << (m.block.empty() ? std::string() : " in block " + yx::quoted(m.block)) << ": "
                 << m.message.id << ": " << m.message.text << "\n";
        } else {
            ++r.errors;
            printError(text, m.block, m.callback, m.message.id, m.message.text, m.message.detail);
            // Matched by block and identifier only; the text is not compared. If the run stopped
            // with an error recorded this way, it is neither printed nor counted twice.
            if (reported && m.block == reported->block() && m.message.id == reported->id()) reportedSeen = true;
        }
        r.texts.push_back(text.take());
    }
    // An error with no matching record is added last: two recorded errors and an unmatched one
    // give a count of 3. The count is thus at least 1 whenever `reported` is set, which the run
    // command's exit code relies on.
    if (reported && !reportedSeen) {
        ++r.errors;
        hostutil::TextStream text;
        printBlockError(text, *reported);
        r.texts.push_back(text.take());
    }
    return r;
}

void putMessages(std::ostream& os, const std::vector<std::string>& messages) {
    for (const std::string& m : messages) os << m;
}

int printRecordedMessages(std::ostream& os, const sim::Model& model, const sim::BlockError* reported) {
    const RecordedMessages r = recordedMessages(model, reported);
    putMessages(os, r.texts);
    return r.errors;
}

}  // namespace cli
