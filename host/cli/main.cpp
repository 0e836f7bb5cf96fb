// corvan SUBCOMMAND ARG...: dispatches to the registered subcommands and
// answers help and version requests.
#include <exception>
#include <iostream>

#include "command.h"

#ifndef CORVAN_VERSION
#define CORVAN_VERSION "unknown"
#endif

namespace {

void printUsage(std::ostream& os) {
    os << "corvan " CORVAN_VERSION ": runs models of block plug-ins, writes their generated C and calls\n"
          "host-callable functions.\n\n"
          "usage: corvan SUBCOMMAND [OPTION...] OPERAND...\n\nsubcommands:\n";
    for (const auto& [name, info] : cli::commands()) os << "  " << info.usage << "\n";
    os << "  help [SUBCOMMAND]                   print this text, or a subcommand's help with every option\n"
          "\noptions:\n"
          "  -h, --help      print help (also after a subcommand: corvan run --help)\n"
          "  --version       print the version\n"
          "\nBlocks and functions are loaded by name from the plug-in search path: the folders in\n"
          "CORVAN_PLUGIN_PATH (separated by ':'), then the build's library folder, then ../lib\n"
          "beside the program. 'corvan list' prints the path and what it finds there.\n\n"
       << cli::exitCodesHelp
       << "\nExamples:\n"
          "  corvan run examples/viterbi_k3_terminated.json\n"
          "  corvan call fngentostates 7 \"[171 133]\"\n"
          "  corvan help run\n";
}

int help(const std::string& topic) {
    if (topic.empty()) {
        printUsage(std::cout);
        return cli::exitOk;
    }
    const auto it = cli::commands().find(topic);
    if (it == cli::commands().end()) {
        std::cerr << "corvan help: no subcommand named '" << topic << "'\n";
        printUsage(std::cerr);
        return cli::exitUsage;
    }
    std::cout << "usage: corvan " << it->second.help << "\n" << cli::exitCodesHelp;
    return cli::exitOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(std::cerr);
        return cli::exitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") return help("");
    if (name == "help") {
        if (argc > 3) {
            std::cerr << "corvan help: give at most one subcommand\n";
            return cli::exitUsage;
        }
        return help(argc == 3 ? argv[2] : "");
    }
    if (name == "--version" || name == "version") {
        std::cout << "corvan " CORVAN_VERSION "\n";
        return cli::exitOk;
    }
    const auto it = cli::commands().find(name);
    if (it == cli::commands().end()) {
        std::cerr << "corvan: unknown subcommand '" << name << "'\n\n";
        printUsage(std::cerr);
        return cli::exitUsage;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return help(name);
    }
    try {
        return it->second.run(args);
    } catch (const std::exception& e) {
        std::cerr << "corvan " << name << ": " << e.what() << "\n";
        return cli::exitUsage;
    }
}
