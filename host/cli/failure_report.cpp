#include "failure_report.h"

#include <cstdio>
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

// "NAME: what" as one line, in one write (cut to fit where what is long).
void writeMessage(const char* what) {
    static char line[1024];
    std::snprintf(line, sizeof line - 1, "%s: %s", name, what);
    std::strcat(line, "\n");
    sim::writeAll(2, line, std::strlen(line));
}

// The message of the exception being handled; its exit code.
int reportCurrent() noexcept {
    std::clog.flush();  // what the command said before comes first
    try {
        throw;
    } catch (const std::bad_alloc&) {
        writeMessage("memory ran out");
        return exitFailed;
    } catch (const std::exception& e) {
        writeMessage(e.what());
    } catch (...) {
        writeMessage("an unknown failure");
    }
    return exitUsage;
}

[[noreturn]] void endOnTerminate() {
    const int code = std::current_exception() ? reportCurrent() : (writeMessage("an unknown failure"), exitUsage);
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
