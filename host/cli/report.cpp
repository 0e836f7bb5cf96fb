#include "report.h"

#include <iostream>
#include <ostream>

#include "hostutil/text_stream.h"
#include "libyx/shown_text.h"
#include "standard_output.h"

namespace cli {

namespace {
void printError(std::ostream& os, const std::string& block, const std::string& callback, const std::string& id,
                const std::string& text, const std::string& detail) {
    const bool values = !detail.empty();
    putMessage(os, {"Error in block '", shownPiece(block), "' (", callback.empty() ? std::string_view("host") : callback,
                    ")\n  identifier: ", id, "\n  message: ", text, "\n", values ? "  values: " : "", detail,
                    values ? "\n" : ""});
}
}  // namespace

void putMessage(std::ostream& os, std::initializer_list<MessagePiece> pieces) {
    std::size_t bytes = 0;
    for (const MessagePiece& p : pieces) {
        if (p.shown) yx::forEachShownPiece(p.text, [&bytes](std::string_view s) { bytes += s.size(); });
        else bytes += p.text.size();
    }
    if (&os == &std::cerr || &os == &std::clog) makeRoomOnStandardError(bytes);
    for (const MessagePiece& p : pieces) {
        if (p.shown) yx::writeShown(os, p.text);
        else os.write(p.text.data(), static_cast<std::streamsize>(p.text.size()));
    }
}

void printBlockError(std::ostream& os, const sim::BlockError& e) {
    printError(os, e.block(), e.callback(), e.id(), e.text(), e.detail());
}

RecordedMessages recordedMessages(const sim::Model& model, const sim::BlockError* reported) {
    RecordedMessages r;
    bool reportedSeen = false;
    for (const auto& m : model.messages()) {
        hostutil::TextStream text;
        if (m.severity == sysobj::host::Severity::warning) {
            text << "Warning" << (m.block.empty() ? std::string() : " in block " + yx::quoted(m.block)) << ": "
                 << m.message.id << ": " << m.message.text << "\n";
        } else {
            ++r.errors;
            printError(text, m.block, m.callback, m.message.id, m.message.text, m.message.detail);
            if (reported && m.block == reported->block() && m.message.id == reported->id()) reportedSeen = true;
        }
        r.texts.push_back(text.take());
    }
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
