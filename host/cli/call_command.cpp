// corvan call [--nargout N] [--literal] [--full] FUNCTION ARG...: calls a
// host-callable function with arguments written as host-array literals and
// prints its results.
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>

#include "array_printer.h"
#include "command.h"
#include "hostcall/call_driver.h"
#include "hostcall/shared_library.h"
#include "hostutil/text_stream.h"
#include "libyx/literal.h"
#include "libyx/shown_text.h"
#include "options.h"
#include "plugins.h"
#include "report.h"
#include "sim/plugin.h"

namespace {
constexpr const char* usage =
    "call [--nargout N] [--literal] [--full] FUNCTION ARG...\n"
    "                                      call a host-callable function; each ARG is an array literal";

constexpr const char* help =
    "call [--nargout N] [--literal] [--full] FUNCTION ARG...\n"
    "\n"
    "Calls the host-callable function FUNCTION (see 'corvan list') with the arguments ARG...,\n"
    "each written as a host-array literal: 7, \"[171 133]\", \"[1 0; 0 1]\", 'text', \"int8([1 2])\",\n"
    "\"sparse([1 0; 0 1])\" (syntax: docs/model-files.md, \"Array literals\"). Prints each result\n"
    "as ans (one result) or out1, out2 ... An array of more than 4096 elements prints its first\n"
    "rows and a note, unless --full is given.\n"
    "\n"
    "Options (before or after the operands; an argument that starts with \"--\" goes after \"--\"):\n"
    "  --nargout N   ask for N results (default 1; 0 to 9999)\n"
    "  --literal     print each result as an array literal that can be pasted into a model\n"
    "                file, struct fields as name.field = literal (always complete)\n"
    "  --full        print large results completely\n"
    "  -h, --help    print this help\n"
    "\n"
    "An error raised by the function prints its identifier and text on stderr (exit 1). The\n"
    "results are printed all or not at all: memory that runs out while their text is made\n"
    "prints none of them (\"corvan call: memory ran out\", exit 1).\n"
    "\n"
    "Examples:\n"
    "  corvan call fngentostates 7 \"[171 133]\"\n"
    "  corvan call --literal fngentostates 3 \"[7 5]\"\n"
    "  corvan call --nargout 6 fnsparseprep \"sparse([true false true; true false false])\"\n";

// Printing and the exit code are joined here so that each check in runCall can report and leave in
// one return statement.
int callUsageError(const std::string& what) {
    std::cerr << "corvan call: " << what << "\nusage: corvan " << usage << "\n(corvan help call prints every option)\n";
    return cli::exitUsage;
}

// The checks run from cheap to costly: options, the function's name and kind, the argument
// literals, then the call itself. Standard output is written only in the last step, so a failure
// before that leaves it empty. Running out of memory is not answered here but leaves as
// std::bad_alloc.
int runCall(const std::vector<std::string>& args) {
    const cli::ParsedArgs a = cli::parseArgs(args, {{"--nargout"}, {"--literal", "--full"}});
    if (!a.error.empty()) return callUsageError(a.error);
    int nargout = 1;
    if (const auto v = a.value("--nargout")) {
        // Text that is no number and a number out of range both end in the same message. The upper
        // limit also makes the cast to int below lossless.
        const auto n = cli::parseCount(*v, 0, 9999);
        if (!n) return callUsageError("--nargout needs a number from 0 to 9999");
        nargout = static_cast<int>(*n);
    }
    if (a.operands.empty()) return callUsageError("missing FUNCTION");
    const std::string& function = a.operands[0];
    // The name is checked before it is used to look anything up, so deliverableKind and
    // callFunction see only names that passed.
    if (!hostcall::SharedLibrary::isValidName(function)) return callUsageError(yx::quoted(function) + " is not a function name");
    try {
        if (cli::deliverableKind(function) == cli::DeliverableKind::block) {
            std::cerr << "corvan call: " << yx::quoted(function) << " is a block, not a function: use it in a model file and run\n"
                      << "the model with 'corvan run MODEL' (see 'corvan help run' and docs/blocks/" << yx::shownText(function) << ".md)\n";
            return cli::exitUsage;
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so without this earlier handler a shortage of
        // memory would be reported as a problem with FUNCTION.
        throw;
    } catch (const std::exception& e) {
        // A name that is on the search path but still failed gets just the message of the
        // exception. Otherwise putNotFound also receives the name and the kind that was wanted.
        if (sim::Plugin::onSearchPath(function)) std::cerr << "corvan call: " << e.what() << "\n";
        else cli::putNotFound(std::cerr, e.what(), function, cli::DeliverableKind::function);
        return cli::exitUsage;
    }

    std::vector<hostcall::ArrayPtr> owned;
    std::vector<const yxArray_tag*> inputs;
    // Operand 0 is the function, so counting from 1 makes i the argument number that the error
    // message shows.
    for (std::size_t i = 1; i < a.operands.size(); ++i) {
        try {
            hostcall::ArrayPtr argument(yx::parseLiteral(a.operands[i]));  // owned before anything else can fail
            owned.push_back(std::move(argument));
        } catch (const std::invalid_argument& e) {
            std::cerr << "corvan call: argument " << i << ": " << e.what() << "\n";
            return cli::exitUsage;
        }
        // inputs only borrows: owned must keep each array until the call has returned. When owned
        // grows, its handles move but the arrays they point to stay where they are.
        inputs.push_back(owned.back().get());
    }

    std::vector<hostcall::ArrayPtr> results;
    try {
        results = hostcall::callFunction(function, nargout, inputs);
    } catch (const hostcall::FunctionRanOutOfMemory&) {
        // Memory that ran out inside the function is turned into the same exception as memory that
        // ran out here, so the caller of runCall has one case to handle.
        throw std::bad_alloc();
    } catch (const zab::CallError& e) {
        // An error the function raised itself is the one case here that exits with exitFailed; the
        // handler for other exceptions below returns exitUsage.
        cli::putMessage(std::cerr, {"Error in ", cli::shownPiece(function), "\n  identifier: ", e.id(), "\n  message: ", e.text(), "\n"});
        return cli::exitFailed;
    } catch (const std::bad_alloc&) {
        throw;  // memory ran out
    } catch (const std::exception& e) {
        std::cerr << "corvan call: " << yx::shownText(function) << ": " << e.what() << "\n";
        return cli::exitUsage;
    }
    cli::PrintOptions options;
    options.literal = a.has("--literal");
    options.full = a.has("--full");
    // Every result is printed, or none: the text is made whole before any
    // of it is written (memory that runs out meanwhile prints nothing).
    hostutil::TextStream printed;
    // With nargout 0 a function still puts its result in the first slot.
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Only a call that asked for no results skips an empty slot. With nargout 1 or more an
        // empty one still reaches printArray, whose literal form prints it as (no value).
        if (nargout == 0 && !results[i]) continue;
        // The name follows the number of slots, not of lines printed: one slot is ans, and three
        // are out1, out2 and out3.
        const std::string name = results.size() == 1 ? "ans" : "out" + std::to_string(i + 1);
        cli::printArray(printed, results[i].get(), name, options);
        results[i].reset();  // free each result once its text is made
    }
    // This is the only write to standard output, made once the loop has finished the text of every
    // result.
    std::cout << printed.take();
    return cli::exitOk;
}

const cli::Command reg{"call", usage, help, &runCall};
}  // namespace
