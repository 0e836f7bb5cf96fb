// corvan SUBCOMMAND ARG...: dispatches to the registered subcommands (help
// among them) and answers version requests. Every way out checks that the
// output was written (standard_output.h), and every failure ends with a
// message and an exit code (failure_report.h), from the first instruction on.
#include <exception>
#include <iostream>
#include <new>

#include "command.h"
#include "failure_report.h"
#include "libyx/shown_text.h"
#include "report.h"
#include "sim/ending_signals.h"
#include "standard_output.h"

#ifndef CORVAN_VERSION
#define CORVAN_VERSION "unknown"
#endif

namespace {

// Runs what the arguments ask for, naming the command (failure_report.h)
// for a known subcommand.
int dispatch(int argc, char** argv) {
    if (argc < 2) {
        cli::printUsage(std::cerr);
        return cli::exitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        cli::nameCommand("help");
        return cli::printHelp("");
    }
    if (name == "--version" || name == "version") {
        std::cout << "corvan " CORVAN_VERSION "\n";
        return cli::exitOk;
    }
    const auto it = cli::commands().find(name);
    if (it == cli::commands().end()) {
        std::cerr << "corvan: unknown subcommand " << yx::quoted(name) << "\n\n";
        cli::printUsage(std::cerr);
        return cli::exitUsage;
    }
    cli::nameCommand(argv[1]);
    std::vector<std::string> args;
    try {
        args.assign(argv + 2, argv + argc);
    } catch (const std::bad_alloc&) {
        if (!it->second.ranOutAtStart) throw;
        cli::putMessage(std::cerr, {cli::commandName(), ": ", it->second.ranOutAtStart, "\n"});
        return cli::exitFailed;
    }
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return cli::printHelp(name);
    }
    return it->second.run(args);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        cli::reportTerminate();
        sim::handleEndingSignals();
        sim::setCommitNotice(&cli::putCommitNotice);
        cli::guardStandardOutput();
        const int code = dispatch(argc, argv);
        return cli::finishStandardOutput(cli::commandName(), code);
    } catch (...) {
        cli::dropUnfinishedOutputLine();
        return cli::finishStandardOutput(cli::commandName(), cli::reportCaughtFailure());
    }
}
