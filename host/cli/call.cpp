// corvan call [--nargout N] FUNCTION ARG...: calls a host-callable function
// with arguments written as host-array literals and prints its results.
#include <iostream>
#include <memory>
#include <stdexcept>

#include "command.h"
#include "hostcall/call_driver.h"
#include "hostcall/shared_library.h"
#include "libyx/literal.h"

namespace {
constexpr const char* usage =
    "call [--nargout N] FUNCTION ARG...   call a host-callable function; each ARG is an array literal\n"
    "                                      such as 7, \"[171 133]\", \"[1 0; 0 1]\", 'text' or \"sparse([1 0; 0 1])\"";

// Returns the exit code as well as printing, so a caller can report and leave in one return
// statement.
int callUsageError(const std::string& what) {
    std::cerr << "corvan call: " << what << "\nusage: corvan " << usage << "\n";
    return 2;
}

// The length and digit tests come first so that std::stoi can neither throw nor overflow: the
// result is 0 to 9999, and "-1" or an empty text is refused. On failure n keeps its old value.
bool parseCount(const std::string& text, int& n) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(text);
    return true;
}

int runCall(const std::vector<std::string>& args) {
    int nargout = 1;
    std::size_t next = 0;
    // Options are read only ahead of FUNCTION; the first argument without a leading "--" ends the
    // loop, and whatever follows the name is taken as a literal.
    while (next < args.size() && args[next].rfind("--", 0) == 0) {
        const std::string& opt = args[next];
        std::string value;
        if (opt == "--nargout") {
            if (next + 1 >= args.size()) return callUsageError("--nargout needs a number");
            value = args[++next];
        } else if (opt.rfind("--nargout=", 0) == 0) {
            // 10 is the length of "--nargout=", so "--nargout=3" leaves "3".
            value = opt.substr(10);
        } else {
            return callUsageError("unknown option '" + opt + "'");
        }
        if (!parseCount(value, nargout)) return callUsageError("--nargout needs a number from 0 to 9999");
        ++next;
    }
    if (next >= args.size()) return callUsageError("missing FUNCTION");
    const std::string function = args[next++];
    if (!hostcall::SharedLibrary::isValidName(function)) return callUsageError("'" + function + "' is not a function name");

    // owned keeps the arrays alive while inputs holds plain pointers to them in argument order, so
    // it has to outlast the call.
    std::vector<hostcall::ArrayPtr> owned;
    std::vector<const yxArray_tag*> inputs;
    for (std::size_t i = next; i < args.size(); ++i) {
        try {
            owned.emplace_back(yx::parseLiteral(args[i]));
        } catch (const std::invalid_argument& e) {
            std::cerr << "corvan call: argument " << (i - next + 1) << ": " << e.what() << "\n";
            return 2;
        }
        inputs.push_back(owned.back().get());
    }

    std::vector<hostcall::ArrayPtr> results;
    try {
        results = hostcall::callFunction(function, nargout, inputs);
    } catch (const zab::CallError& e) {
        // An error raised by the function has an identifier and exits 1; other failures of the
        // call exit 2 below.
        std::cerr << "Error in " << function << "\n  identifier: " << e.id() << "\n  message: " << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "corvan call: " << function << ": " << e.what() << "\n";
        return 2;
    }
    // With nargout 0 a function still puts its result in the first slot.
    for (std::size_t i = 0; i < results.size(); ++i) {
        // An empty slot is skipped only when no result was asked for; otherwise it is still passed
        // to the printer.
        if (nargout == 0 && !results[i]) continue;
        const std::string name = results.size() == 1 ? "ans" : "out" + std::to_string(i + 1);
        std::cout << yx::formatArray(results[i].get(), name);
    }
    return 0;
}

const cli::Command reg{"call", usage, &runCall};
}  // namespace
