// Every block that takes variable-size input, its generated code compiled with
// AddressSanitizer: a current input size one above its maximum, negative or
// 2^31 - 1 is an error that the output and output-size functions count, and
// neither writes anything (outputs, work vectors and output sizes stay as
// they were, and nothing beyond a buffer is touched).
#include <emit/sim_parity.h>
#include <sim/model.h>
#include <sim/model_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct VarSizeRow {
    // Serves only as the label in failure messages and may carry a remark after the name. The test
    // looks the block up as "B", so each model has to use that name for it.
    const char* block;  // the block under test in the model
    const char* model;  // a model file whose block takes variable-size input
};

// src (variable size) -> block -> sinks; "B" is the block under test.
const VarSizeRow kRows[] = {
    {"blkphaserx, BPSK exact ratios",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1+1i -1 0.5i -0.2+1i 1 -1]", "frameSize": 3, "frameBased": true,
                    "variableFrameSizes": [3, 2]}},
                    {"name": "B", "block": "blkphaserx",
                     "parameters": ["2", "1", "1", "[0 1]", "0", "3", "2", "1", "0.5", "1", "12"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blkconstelrx, QPSK approximate ratios in single",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1+1i -1 0.5i -0.2+1i 1 -1]", "frameSize": 3, "frameBased": true,
                    "variableFrameSizes": [3, 1], "dataType": "single"}},
                    {"name": "B", "block": "blkconstelrx",
                     "parameters": ["[1 0 -1 0]", "[0 1 0 -1]", "1", "3", "1", "0.5", "4", "1", "1", "1",
                                    "1", "16", "1", "32", "30", "1", "16", "15", "1", "32", "30", "1", "32", "30",
                                    "1", "32", "30", "1", "16", "15", "1", "16", "15", "1", "16", "15"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blklevelrx",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[-3+0i 1+0i 3+0i -1+0i 2+0i 0+0i]", "frameSize": 4,
                    "frameBased": true, "variableFrameSizes": [4, 2]}},
                    {"name": "B", "block": "blklevelrx",
                     "parameters": ["4", "2", "1", "2", "1", "5", "1", "1", "3", "1", "16", "1", "32", "1", "1", "1", "32"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blkcheckbits",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1 0 1 1 0 0 1 0 1 1 1 0 0 1 0 1 0 0 1 1]", "frameSize": 10,
                    "frameBased": true, "variableFrameSizes": [10, 8], "cyclic": true}},
                    {"name": "B", "block": "blkcheckbits", "parameters": ["7", "3", "0", "2"]},
                    {"name": "m", "sink": {}}, {"name": "f", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B:0", "to": "m"}, {"from": "B:1", "to": "f"}]})"},
    {"blkconvdecoder",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1 1 1 0 0 0 0 1 0 1 1 1]", "frameSize": 12,
                    "variableFrameSizes": [12, 10], "cyclic": true}},
                    {"name": "B", "block": "blkconvdecoder",
                     "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3",
                                    "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blkspacetimetx",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1+2i 3+4i 5+6i 7+8i]", "frameSize": 4, "frameBased": true,
                    "variableFrameSizes": [4, 2], "cyclic": true}},
                    {"name": "B", "block": "blkspacetimetx", "parameters": ["1", "1", "1", "1"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blkspacetimerx",
     R"({"steps": 2, "blocks": [{"name": "r", "source": {"values": "[-3+7i 1-1i]", "frameSize": 2, "frameBased": true,
                    "variableFrameSizes": [2, 2], "cyclic": true}},
                    {"name": "h", "source": {"values": "[1+2i 1+2i 3-1i 3-1i]", "frameSize": 4, "dims": [2, 2],
                    "variableDims": [[2, 2]], "cyclic": true}},
                    {"name": "B", "block": "blkspacetimerx",
                     "parameters": ["1", "1", "1", "1", "1", "1", "32", "16", "1", "32", "16", "1", "32", "16", "1", "32",
                                    "16", "1", "32", "16"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "r", "to": "B:0"}, {"from": "h", "to": "B:1"}, {"from": "B", "to": "y"}]})"},
    {"blkbitcount, both ports at one size",
     R"({"steps": 2, "blocks": [{"name": "t", "source": {"values": "[1 0 1 1 0 0 1 0]", "frameSize": 4, "frameBased": true,
                    "variableFrameSizes": [4, 3]}},
                    {"name": "r", "source": {"values": "[0 1 0 1 1 1 0 1]", "frameSize": 4, "frameBased": true,
                    "variableFrameSizes": [4, 3]}},
                    {"name": "B", "block": "blkbitcount",
                     "parameters": ["0", "0", "1", "[]", "2", "'ber'", "0", "0", "100", "1000"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "t", "to": "B:0"}, {"from": "r", "to": "B:1"}, {"from": "B", "to": "y"}]})"},
    {"blksoftdecoder, both ports at one size",
     R"({"steps": 2, "blocks": [{"name": "u", "source": {"values": "[0 0 0 0 0 0]", "frameSize": 6, "frameBased": true,
                    "variableFrameSizes": [6, 4], "cyclic": true}},
                    {"name": "c", "source": {"values": "[2 2 2 0.5 -2 -2 -2 2 -2 2 2 2]", "frameSize": 12,
                    "frameBased": true, "variableFrameSizes": [12, 8], "cyclic": true}},
                    {"name": "B", "block": "blksoftdecoder",
                     "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "1", "3", "0", "0", "1"]},
                    {"name": "yu", "sink": {}}, {"name": "yc", "sink": {}}],
         "connections": [{"from": "u", "to": "B:0"}, {"from": "c", "to": "B:1"},
                         {"from": "B:0", "to": "yu"}, {"from": "B:1", "to": "yc"}]})"},
    {"blkcodesetgen, reference input",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1 2 3 4 5 6 7 8]", "frameSize": 8,
                    "variableFrameSizes": [8, 5], "cyclic": true}},
                    {"name": "B", "block": "blkcodesetgen",
                     "parameters": ["[1 0 0 0 0 1 1]", "[0 0 0 0 0 1]", "[-2 0]", "0", "1", "2", "[8 1]", "1", "1", "8",
                                    "0", "1"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
    {"blkshiftreg, reference input",
     R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[1 2 3 4 5 6 7 8 9 10]", "frameSize": 10,
                    "variableFrameSizes": [10, 7], "cyclic": true}},
                    {"name": "B", "block": "blkshiftreg",
                     "parameters": ["[1 0 1 1]", "1", "[0 0 1]", "1", "[0 0 1]", "1", "2", "[10 1]", "1", "1", "7", "0",
                                    "0", "1", "8", "0", "1"]},
                    {"name": "y", "sink": {}}],
         "connections": [{"from": "s", "to": "B"}, {"from": "B", "to": "y"}]})"},
};

