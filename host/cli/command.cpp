#include "command.h"

namespace cli {

namespace {
// Built on first use, so registration works from any static initializer.
std::map<std::string, CommandInfo>& table() {
    static std::map<std::string, CommandInfo> t;
    return t;
}
}  // namespace

Command::Command(const char* name, const char* usage, Runner run) { table()[name] = CommandInfo{usage, run}; }

const std::map<std::string, CommandInfo>& commands() { return table(); }

}  // namespace cli
