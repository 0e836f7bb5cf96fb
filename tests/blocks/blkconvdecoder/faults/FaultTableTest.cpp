// The decoder refuses bad shapes, sizes and tables with a message that names
// the parameter, never a crash or the host's allocation failure. Each row is
// the shipped K = 3 example with one thing changed, written as a model file
// and run through `corvan run`.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Result {
    int status;
    std::string out;
};

Result runModel(const std::string& path) {
    const std::string cmd = std::string(CORVAN_EXE) + " run " + path + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, ""};
    if (p == nullptr) return r;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p) != nullptr) r.out += buf.data();
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The example's 17 dialog parameters ([7 5] code, hard decisions, terminated).
std::vector<std::string> exampleParameters() {
    return {"1",   "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3",
            "0",   "3", "1", "0", "[1; 1]", "0", "16", "0"};
}

struct Variant {
    const char* name;
    std::vector<std::pair<int, std::string>> parameters;  // index, literal
    std::string dims;                                      // source dims as JSON, or empty
    std::string order = "inputsFirst";
};

std::string modelText(const Variant& v) {
    std::vector<std::string> params = exampleParameters();
    for (const auto& [index, literal] : v.parameters) params[static_cast<std::size_t>(index)] = literal;
    std::string list;
    for (std::size_t i = 0; i < params.size(); ++i) list += (i ? ", \"" : "\"") + params[i] + "\"";
    const std::string dims = v.dims.empty() ? "" : ", \"dims\": " + v.dims;
    return "{\"name\": \"fault\", \"steps\": 1, \"proposalOrder\": \"" + v.order +
           "\", \"blocks\": ["
           "{\"name\": \"channel\", \"source\": {\"values\": \"[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 "
           "0]\", \"frameSize\": 28, \"frameBased\": true, \"sampleTime\": 1" +
           dims +
           "}},"
           "{\"name\": \"decoder\", \"block\": \"blkconvdecoder\", \"parameters\": [" +
           list +
           "]},"
           "{\"name\": \"decoded\", \"sink\": {\"print\": true}}],"
           "\"connections\": [{\"from\": \"channel\", \"to\": \"decoder\"}, {\"from\": \"decoder\", \"to\": "
           "\"decoded\"}]}";
}

Result runVariant(const Variant& v) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vitdec_faults_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "model.json";
    std::ofstream(file) << modelText(v);
    Result r = runModel(file.string());
    std::filesystem::remove_all(dir);
    return r;
}

struct Row {
    Variant variant;
    std::vector<std::string> expected;  // pieces of the report, identifier first
};

TEST(DecoderFaults, BadShapesSizesAndTablesAreRefusedByName) {
    const std::string nD = "host:system:moreThan2DRefused";
    const std::string wrongShape = "comm:system:trellisTableWrongShape";
    const std::string tooLarge = "comm:system:decoderSizeTooLarge";
    const std::string checkFailed = "velshared:system:paramCheckFailed";
    const Row rows[] = {
        // A coded input with a third dimension above 1 (it used to write past
        // the output buffer): the host refuses it before the decoder sees it,
        // in every proposal order (the decoder's own refusal is a ports test).
        {{"dims [2,1,14]", {}, "[2,1,14]"}, {nD, "input 0 (\"decoder:0\") of block 'decoder'", "[2x1x14]"}},
        {{"dims [4,1,7]", {}, "[4,1,7]"}, {nD, "input 0 (\"decoder:0\") of block 'decoder'", "[4x1x7]"}},
        {{"dims [14,1,2]", {}, "[14,1,2]"}, {nD, "input 0 (\"decoder:0\") of block 'decoder'", "[14x1x2]"}},
        {{"dims [2,1,2,7]", {}, "[2,1,2,7]"}, {nD, "input 0 (\"decoder:0\") of block 'decoder'", "[2x1x2x7]"}},
        {{"dims [2,1,14], outputs first", {}, "[2,1,14]", "outputsFirst"}, {nD, "[2x1x14]"}},
        {{"dims [4,1,7], outputs first", {}, "[4,1,7]", "outputsFirst"}, {nD, "[4x1x7]"}},
        // With the defaults first as well: the host's rule speaks before any
        // callback of the decoder.
        {{"dims [2,1,14], defaults first", {}, "[2,1,14]", "defaultsFirst"},
         {nD, "input 0 (\"decoder:0\") of block 'decoder'", "[2x1x14]"}},
        // Sizes beyond what the decoder may allocate (they used to end in the
        // host's "Cannot allocate work vector").
        {{"n = 30", {{1, "30"}}, ""}, {checkFailed, "(n, coded bits per trellis step)", "between 1 and 20"}},
        {{"n = 28", {{1, "28"}}, ""}, {checkFailed, "(n, coded bits per trellis step)", "between 1 and 20"}},
        {{"traceback depth 5e8", {{7, "500000000"}}, ""}, {tooLarge, "(D, traceback depth)", "at most 1048575"}},
        {{"traceback depth 1.3e8", {{7, "130000000"}}, ""}, {tooLarge, "(D, traceback depth)", "at most 1048575"}},
        {{"2^22 states", {{2, "4194304"}}, ""}, {tooLarge, "(S, number of trellis states)", "at most 2097152"}},
        // Tables with S x 2^k elements in another shape.
        {{"outputs 2x4", {{3, "[0 3 2 1; 3 0 1 2]"}}, ""}, {wrongShape, "Trellis outputs"}},
        {{"next states 2x4", {{4, "[0 0 1 1; 2 2 3 3]"}}, ""}, {wrongShape, "Trellis next states"}},
        {{"outputs as a column", {{3, "[0; 3; 2; 1; 3; 0; 1; 2]"}}, ""}, {wrongShape, "Trellis outputs"}},
        // Sparse tables and puncture vectors (they used to fail later in the
        // host, naming no parameter).
        {{"sparse outputs", {{3, "sparse([0 3; 3 0; 2 1; 1 2])"}}, ""}, {checkFailed, "Trellis outputs", "not sparse"}},
        {{"sparse next states", {{4, "sparse([0 2; 0 2; 1 3; 1 3])"}}, ""},
         {checkFailed, "Trellis next states", "not sparse"}},
        {{"sparse puncture vector", {{12, "1"}, {13, "sparse([1; 1])"}}, ""},
         {checkFailed, "Puncture vector", "not sparse"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant.name);
        const Result r = runVariant(row.variant);
        EXPECT_EQ(r.status, 1) << r.out;
        for (const std::string& piece : row.expected) {
            EXPECT_NE(r.out.find(piece), std::string::npos) << "missing '" << piece << "' in:\n" << r.out;
        }
    }
}

TEST(DecoderFaults, TheExampleStillDecodes) {
    const Result r = runVariant({"example", {}, "[28,1]"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("decoded:\n1 0 1 1 0 0 1 0 1 1 1 0 0 0\n"), std::string::npos) << r.out;
}

}  // namespace
