// Subcommands of the `corvan` command register themselves: a file defines
//   static cli::Command reg{"call", "usage text", &runCall};
// and main() finds it by name. The runner receives the arguments after the
// subcommand's name and returns the exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

using Runner = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    std::string usage;
    Runner run = nullptr;
};

class Command {
public:
    Command(const char* name, const char* usage, Runner run);
};

// Every registered subcommand by name.
const std::map<std::string, CommandInfo>& commands();

}  // namespace cli
