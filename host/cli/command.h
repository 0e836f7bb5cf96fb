// Subcommands of the `corvan` command register themselves: a file defines
//   const cli::Command reg{"call", "one-line usage", "full help text", &runCall};
// and main() finds it by name. The runner receives the arguments after the
// subcommand's name and returns the exit code.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace cli {

// Exit codes of every subcommand.
enum Exit : int {
    exitOk = 0,
    exitFailed = 1,  // a block or function reported an error
    exitUsage = 2,   // bad usage, or a file that cannot be used
};

using Runner = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    std::string usage;  // one line: "run [--steps N] MODEL   what it does"
    std::string help;   // the full text `corvan help NAME` prints
    Runner run = nullptr;
    // What memory that runs out as its arguments are taken, before the
    // runner is called, is said as, after "corvan NAME: " (null: "memory
    // ran out", as for a failure the runner does not answer itself).
    const char* ranOutAtStart = nullptr;
};

class Command {
public:
    Command(const char* name, const char* usage, const char* help, Runner run, const char* ranOutAtStart = nullptr);
};

// Every registered subcommand by name.
const std::map<std::string, CommandInfo>& commands();

// The exit-code paragraph every help text ends with.
extern const char* const exitCodesHelp;

// What corvan does, its subcommands (their usage lines) and common options.
void printUsage(std::ostream& os);
// `corvan help TOPIC`: the usage (TOPIC empty) or a subcommand's help on
// stdout; an unknown TOPIC is a usage error. Returns the exit code.
int printHelp(const std::string& topic);

}  // namespace cli
