#include "report.h"

#include <ostream>


#include "libyx/shown_text.h"
namespace cli {

namespace {
void printError(std::ostream& os, const std::string& block, const std::string& callback, const std::string& id,
                const std::string& text, const std::string& detail) {
    // Written piece by piece: a commit's error is printed where nothing
    // more may take memory.
    os << "Error in block '";
    yx::writeShown(os, block);
    os << "' (";
    if (callback.empty()) os << "host";
    else os << callback;
    os << ")\n  identifier: " << id << "\n  message: " << text << "\n";
    if (!detail.empty()) os << "  values: " << detail << "\n";
}
}  // namespace

void printBlockError(std::ostream& os, const sim::BlockError& e) {
    printError(os, e.block(), e.callback(), e.id(), e.text(), e.detail());
}

int printRecordedMessages(std::ostream& os, const sim::Model& model, const sim::BlockError* reported) {
    int errors = 0;
    bool reportedSeen = false;
    for (const auto& m : model.messages()) {
        if (m.severity == sysobj::host::Severity::warning) {
            os << "Warning" << (m.block.empty() ? std::string() : " in block " + yx::quoted(m.block)) << ": " << m.message.id
               << ": " << m.message.text << "\n";
            continue;
        }
        ++errors;
        printError(os, m.block, m.callback, m.message.id, m.message.text, m.message.detail);
        if (reported && m.block == reported->block() && m.message.id == reported->id()) reportedSeen = true;
    }
    if (reported && !reportedSeen) {
        ++errors;
        printBlockError(os, *reported);
    }
    return errors;
}

}  // namespace cli
