#include "command.h"

namespace cli {

namespace {
// Built on first use, so registration works from any static initializer.
std::map<std::string, CommandInfo>& table() {
    static std::map<std::string, CommandInfo> t;
    return t;
}
}  // namespace

Command::Command(const char* name, const char* usage, const char* help, Runner run, const char* ranOutAtStart) {
    table()[name] = CommandInfo{usage, help, run, ranOutAtStart};
}

const std::map<std::string, CommandInfo>& commands() { return table(); }

const char* const exitCodesHelp =
    "Exit codes:\n"
    "  0  success\n"
    "  1  a block or function reported an error (printed on stderr), or memory ran out\n"
    "  2  bad usage, or a file that cannot be read or written (standard output included)\n";

}  // namespace cli
