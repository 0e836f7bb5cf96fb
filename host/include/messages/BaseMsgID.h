// Message identifiers: the base of every message class a block or the host
// raises. A message is an identifier ("namespace:name", for instance
// "comm:system:puncVecAllZeros"), the arguments it was constructed with, and
// the English text of its catalogue entry with those arguments filled in.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/variant.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resource_core {

// A text argument: narrow (UTF-8) or wide.
using MsgText = boost::variant<std::string, std::wstring>;
// One constructor argument: a text or a 64-bit integer.
using MsgArg = boost::variant<std::string, std::wstring, std::int64_t>;

// The argument lists a message class can be constructed with.
enum class ArgKinds {
    NONE,           // ()
    TEXT,           // (text)
    TEXT_OPT,       // (text) or (), which means the empty text
    TEXT_OR_NONE,   // (text) or () without arguments
    TEXT2,          // (text, text)
    TEXT_INT,       // (text, int)
    TEXT_INT2,      // (text, int, int)
    TEXT_INT2_TEXT, // (text, int, int, text); an empty last text leaves out the part %[ %] around it
    INT,            // (int)
    INT_OR_NONE,    // (int) or ()
    INT2,           // (int, int)
    INT2_OR_NONE,   // (int, int) or ()
    INT3,           // (int, int, int)
    INT3_OR_NONE,   // (int, int, int) or ()
};

// One catalogue entry. The strings are literals of the catalogue tables.
struct MsgDescriptor {
    const char* identifier;    // "comm:system:puncVecAllZeros"
    std::size_t namespaceLength;  // length of "comm:system"
    const char* text;          // English text with %s / %d placeholders
    ArgKinds kinds;
};

class BaseMsgID {
public:
    virtual ~BaseMsgID();
    BaseMsgID(const BaseMsgID&) = default;
    BaseMsgID& operator=(const BaseMsgID&) = default;

    const std::string& identifier() const;   // "comm:system:puncVecAllZeros"
    std::string nameSpace() const;           // "comm:system"
    std::string name() const;                // "puncVecAllZeros"
    const std::vector<MsgArg>& arguments() const;
    const std::string& textTemplate() const; // the catalogue text before filling in
    std::string text() const;                // the text with the arguments filled in
    std::string describe() const;            // "comm:system:name(arg, ...)"

protected:
    explicit BaseMsgID(const MsgDescriptor& entry, std::vector<MsgArg> args = {});

private:
    struct Data;
    boost::shared_ptr<const Data> data_;  // shared by copies of a recorded message
};

bool operator==(const BaseMsgID& a, const BaseMsgID& b);  // same identifier and arguments
std::ostream& operator<<(std::ostream& os, const BaseMsgID& m);

// Argument helpers.
MsgArg textArg(const MsgText& t);
std::string argumentText(const MsgArg& a);  // UTF-8 text, or the integer in decimal
std::optional<std::int64_t> argumentInt(const MsgArg& a);
bool argumentsEqual(const MsgArg& a, const MsgArg& b);        // texts compared as UTF-8

// Fills a catalogue text: %s and %d take the next argument, %% is a percent
// sign, and a part between %[ and %] is left out when an argument it uses is
// absent or an empty text.
std::string renderMessage(std::string_view textTemplate, const std::vector<MsgArg>& args);

// Every catalogue entry, and one entry by identifier (null when unknown).
std::span<const MsgDescriptor> catalogue();
const MsgDescriptor* findMessage(std::string_view identifier);

}  // namespace resource_core
