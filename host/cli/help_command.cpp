// corvan help [SUBCOMMAND]: what the command does and its subcommands, or one
// subcommand's help with every option.
#include <iostream>

#include "command.h"
#include "libyx/shown_text.h"
#include "options.h"

#ifndef CORVAN_VERSION
// Has to be a string literal: printUsage joins it to the literals on either side of it, which a
// variable would not allow.
#define CORVAN_VERSION "unknown"
#endif

namespace {
// Padded so that its description starts in the same column as those of the other subcommands when
// printUsage lists them.
constexpr const char* usage =
    "help [SUBCOMMAND]                   print this text, or a subcommand's help with every option";

// Begins with the bare synopsis because printHelp puts "usage: corvan " before it.
constexpr const char* help =
    "help [SUBCOMMAND]\n"
    "\n"
    "Without SUBCOMMAND, prints what corvan does, its subcommands with a line each, the options\n"
    "every subcommand takes and where blocks and functions are found. With SUBCOMMAND (one of\n"
    "the subcommands that 'corvan help' lists, help included), prints that subcommand's help:\n"
    "its operands, every option, its exit codes and an example; 'corvan SUBCOMMAND --help'\n"
    "prints the same.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help\n"
    "\n"
    "Examples:\n"
    "  corvan help\n"
    "  corvan help run\n";

// Knows no options of its own, so one such as "--full" is a usage error. main answers --help and
// -h before this runs, but stops looking at "--": "corvan help -- --help" arrives here with
// "--help" as the topic.
int runHelp(const std::vector<std::string>& args) {
    const cli::ParsedArgs a = cli::parseArgs(args, {});
    // A parse error is told before a wrong operand count, so only one message is printed.
    if (!a.error.empty() || a.operands.size() > 1) {
        std::cerr << "corvan help: " << (a.error.empty() ? "give at most one subcommand" : a.error)
                  << "\nusage: corvan " << usage << "\n";
        return cli::exitUsage;
    }
    // The empty topic selects the general text, so 'corvan help ""' prints the same as 'corvan
    // help'.
    return cli::printHelp(a.operands.empty() ? "" : a.operands[0]);
}

const cli::Command reg{"help", usage, help, &runHelp};
}  // namespace

namespace cli {

// Takes the stream because the same text is an answer on standard output when asked for, and goes
// to standard error after a usage mistake.
void printUsage(std::ostream& os) {
    os << "corvan " CORVAN_VERSION ": runs models of block plug-ins, writes their generated C and calls\n"
          "host-callable functions.\n\n"
          "usage: corvan SUBCOMMAND [OPTION...] OPERAND...\n\nsubcommands:\n";
    // Built from the registered commands, so a new subcommand appears here without a change to
    // this text.
    for (const auto& [name, info] : commands()) os << "  " << info.usage << "\n";
    os << "\noptions:\n"
          "  -h, --help      print help (also after a subcommand: corvan run --help)\n"
          "  --version       print the version\n"
          "\nBlocks and functions are loaded by name from the plug-in search path: the folders in\n"
          "CORVAN_PLUGIN_PATH (separated by ':'), then the build's library folder, then ../lib\n"
          "beside the program. 'corvan list' prints the path and what it finds there.\n\n"
       << exitCodesHelp
       << "\nExamples:\n"
          "  corvan run examples/viterbi_k3_terminated.json\n"
          "  corvan call fngentostates 7 \"[171 133]\"\n"
          "  corvan help run\n";
}

// Also called by main for "--help" and "SUBCOMMAND --help"; the result becomes the command's exit
// code.
int printHelp(const std::string& topic) {
    if (topic.empty()) {
        printUsage(std::cout);
        return exitOk;
    }
    const auto it = commands().find(topic);
    if (it == commands().end()) {
        // Nothing goes to standard output on this path, so a script that reads it gets no usage
        // text in place of an answer.
        std::cerr << "corvan help: no subcommand named " << yx::quoted(topic) << "\n";
        printUsage(std::cerr);
        return exitUsage;
    }
    std::cout << "usage: corvan " << it->second.help << "\n" << exitCodesHelp;
    return exitOk;
}

}  // namespace cli