// What a call may change: outputs, work vectors and output sizes, as bytes.
std::vector<std::vector<unsigned char>> written(const emit::BlockStorage& s)
{
    // The bytes are copied, not referenced, so a snapshot keeps the old state while the compiled
    // code works on the same storage. Buffers are taken in a fixed order, which lets two snapshots
    // be compared entry by entry. Comparing bytes also catches changes that a comparison of values
    // misses, such as +0 turned into -0.
    std::vector<std::vector<unsigned char>> v;
    for (const auto* list : {&s.outputs, &s.dworks})
        for (const emit::Buffer& b : *list) {
            const auto* p = static_cast<const unsigned char*>(b.data);
            // A buffer without data gives an empty entry instead of being skipped, so the
            // positions of later entries stay the same.
            v.emplace_back(p, p + (p ? b.bytes : 0));
        }
    for (const emit::BlockStorage::Dims& d : s.outputDims) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data);
        // The count is in int32 elements, while the snapshot is in bytes, hence the factor. Null
        // data again gives an empty entry.
        v.emplace_back(p, p + (p ? static_cast<size_t>(d.count) * sizeof(int32_t) : 0));
    }
    return v;
}

// Each model first runs two valid steps, so the bad sizes meet a block with real state in its work
// vectors and outputs. Then only the compiled code is called, directly and with damaged input
// sizes, and its storage is compared with a snapshot taken just before.
TEST(GeneratedCurrentSizes, OutOfRangeIsACountedErrorThatWritesNothing)
{
    // The snapshots cover only the buffers themselves, so a write beyond one would go unnoticed
    // without the sanitizer. Where it is not available the test fails instead of passing with half
    // of its checks.
    ASSERT_TRUE(emit::CompiledBlock::addressSanitizerAvailable()) << "the sanitize build runs this test";
    for (const VarSizeRow& row : kRows) {
        SCOPED_TRACE(row.block);
        // Declared inside the loop and ahead of the objects that refer to the model, so it
        // outlives them and each row starts from a fresh model.
        sim::LoadedModel loaded = sim::parseModel(row.model, "varsize.json", ".");
        sim::Model& m = *loaded.model;
        emit::SimParity p(m, "B", emit::CompiledBlock::addressSanitizedCommand());
        ASSERT_FALSE(p.checkInitialization().found);
        const emit::Difference d = p.run(2);  // both frame sizes agree, without an error
        ASSERT_FALSE(d.found) << d.describe();
        ASSERT_EQ(m.stepCount(), 2);
        // The valid run must leave the count at zero; otherwise a size check that also rejects
        // good sizes could pass the checks below.
        ASSERT_EQ(p.compiled().status().errorCount, 0);

        const sim::Block& b = m.block("B");
        // A reference, not a copy: the sizes written below must land in the storage that the
        // compiled code reads.
        emit::BlockStorage& gen = p.generatedStorage();
        // One flag per task, all set, so that no part of the output function is left out for want
        // of a hit. The minimum of one keeps data() pointing at a real element when the model
        // lists no task periods.
        std::vector<int> taskHits(std::max<size_t>(m.taskPeriods().size(), 1), 1);
        int firstVarInput = -1;
        // Counts down so that the last assignment wins and leaves the lowest variable-size port.
        // With ports 0 and 1 both variable, the result is 0.
        for (int i = b.numInputs() - 1; i >= 0; --i)
            if (b.input(i).dimsMode == 1) firstVarInput = i;
        // Without such a port the loop below would change no size, and the calls would run on
        // valid input.
        ASSERT_GE(firstVarInput, 0);
        // The value 1 is a marker for "maximum + 1", since the maximum differs from port to port;
        // -1 and 2^31 - 1 are used as they stand.
        for (const int64_t bad : {int64_t{-1}, int64_t{1}, int64_t{INT32_MAX}}) {
            // every variable-size input at one size out of range: -1, its maximum + 1, 2^31 - 1
            for (int i = 0; i < b.numInputs(); ++i) {
                const auto& port = b.input(i);
                if (port.dimsMode != 1) continue;
                // A port with a maximum of 3 gets 4 here, the smallest size that is out of range.
                const int32_t size = bad == 1 ? port.dims[0] + 1 : static_cast<int32_t>(bad);
                // Only the first dimension is damaged; others keep their last valid value, so a 2
                // by 2 input becomes 3 by 2. Nothing is restored between the bad values, as each
                // pass overwrites the same entries.
                gen.inputDims[static_cast<size_t>(i)].data[0] = size;
            }
            SCOPED_TRACE(bad == 1 ? "maximum + 1" : std::to_string(bad));
            const auto before = written(gen);
            // The count carries over from one bad value to the next within a row, so the checks
            // work with increases and not with totals.
            const int errors = p.compiled().status().errorCount;
            p.compiled().outputDims();
            const int afterDims = p.compiled().status().errorCount;
            // The size function may count the error or leave it to the output function, so an
            // increase of 0 or 1 is accepted. The count is read again here to keep its share out
            // of the next check.
            EXPECT_LE(afterDims - errors, 1);
            p.compiled().output(taskHits.data());
            // Exactly one more, even when two ports are out of range: the output function has to
            // stop at the first bad size instead of counting each port.
            EXPECT_EQ(p.compiled().status().errorCount, afterDims + 1);
            const char* path = p.compiled().status().errorPath;
            // The error has to name the lowest variable-size port, so "u0_dims" when ports 0 and 1
            // are both bad. The null check is needed because building a std::string from a null
            // pointer is undefined.
            EXPECT_EQ(std::string(path ? path : "(none)"), "u" + std::to_string(firstVarInput) + "_dims");
            // One snapshot covers both calls, so a write by either of them shows here. Comparing
            // inside EXPECT_TRUE keeps a failure from printing the contents of the buffers.
            EXPECT_TRUE(written(gen) == before) << "a call wrote after a size out of range";
        }
    }
}

}  // namespace
