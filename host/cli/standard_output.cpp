#include "standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "command.h"
#include "libyx/shown_text.h"
#include "sim/descriptor_buffer.h"
#include "sim/standard_descriptors.h"

namespace cli {

namespace {

// In storage of their own, made without memory from the heap and never
// destroyed: the stream library flushes the standard streams after the
// statics of this file are gone. Every write of either ends at a line's
// end (sim/descriptor_buffer.h), when its block is full or it is flushed.
using StandardBuffer = sim::detail::DescriptorBuffer;
alignas(StandardBuffer) unsigned char outputStorage[sizeof(StandardBuffer)];
alignas(StandardBuffer) unsigned char errorStorage[sizeof(StandardBuffer)];
char outputBlock[StandardBuffer::kBlock];
char errorBlock[StandardBuffer::kBlock];
StandardBuffer* checked = nullptr;
StandardBuffer* messages = nullptr;
bool outputClosed = false;
char outputName[4096];  // the file standard output writes to, where it is one

}  // namespace

void guardStandardOutput() {
    sim::fillClosedStandardDescriptors();
    if (!sim::closedAtStart(1)) {
        const ssize_t n = ::readlink("/proc/self/fd/1", outputName, sizeof outputName - 1);
        outputName[n > 0 && outputName[0] == '/' ? n : 0] = '\0';
    }
    checked = new (outputStorage) StandardBuffer(1, StandardBuffer::Writes::whenFull, outputBlock, sizeof outputBlock);
    outputClosed = sim::closedAtStart(1);
    if (outputClosed) checked->refuseWrites(EBADF);
    std::cout.rdbuf(checked);
    // Messages: one buffer for both streams of descriptor 2, written out
    // where a command flushes it, at the end of a message, so that each
    // message goes out in one write.
    messages = new (errorStorage) StandardBuffer(2, StandardBuffer::Writes::whenFull, errorBlock, sizeof errorBlock);
    std::cerr.rdbuf(messages);
    std::clog.rdbuf(messages);
    std::cerr.unsetf(std::ios::unitbuf);
}

void dropUnfinishedOutputLine() {
    if (checked) checked->dropUnfinishedLine();
}

void makeRoomOnStandardError(std::size_t bytes) {
    if (messages) messages->makeRoom(bytes);
}

int finishStandardOutput(const std::string& who, int code) {
    std::cout.flush();
    std::clog.flush();
    if (!checked || checked->failure() == 0) return code;
    std::cerr << who << ": cannot write the output";
    if (outputClosed) {
        std::cerr << ": standard output is closed";
    } else {
        std::cerr << " to standard output";
        if (outputName[0] != '\0') std::cerr << " (" << yx::shownText(outputName) << ")";
        std::cerr << ": " << std::strerror(checked->failure());
    }
    std::cerr << "\n" << std::flush;
    return code == exitOk ? exitUsage : code;
}

}  // namespace cli
