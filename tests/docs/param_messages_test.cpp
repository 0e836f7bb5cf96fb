// A refused dialog parameter is named in the message by its number on the
// block's page and its name ("Parameter 5 (Numerator coefficients) ..."):
// each row takes a complete model from the block's page, gives one
// parameter one bad value, and runs the model in-process until the block
// refuses it. The rows are data: block, parameter, value, the identifier,
// and what the text says besides the parameter's number.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

struct RefusedParam {
    const char* block;     // its page is docs/blocks/<block>.md; the page's first model is used
    std::size_t index;     // the dialog parameter, counted from 0 as the page counts
    const char* value;     // the refused value, as a model file writes it
    const char* id;        // the message identifier
    const char* says;      // the text after "Parameter <index>"; "" when only the number is checked
    std::map<std::size_t, std::string> also = {};  // other parameters the case needs
};

const RefusedParam kRefusedParams[] = {
    // Through the checker presets, which name the parameter themselves.
    {"blkdiffeq", 5, "[]", "velshared:system:paramCheckFailed", " (Numerator coefficients): the value must be"},
    {"blkgaussnoise", 1, "-Inf", "velshared:system:paramCheckFailed", " (Eb/No): the value must be greater than -Inf."},
    {"blkcyclicdec", 2, "17", "velshared:system:paramCheckFailed",
     " (Extension field): the value must be between 2 and 16."},
    // BCH and Reed-Solomon codes.
    {"blkcyclicgen", 4, "[13 12 8]", "comm:system:genPolyWrongLen",
     " (Generator polynomial) must have one coefficient per parity symbol, highest power first and without the "
     "leading 1: N - K = 4 coefficients, not 3."},
    {"blkcyclicgen", 4, "[13 12 8 16]", "comm:system:genPolyNotInField",
     " (Generator polynomial) must hold elements of GF(2^m), integers from 0 to 2^m - 1 = 15."},
    {"blkcyclicgen", 1, "15", "comm:system:msgLenNotLessThanCdWrdLen",
     " (Message length) must be less than the codeword length N = 15, not 15."},
    {"blkcyclicgen", 5, "1", "comm:system:cdWrdLenPlusShortGTFieldSize",
     " (Shortened length) is too large: the codeword length plus the shortened length, 16, must not exceed "
     "2^m - 1 = 15."},
    {"blkcyclicgen", 3, "31", "comm:system:primPolyNotPrimitive", " (Primitive polynomial): the value must be"},
    {"blkcyclicdec", 3, "3", "comm:system:corrCapGTHalfParityLen",
     " (Error-correcting capability) is too large: twice the error-correcting capability, 6, must not exceed the "
     "codeword length minus the message length, N - K = 4."},
    {"blkcyclicdec", 6, "1", "comm:system:cdWrdLenPlusShortGTFieldSize", " (Shortened length) is too large"},
    // The AWGN channel's values per channel.
    {"blkgaussnoise", 4, "[1 2 3]", "comm:system:bitsPerSymWrongDim",
     " (Bits per symbol) must be a scalar or have one element per channel, and keep its element count when tuned: "
     "2 elements expected, not 3."},
    {"blkgaussnoise", 9, "[1 2 3]", "comm:system:seedWrongDim", " (Initial seed) must be a scalar"},
    {"blkgaussnoise", 5, "[1 2 3]", "comm:system:inSigPowWrongDim", " (Signal power) must be a scalar"},
    {"blkgaussnoise", 1, "[1 2 3]", "comm:system:ebEsSNRWrongDim", " (Eb/No (dB)) must be a scalar"},
    {"blkgaussnoise", 6, "[1 2 3]", "comm:system:symPeriodWrongDim", " (Symbol period) must be a scalar"},
    {"blkgaussnoise", 7, "[1 2 3]", "comm:system:varWrongDim", " (Field variance) must be a scalar", {{0, "4"}}},
    // Trellis decoders: traceback depth against the frame, sizes against the budget.
    {"blkconvdecoder", 7, "40", "comm:system:tracebackNotLENumSymb",
     " (Traceback depth) must not exceed the number of symbols per frame in truncated or terminated mode: at most "
     "14, not 40.",
     {{8, "2"}}},
    {"blkconvdecoder", 2, "2097153", "comm:system:decoderSizeTooLarge",
     " (Number of trellis states): the value must be at most 2097152,"},
    {"blkconvdecoder", 7, "3000000", "comm:system:decoderSizeTooLarge",
     " (Traceback depth): the value must be at most 1048575,"},
    {"blktrellisdecoder", 7, "40", "comm:system:tracebackNotLENumSymb",
     " (Traceback depth) must not exceed the number of symbols per frame in truncated or terminated mode: at most 6, "
     "not 40."},
    {"blktrellisdecoder", 7, "2000000", "comm:system:decoderSizeTooLarge",
     " (Traceback depth): the value must be at most"},
    {"blktrellisdecoder", 6, "[1 -1 1]", "comm:system:sigConstWrongSize", ""},
    {"blksoftdecoder", 2, "2097153", "comm:system:decoderSizeTooLarge",
     " (Number of trellis states): the value must be at most 2097152,"},
    // Checks raised directly after reading a parameter.
    {"blkboxcarsum", 0, "-2", "comm:system:intgratPeriodWrong",
     " (Integration period (number of samples)) must be a real scalar greater than 1 and at most 2147483647 (its "
     "integer part is the period)."},
    {"blkboxcarsum", 1, "-1", "comm:system:offsetWrongSgnOrDim",
     " (Offset (number of samples)) must be a real non-negative integer scalar or vector, each element at most "
     "2147483647."},
    {"blkshiftreg", 0, "[1 2 1]", "comm:system:pnGenPolyNotBinary",
     " (Generator polynomial) must be a vector of 0s and 1s"},
    {"blkshiftreg", 2, "[0 2 1]", "comm:system:initStatesNotBinary", " (Initial states) must be 0s and 1s"},
    {"blkshiftreg", 4, "[0 1]", "comm:system:outMaskGenPolyMismatch", " (Mask) must be a scalar or have one element"},
    {"blkshiftreg", 14, "40", "comm:system:numPackBitsWrongTypeOrSz", " (Number of packed bits) must be", {{12, "1"}}},
    {"blkshiftreg", 10, "0.5", "comm:system:sampPerFrameNotPosInt", " (Samples per frame) must be"},
    {"blkcodesetgen", 0, "[1 2 1]", "comm:system:pnGenPolyNotBinary",
     " (Generator polynomial) must be a vector of 0s and 1s"},
    {"blkcodesetgen", 0, "[1 1]", "comm:system:kasamiRegLenOutOfRange",
     " (Generator polynomial) must give a shift register"},
    {"blkcodesetgen", 1, "[0 2]", "comm:system:initStatNotRealIntSclOrBin", " (Initial states) must be"},
    {"blkcodesetgen", 2, "[-3 0]", "comm:system:kasamiIndexInvalid", " (Sequence indexes) must be two integers"},
    {"blkcodesetgen", 3, "100000", "comm:system:kasamiShiftOutOfRange", " (Shift) must be an integer from 0"},
    {"blkcodesetgen", 9, "0.5", "comm:system:sampPerFrameNotPosInt", " (Samples per frame) must be"},
    {"blktonetx", 0, "2147483648", "comm:system:maryTooLarge", " (M-ary number) must not exceed 2^30"},
    {"blklevelrx", 0, "3", "comm:system:maryNotEvenGE2", " (M-ary number) must be an even integer", {{1, "2"}}},
    {"blklevelrx", 0, "6", "comm:system:bitOutMNotPow2",
     " (M-ary number) must be a real integer scalar that is a power of two and at least 2 with bit output.",
     {{1, "1"}}},
    {"blkdiffrx", 0, "6", "comm:system:bitOutMNotPow2", " (M-ary number) must be", {{1, "1"}}},
    {"blkphaserx", 3, "[0 1 2]", "comm:system:userMapVecTooShort", " (Mapping values) must have at least M elements.",
     {{2, "3"}}},
    {"blkcontphasetx", 3, "-1", "comm:system:modIndexNotRealNonNeg", " (Modulation index) must be a real non-negative"},
    {"blkcontphaserx", 15, "-1", "comm:system:modIndexNotRealNonNeg",
     " (Modulation index) must be a real non-negative"},
    {"blkmultiperm", 1, "[1 2]", "comm:system:initCondNotSclVecOrDimWrong", " (Initial conditions)"},
    {"blkconstelrx", 1, "[0 1 0]", "comm:system:sigConstReImLenMismatch",
     " (Signal constellation) must have as many elements as the real part of the signal constellation, 4, not 3."},
    {"blktrelliseq", 2, "[0 0 0]", "comm:system:chanReImLenMismatch",
     " (Channel coefficients (imaginary part)) must have as many elements as the real part of the channel "
     "coefficients, 2, not 3."},
    {"blktrelliseq", 4, "[0 0 0]", "comm:system:sigConstWrongSize", ""},
    {"blkbitcount", 9, "0.5", "comm:system:maxNumSymWrongValue",
     " (Maximum number of symbols) must be a real positive integer scalar or Inf.",
     {{7, "1"}}},
    {"blkbitcount", 0, "2147483647", "comm:system:errRateDelaysTooLarge", " (Receive delay) plus 1"},
    {"blkcarriershift", 0, "[]", "comm:system:phaseOffEmpty", " (Phase offset) must have at least one value."},
    {"blkcarriershift", 2, "[1 2]", "comm:system:phaseFreqVecLensDiffer",
     " (Frequency offset) must have the same number of elements when both are vectors; a scalar goes with any shape.",
     {{0, "[1 2 3]"}}},
    // Popups, check boxes, fixed-point settings and the checks against the ports.
    {"blkdiffeq", 1, "4", "velshared:system:popupParamInvalid",
     " (Filter type) must be one of its choices: an integer from 0 to 3."},
    {"blkdiffeq", 0, "2", "dsp:system:sosCoeffsFromPortsNotAllowed",
     " (Coefficient source) must not be 2 (input ports): second-order section coefficients are entered in the "
     "dialog.",
     {{1, "3"}, {2, "5"}}},
    {"blkdiffeq", 2, "2", "dsp:system:invalidFirFiltStruct",
     " (Structure) must be direct form (0), direct form transposed (1), lattice (6), symmetric (7) or antisymmetric "
     "(8)."},
    {"blkdiffeq", 6, "[0 1]", "dsp:system:firstDenCoeffZero",
     " (Denominator coefficients) must not start with 0: the first denominator coefficient divides every output.",
     {{1, "0"}, {2, "5"}}},
    {"blkdiffeq", 6, "[2 1]", "dsp:system:a0MustEqualOne",
     " (Denominator coefficients) must start with exactly 1 on the fixed-point path, which does not divide by the "
     "first denominator coefficient.",
     {{1, "0"}, {2, "5"}}},
    {"blkdiffeq", 8, "[1; 2; 3; 4; 5; 6]", "dsp:system:sosMatNotMx6",
     " (SOS matrix) must have five rows (b0, b1, b2, a1, a2) and one column per section.", {{1, "3"}, {2, "5"}}},
    {"blkdiffeq", 9, "[1 1 1]", "dsp:system:scaleValNotScalarOrWrongLen",
     " (Scale values) must have one element more than Parameter 8 (SOS matrix) has columns (sections).",
     {{1, "3"}, {2, "5"}}},
    {"blkdiffeq", 10, "[1i 0]", "dspshared:system:initCondCmplxInputReal",
     " (Initial conditions) must be real when the output is real."},
    {"blkdiffeq", 2, "0", "dsp:system:invalidIirFiltStruct2",
     " (Structure) must be direct form I (2), direct form I transposed (3), direct form II (4) or direct form II "
     "transposed (5).",
     {{1, "0"}}},
    {"blkdiffeq", 10, "[1 2 3 4 5]", "dspshared:system:initCondWrongDims",
     " (Initial conditions) must hold one value, one per state (2) or one per state and channel (4)."},
    {"blkdiffeq", 5, "3", "dsp:system:scalarNumeratorsNotAllowed",
     " (Numerator coefficients) must hold at least two coefficients: the symmetric and antisymmetric FIR structures "
     "(7, 8) take no scalar numerator.",
     {{2, "7"}}},
    {"blkdiffeq", 15, "1", "dsp:system:dfiltInWordLenOutRange",
     " (Filter input word length) must be a real integer scalar from 2 to 128.", {{0, "3"}, {14, "2"}}},
    {"blkdiffeq", 17, "0.5", "dsp:system:denFracLenNotInt",
     " (Denominator fraction length) must be a real integer scalar from -1024 to 1024.", {{1, "0"}, {2, "5"}}},
    {"blkdiffeq", 19, "4", "dsp:system:invalidTapSumMode", " (Tap sum mode) must be 1, 2 or 3.", {{2, "7"}}},
    {"blkdiffeq", 20, "1", "dsp:system:tapSumWordLenWrong",
     " (Tap sum word length) must be a real integer scalar from 2 to 128.", {{2, "7"}}},
    {"blkdiffeq", 22, "4", "dsp:system:sectIoModeArgInvalid", " (Stage input/output mode) must be 1, 2 or 3.",
     {{1, "3"}, {2, "5"}}},
    {"blkdiffeq", 35, "1", "dspshared:system:sgnFixptWdLenWrong1",
     " (Coefficient word length) must be a real integer scalar from 2 to 128: a signed fixed-point type needs a sign "
     "bit and at least one bit more."},
    {"blkdiffeq", 36, "1.5", "dspshared:system:fixptFracLenNotInt1",
     " (Coefficient fraction length) must be a fraction length: a real integer scalar from -1024 to 1024."},
    {"blkdiffeq", 49, "8", "velshared:system:popupParamInvalid",
     " (Rounding mode) must be one of its choices: an integer from 1 to 7."},
    {"blkgaussnoise", 0, "6", "velshared:system:popupParamInvalid",
     " (Mode) must be one of its choices: an integer from 1 to 5."},
    {"blkgaussnoise", 8, "3", "velshared:system:popupParamInvalid",
     " (Channel layout) must be one of its choices: an integer from 1 to 2."},
    {"blkgaussnoise", 6, "0.1", "comm:system:symPeriodSampTimeMismatch",
     " (Symbol period) must not be shorter than the period of one element, Ts/N"},
    {"blkbitcount", 3, "[1 5]", "comm:system:sampsElemExceedInWidth",
     " (Selected samples from frame) must not exceed the input width, 4: every selected position lies in the frame.",
     {{2, "2"}}},
    {"blkvecerror", 1, "4", "velshared:system:popupParamInvalid",
     " (Normalization) must be one of its choices: an integer from 1 to 3."},
    {"blkvecerror", 4, "2", "velshared:system:checkboxParamInvalid",
     " (Worst-case output) is a check box: it must be 0 or 1."},
    {"blkcarriershift", 1, "2", "velshared:system:checkboxParamInvalid",
     " (Frequency offset from port) is a check box: it must be 0 or 1."},
    {"blkcarriershift", 0, "[1 2 3]", "comm:system:phaseOffElemSzWrongP",
     " (Phase offset) must be a scalar or have one element per row of input 0, a column."},
    {"blkcarriershift", 2, "[1 2 3]", "comm:system:freqOffElemSzWrongP",
     " (Frequency offset) must be a scalar or have one element per row of input 0, a column."},
    {"blkcarriershift", 2, "[1 2; 3 4]", "comm:system:phaseFreqMatDimsDiffer",
     " (Frequency offset) must have the same dimensions when both are matrices.", {{0, "[1 2 3; 4 5 6]"}}},
    {"blkboxcarsum", 1, "[1 2]", "comm:system:offsetWrongLenOrDim",
     " (Offset (number of samples)) must be a scalar or have one element per channel (channels: 1)."},
    {"blkboxcarsum", 2, "2", "velshared:system:checkboxParamInvalid",
     " (Output intermediate values) is a check box: it must be 0 or 1."},
    {"blkboxcarsum", 4, "0", "dspshared:system:fixptWdLenWrong",
     " (Accumulator word length) must give a fixed-point word length: a real integer scalar from 1 to 128.",
     {{3, "0"}}},
    {"blkboxcarsum", 5, "1.5", "dspshared:system:fixptFracLenNotInt1",
     " (Accumulator fraction length) must be a fraction length: a real integer scalar.", {{3, "0"}}},
    {"blkboxcarsum", 9, "8", "velshared:system:popupParamInvalid",
     " (Rounding mode) must be one of its choices: an integer from 1 to 7."},
    {"blkspacetimetx", 0, "4", "velshared:system:popupParamInvalid",
     " (Number of transmit antennas) must be one of its choices: an integer from 1 to 3."},
    {"blkspacetimerx", 2, "9", "velshared:system:popupParamInvalid",
     " (Number of receive antennas) must be one of its choices: an integer from 1 to 8."},
    {"blkspacetimerx", 6, "2", "comm:system:prodOutWdLenNot3To128",
     " (Product output word length) must be an integer from 3 to 128.", {{5, "2"}}},
    {"blkspacetimerx", 9, "1", "comm:system:accWdLenNot2To128",
     " (Accumulator word length) must be an integer from 2 to 128.", {{8, "3"}}},
    {"blkspacetimerx", 12, "2", "comm:system:engyProdOutWdLenNot3To128",
     " (Energy product output word length) must be an integer from 3 to 128.", {{11, "3"}}},
    {"blkspacetimerx", 15, "129", "comm:system:engyAccWdLenNot2To128",
     " (Energy accumulator word length) must be an integer from 2 to 128.", {{14, "4"}}},
    {"blkspacetimerx", 18, "1", "comm:system:divOutWdLenNot2To128",
     " (Division output word length) must be an integer from 2 to 128.", {{17, "2"}}},
    {"blkmultiperm", 0, "[0 2147483648 2]", "comm:system:frameSizeTooLarge",
     " (Interleaver delay) is too large. A frame or buffer size"},
    {"blkmultiperm", 1, "[1 2i 3]", "dspshared:system:initCondCmplxInputReal",
     " (Initial conditions) must be real when the output is real."},
};

