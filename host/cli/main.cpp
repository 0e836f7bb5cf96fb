// corvan SUBCOMMAND ARG...: dispatches to the registered subcommands.
#include <exception>
#include <iostream>

#include "command.h"

namespace {
void printUsage(std::ostream& os) {
    os << "usage: corvan SUBCOMMAND ARG...\n\nsubcommands:\n";
    for (const auto& [name, info] : cli::commands()) os << "  " << info.usage << "\n";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return 0;
    }
    const auto it = cli::commands().find(name);
    if (it == cli::commands().end()) {
        std::cerr << "corvan: unknown subcommand '" << name << "'\n";
        printUsage(std::cerr);
        return 2;
    }
    try {
        return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "corvan " << name << ": " << e.what() << "\n";
        return 2;
    }
}
