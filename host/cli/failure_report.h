// How a command ends when a failure escapes its own handling: memory that
// ran out where nothing answered it, an exception nothing caught. A
// message on stderr and an exit code, written without memory from the
// heap (memory may be what ran out).
#pragma once

namespace cli {

// Names the command its messages are of: "corvan", and "corvan SUBCOMMAND"
// once one is known (its first 63 bytes).
void nameCommand(const char* subcommand);
const char* commandName();

// Inside a catch block: prints "NAME: memory ran out" for std::bad_alloc
// and returns exitFailed; "NAME: WHAT" for another exception, exitUsage.
int reportCaughtFailure() noexcept;

// Makes std::terminate (an exception that leaves a function that may not
// throw, a destructor say) end the command as reportCaughtFailure says,
// with its temporaries removed (sim/ending_signals.h).
void reportTerminate();

}  // namespace cli