// The page's first model, with the block's parameters changed.
std::string refusedModel(const shapes::Page& page, const std::map<std::size_t, std::string>& values) {
    shapes::Json model = page.model;
    for (shapes::Json& b : model["blocks"]) {
        if (b["name"] != page.block) continue;
        for (const auto& [k, v] : values) b["parameters"][k] = v;
    }
    return model.dump(1);
}

const shapes::Page& firstPageModel(const std::string& block) {
    static std::map<std::string, shapes::Page> pages;
    auto found = pages.find(block);
    if (found == pages.end()) found = pages.emplace(block, shapes::readPages(DOCS_DIR, block).front()).first;
    return found->second;
}

class RefusedParameters : public ::testing::TestWithParam<RefusedParam> {};

TEST_P(RefusedParameters, TheMessageNamesTheParameterByItsNumber) {
    const RefusedParam& row = GetParam();
    std::map<std::size_t, std::string> values = row.also;
    values[row.index] = row.value;
    std::string id, text;
    try {
        sim::LoadedModel loaded = sim::parseModel(refusedModel(firstPageModel(row.block), values),
                                                  std::string(row.block) + "_refused.json", DOCS_DIR "/blocks");
        loaded.model->run(1);
    } catch (const sim::BlockError& e) {
        id = e.id();
        text = e.text();
    }
    EXPECT_EQ(id, row.id) << text;
    const std::string named = "Parameter " + std::to_string(row.index) + row.says;
    EXPECT_NE(text.find(named), std::string::npos) << text << "\n  expected: " << named;
}

