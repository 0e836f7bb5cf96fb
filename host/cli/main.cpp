// corvan SUBCOMMAND ARG...: dispatches to the registered subcommands (help
// among them) and answers version requests. Every way out checks that the
// output was written (standard_output.h).
#include <exception>
#include <iostream>

#include "command.h"
#include "standard_output.h"

#ifndef CORVAN_VERSION
#define CORVAN_VERSION "unknown"
#endif

namespace {

// Runs what the arguments ask for; `who` becomes "corvan SUBCOMMAND" for a
// known subcommand.
int dispatch(int argc, char** argv, std::string& who) {
    if (argc < 2) {
        cli::printUsage(std::cerr);
        return cli::exitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        who = "corvan help";
        return cli::printHelp("");
    }
    if (name == "--version" || name == "version") {
        std::cout << "corvan " CORVAN_VERSION "\n";
        return cli::exitOk;
    }
    const auto it = cli::commands().find(name);
    if (it == cli::commands().end()) {
        std::cerr << "corvan: unknown subcommand '" << name << "'\n\n";
        cli::printUsage(std::cerr);
        return cli::exitUsage;
    }
    who = "corvan " + name;
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return cli::printHelp(name);
    }
    try {
        return it->second.run(args);
    } catch (const std::exception& e) {
        std::cerr << "corvan " << name << ": " << e.what() << "\n";
        return cli::exitUsage;
    }
}

}  // namespace

int main(int argc, char** argv) {
    cli::guardStandardOutput();
    std::string who = "corvan";
    const int code = dispatch(argc, argv, who);
    return cli::finishStandardOutput(who, code);
}
