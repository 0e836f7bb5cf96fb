// Command-line options of the subcommands. Options may stand before, between
// or after the operands; "--NAME VALUE" and "--NAME=VALUE" are the same; "--"
// ends the options (what follows is an operand even if it starts with "--").
// Operands that start with a single '-' (such as "-3") are operands.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cli {

struct OptionSpec {
    std::set<std::string> withValue;  // "--steps"
    std::set<std::string> flags;      // "--full"
};

struct ParsedArgs {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> operands;
    bool help = false;  // --help or -h was given
    std::string error;  // a usage error, or empty

    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> value(const std::string& option) const;
};

ParsedArgs parseArgs(const std::vector<std::string>& args, const OptionSpec& known);

// A whole number from lo to hi, or nothing.
std::optional<long long> parseCount(const std::string& text, long long lo, long long hi);

}  // namespace cli
