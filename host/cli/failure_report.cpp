#include "failure_report.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "command.h"
#include "sim/ending_signals.h"
#include "sim/whole_writes.h"

namespace cli {

namespace {

char name[64] = "corvan";

void writeText(const char* text) { sim::writeAll(2, text, std::strlen(text)); }

// The message of the exception being handled; its exit code.
int reportCurrent() noexcept {
    std::clog.flush();  // what the command said before comes first
    writeText(name);
    writeText(": ");
    int code = exitUsage;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        writeText("memory ran out");
        code = exitFailed;
    } catch (const std::exception& e) {
        writeText(e.what());
    } catch (...) {
        writeText("an unknown failure");
    }
    writeText("\n");
    return code;
}

[[noreturn]] void endOnTerminate() {
    const int code = std::current_exception() ? reportCurrent() : (writeText(name), writeText(": an unknown failure\n"), exitUsage);
    sim::removeTemporariesAndExit(code);
}

}  // namespace

void nameCommand(const char* subcommand) {
    std::strncpy(name, "corvan ", sizeof name - 1);
    std::strncat(name, subcommand, sizeof name - 1 - std::strlen(name));
}

const char* commandName() { return name; }

int reportCaughtFailure() noexcept { return reportCurrent(); }

void reportTerminate() { std::set_terminate(&endOnTerminate); }

}  // namespace cli