// A refused port data type names the port and its type in the values
// beside the message: the page's first model with one source (or sink)
// given another data type.
struct RefusedPortType {
    const char* block;
    const char* endpoint;  // the source or sink of the page's model that is retyped
    const char* dataType;
    const char* id;
    const char* values;  // a part of the values shown beside the text
    std::map<std::size_t, std::string> also = {};  // parameters the case changes
    const char* input1 = nullptr;  // a source (JSON) added at the block's input 1, when the case needs one
};

const RefusedPortType kRefusedPortTypes[] = {
    {"blktrellisdecoder", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blktrelliseq", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkcontphaserx", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkdiffrx", "channel", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkclockrec", "src", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkminshiftclock", "src", "int16", "dspshared:system:inDataTypeNotFloat", "input 0 is int16"},
    {"blkspacetimerx", "received", "int16", "dspshared:system:inputOutputTypesDiffer", "int16"},
    // Coefficients from ports: a double numerator beside an integer signal passes the host's propagation (each
    // port takes its own type) and reaches the block's own check.
    {"blkdiffeq", "src", "int16", "dspshared:system:inputOutputTypesDiffer", "input 0 is int16, input 1 is double",
     {{0, "2"}},
     R"({"name": "num", "source": {"values": "[0.5 0.25 -0.25]", "frameSize": 3, "dims": [1, 3]}})"},
};

class RefusedPortTypes : public ::testing::TestWithParam<RefusedPortType> {};

TEST_P(RefusedPortTypes, TheValuesNameThePortAndItsType) {
    const RefusedPortType& row = GetParam();
    const shapes::Page& page = firstPageModel(row.block);
    shapes::Json model = shapes::Json::parse(refusedModel(page, row.also));
    for (shapes::Json& b : model["blocks"]) {
        if (b["name"] != row.endpoint) continue;
        b[b.contains("source") ? "source" : "sink"]["dataType"] = row.dataType;
    }
    if (row.input1 != nullptr) {
        const shapes::Json source = shapes::Json::parse(row.input1);
        model["blocks"].push_back(source);
        model["connections"].push_back({{"from", source["name"]}, {"to", page.block + ":1"}});
    }
    std::string id, values;
    try {
        sim::LoadedModel loaded = sim::parseModel(model.dump(1), std::string(row.block) + "_retyped.json",
                                                  DOCS_DIR "/blocks");
        loaded.model->run(1);
    } catch (const sim::BlockError& e) {
        id = e.id();
        values = e.detail();
    }
    EXPECT_EQ(id, row.id) << values;
    EXPECT_NE(values.find(row.values), std::string::npos) << values << "\n  expected: " << row.values;
}

std::string portRowName(const ::testing::TestParamInfo<RefusedPortType>& info) {
    return std::string(info.param.block) + "_" + info.param.endpoint + "_" + info.param.dataType;
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusedPortTypes, ::testing::ValuesIn(kRefusedPortTypes), portRowName);

// Test names such as "blkcyclicgen_4_genPolyWrongLen": a block's rows run
// with --gtest_filter='*blkcyclicgen_*'.
std::string rowName(const ::testing::TestParamInfo<RefusedParam>& info) {
    const std::string id = info.param.id;
    return std::string(info.param.block) + "_" + std::to_string(info.param.index) + "_" +
           id.substr(id.rfind(':') + 1) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusedParameters, ::testing::ValuesIn(kRefusedParams), rowName);

}  // namespace
