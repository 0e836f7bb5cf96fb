// Failures before main: the static initialization of the libraries corvan
// is made of allocates memory, and where that runs out (an address-space
// limit just above what the program's files take) the exception it raises
// cannot even be made, and std::terminate would abort. This library is
// initialized before every other (linked with -z initfirst), so that such
// a failure ends corvan with a message and exit code 1 instead; main then
// answers failures itself (failure_report.h).
#include <unistd.h>

#include <exception>

#include "sim/whole_writes.h"

namespace {

[[noreturn]] void endAtStart() {
    static const char text[] = "corvan: memory ran out as the program started\n";
    sim::writeAll(2, text, sizeof text - 1);
    ::_exit(1);
}

__attribute__((constructor)) void answerFailuresAtStart() { std::set_terminate(&endAtStart); }

}  // namespace
