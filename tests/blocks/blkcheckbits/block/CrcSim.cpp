/*
 * Runs one detector block in a fresh simulated model and returns what it produced, with a block
 * error recorded rather than thrown. The first two helpers prepare its parameters and input.
 * remainderNonZero works out the expected flag without the simulator, so a run can be checked
 * against a separate division.
 */
#include "CrcSim.h"

#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

std::vector<std::string> crcParams(std::int64_t poly, int r, std::int64_t init, int C) {
    return {std::to_string(poly), std::to_string(r), std::to_string(init), std::to_string(C)};
}

sim::SourceSpec bitSource(const std::vector<double>& bits, int frame, int dataType) {
    sim::SourceSpec s;
    s.re = bits;
    s.dataType = dataType;
    s.frameSize = frame;
    s.frameBased = true;
    return s;
}

CrcRun runCrc(const std::vector<std::string>& params, const sim::SourceSpec& source, int steps) {
    sim::Model model("crc");
    model.addSource("src", source);
    model.addBlock("crc", "blkcheckbits", sim::literalParams(params));
    model.addSink("msg");
    model.addSink("flag");
    model.connect("src", 0, "crc", 0);
    model.connect("crc", 0, "msg", 0);
    model.connect("crc", 1, "flag", 0);
    CrcRun r;
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        r.errorId = e.id();
        r.errorStep = model.stepCount();
    }
    // Also reached after a caught error, so output from before it is kept; if start was not
    // reached, the vectors stay empty.
    if (model.reached(sim::Stage::start)) {
        r.messages = model.block("msg").sinkData().re;
        r.flags = model.block("flag").sinkData().re;
        r.messageSizes = model.block("msg").sinkData().frameSizes;
        r.table = model.block("crc").runTimeParamValues(0);
    }
    return r;
}

std::vector<double> bitsOf(const std::string& bytes) {
    std::vector<double> bits;
    for (unsigned char c : bytes) {
        for (int i = 7; i >= 0; --i) bits.push_back((c >> i) & 1);
    }
    return bits;
}

std::vector<double> bitsOf(std::uint64_t value, int r) {
    std::vector<double> bits;
    for (int i = r - 1; i >= 0; --i) bits.push_back(static_cast<double>((value >> i) & 1u));
    return bits;
}

bool remainderNonZero(const std::vector<double>& segment, std::uint64_t poly, std::uint64_t init, int r) {
    // With r = 0 the shift by r - 1 below would be negative.
    if (r == 0) return false;
    const std::uint64_t mask = (std::uint64_t{1} << r) - 1;
    std::uint64_t reg = init & mask;
    for (double b : segment) {
        // Read before the shift, because the mask then drops this bit. With r = 3 and poly = 3,
        // reg 4 and a 0 bit shift to 0, then the XOR gives 3.
        const std::uint64_t msb = (reg >> (r - 1)) & 1u;
        reg = ((reg << 1) | static_cast<std::uint64_t>(b != 0.0)) & mask;
        if (msb != 0) reg ^= poly & mask;
    }
    return reg != 0;
}
