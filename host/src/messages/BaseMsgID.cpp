/*
 * Keeps one message as its own copy of a catalogue identifier and template plus the arguments, all
 * held in one heap block that the accessors read. The readable text is rendered anew on each
 * request, while equality and the stream form work from the identifier and arguments and leave the
 * template out.
 */
#include "messages/BaseMsgID.h"

#include <ostream>

namespace resource_core {

struct BaseMsgID::Data {
    std::string identifier;
    std::size_t namespaceLength;
    std::string textTemplate;
    std::vector<MsgArg> args;
};

// The strings are copied: a recorded message must outlive the plug-in whose
// catalogue literals it was built from.
BaseMsgID::BaseMsgID(const MsgDescriptor& entry, std::vector<MsgArg> args)
    : data_(new Data{entry.identifier, entry.namespaceLength, entry.text, std::move(args)}) {}

BaseMsgID::~BaseMsgID() = default;

const std::string& BaseMsgID::identifier() const { return data_->identifier; }

std::string BaseMsgID::nameSpace() const { return data_->identifier.substr(0, data_->namespaceLength); }

// The extra 1 skips the colon that the catalogue puts between namespace and name, so the
// identifier must be longer than namespaceLength.
std::string BaseMsgID::name() const { return data_->identifier.substr(data_->namespaceLength + 1); }

const std::vector<MsgArg>& BaseMsgID::arguments() const { return data_->args; }

const std::string& BaseMsgID::textTemplate() const { return data_->textTemplate; }

std::string BaseMsgID::text() const { return renderMessage(data_->textTemplate, data_->args); }

std::string BaseMsgID::describe() const {
    std::string out = data_->identifier + "(";
    for (std::size_t i = 0; i < data_->args.size(); ++i) {
        if (i) out += ", ";
        // Integers print bare and text is quoted, so 5 and "5" can be told apart.
        if (argumentInt(data_->args[i]))
            out += argumentText(data_->args[i]);
        else
            out += "\"" + argumentText(data_->args[i]) + "\"";
    }
    return out + ")";
}

bool operator==(const BaseMsgID& a, const BaseMsgID& b) {
    // Checking the sizes first keeps the shared index within both argument lists.
    if (a.identifier() != b.identifier() || a.arguments().size() != b.arguments().size()) return false;
    for (std::size_t i = 0; i < a.arguments().size(); ++i)
        if (!argumentsEqual(a.arguments()[i], b.arguments()[i])) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const BaseMsgID& m) { return os << m.describe(); }

}  // namespace resource_core
