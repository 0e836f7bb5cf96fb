// A refused dialog parameter is named in the message by its number on the
// block's page and its name ("Parameter 5 (Numerator coefficients) ..."):
// each row takes a complete model from the block's page, gives one
// parameter one bad value, and runs the model in-process until the block
// refuses it. The rows are data: block, parameter, value, the identifier,
// what the text says besides the parameter's number, and what the values
// beside the text show.
//
// Every "Parameter N" of a row's text is also compared with the page. The
// page's name of parameter N is column 2 of row N of the "## Dialog
// parameters" table of docs/blocks/<block>.md, up to its first ':' and
// without a trailing parenthesised qualifier: "S: number of trellis states"
// gives "S", "Eb/No (dB)" gives "Eb/No", "puncture vector (read only with
// puncturing): ..." gives "puncture vector"; the page's minus sign (U+2212)
// reads as '-'. A message writes "Parameter N (NAME)", and NAME begins with
// the page's name, followed by nothing or by a character that is not a
// letter or digit: it may add words (", number of trellis states", " (dB)"),
// never another name. The first letter's case is free in a name of two
// characters or more (a message may capitalise it); a one-letter name is a
// symbol and keeps its case (k and K differ). The host's own messages name a
// dialog parameter as the block's messages do.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "page_names.h"
#include "probe_models.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using pagenames::expectPageNames;

// One row of the refusal table: a single bad value and what the refusal must say about it. It is
// an aggregate filled in member order, so a row may stop after says and take the defaults for the
// rest, but a row that needs a later member has to write out the ones before it. A row that sets
// sourceDims, for instance, first gives {} for also, a text for shows and nullptr for sourceType.
// A new member therefore belongs at the end and needs a default, or the existing rows would fill
// the wrong members.
struct RefusedParam {
    // Serves three purposes in the test: it picks the model that is run, it forms the file name
    // handed to the parser, and it picks the page whose parameter names the message is compared
    // with. It is the page's file name without ".md"; the name the block has inside the model is
    // taken from the page model's own block member.
    const char* block;     // its page is docs/blocks/<block>.md; the page's first model is used
    // Used twice by the test: as the place in the block's parameter list where value is written,
    // and as the N of the "Parameter N" that the message must contain. Counting from 0, the 6 in
    // the blkdiffeq rows on the denominator coefficients stands for the seventh parameter.
    std::size_t index;     // the dialog parameter, counted from 0 as the page counts
    // Goes into the model as a string even when it is a plain number, so it can hold whatever the
    // value notation of a model file offers: "17", "[1 2; 3 4]", "sparse([0 1])", "2+1i", "'ab'"
    // or "NaN". Several rows sit one step past a bound and so pin down where it lies: 2097153
    // states against at most 2097152, 1048577 samples per symbol against at most 1048576, 33
    // checksum bits against a range of 0 to 32.
    const char* value;     // the refused value, as a model file writes it
    // Compared as a whole, so it also fixes which of several checks answers. For parameter 7 of
    // blkconvdecoder, 40 meets the frame length (tracebackNotLENumSymb, at most 14 in that mode),
    // 3000000 meets a size limit (decoderSizeTooLarge, at most 1048575) and 2147483647 meets the
    // count of table entries (trellisMemoryTooLarge). Reordering such checks in a block can change
    // the identifier and fail a row although the value is still refused.
    const char* id;        // the message identifier
    // Joined to the number with nothing in between, so a non-empty text carries its own leading
    // space: index 4 and " (Generator polynomial) must" together look for "Parameter 4 (Generator
    // polynomial) must". It is searched for as a part of the message and may stop in the middle of
    // a sentence; a row that ends in "the value must be" leaves the rest of the rule open, so that
    // wording can change without touching the row.
    const char* says;      // the text after "Parameter <index>"; "" when only the number is checked
    // Keyed by parameter number like index. These values bring the model to the point where the
    // check in question answers. The blkcyclicgen row with a puncture vector of three elements
    // sets parameter 6, the "Punctured" check box, to 1 as well; the blksoftdecoder row with 4
    // states sets parameter 0 to 30, since 4 x 2^30 = 4294967296 entries exceed the 2147483647
    // allowed, which 4 states with a small k would not.
    std::map<std::size_t, std::string> also = {};  // other parameters the case needs
    // Often holds the arithmetic behind a refusal, so its numbers have to follow from the row's
    // values and the page's model. With 2147483647 states and k = 1 the count is 2147483647 x 2 =
    // 4294967294 entries; with traceback depth 2147483647 and 4 states it is (2147483647 + 1) x 4
    // = 8589934592. The DegList row [3 2 1 3 2 1] holds the pairs (3, 2), (1, 3) and (2, 1): the
    // counts sum to 3 + 1 + 2 = 6 and the products to 6 + 3 + 2 = 11, where the model needs 7 and
    // 12.
    const char* shows = "";  // a part of the values shown beside the text; "" when not checked
    // Parsed as JSON, so a built-in type needs quotes of its own inside the string, as kSingle has
    // them, while a fixed-point type is an object like kSfix16En12. Null keeps the types the
    // page's model has. The type is given to each block of the model that has a source, whichever
    // port that source feeds.
    const char* sourceType = nullptr;  // a data type (JSON) for the model's sources, when the check needs one
    // Null keeps the shapes the page's model has. The blkgaussnoise row that sets it makes the
    // sources 4 x 1, and the message then expects 1 element for "Bits per symbol" and refuses 2;
    // with the page's own shape, the row that gives [1 2 3] is told that 2 elements are expected,
    // not 3.
    const char* sourceDims = nullptr;  // dimensions (JSON) for the model's sources, when the check needs them
};

// A generator polynomial of 16386 coefficients: a register one cell longer
// than a shift can serve.
const std::string kPolynomialOf16386 = "[1 " + [] {
    // The finished string has to stay defined above kRefusedParams: that table stores the pointer
    // from its c_str(), and namespace-scope objects of one source file are initialised in the
    // order they are written. Since the string is const and lives until the program ends, the
    // pointer stays valid for the whole test run.
    std::string zeros;
    // Each turn adds one zero coefficient with its separating space. Together with the 1 in front
    // and the 1 behind, that makes 1 + 16384 + 1 = 16386 coefficients, hence a register of 16385
    // cells. The message expected in the blkshiftreg row allows at most 16384 cells, or 16385
    // coefficients, so one turn fewer would land exactly on the limit and no longer break the rule
    // the row is about.
    for (int i = 0; i < 16384; ++i) zeros += "0 ";
    // The text ends in a space, so the "1]" appended after the call starts a new element instead
    // of joining the last zero to make "01".
    return zeros;
}() + "1]";

// Fixed-point and single-precision inputs for the checks of those paths.
const char* const kSfix16En12 = R"({"signed": true, "wordLength": 16, "fractionLength": 12})";
// The inner quotes belong to the value: the raw string holds "single" as a JSON string, which is
// what Json::parse in refusedModel needs. The rows with a noise variance of 1e-50 depend on this
// type. That number is positive as a double but rounds to 0 as a single, whose smallest positive
// value is about 1.4e-45, and those rows expect the refusal "must be real and greater than 0".
const char* const kSingle = R"("single")";
// Used where a rule holds for signed integer inputs: the blkphaserx row with M = 16 expects the
// refusal that M must be 2, 4 or 8 with a signed fixed-point or integer input. With a
// floating-point source that rule's condition would not be met.
const char* const kInt16 = R"("int16")";
// Used where the input type and the chosen output type clash: the blkphaserx row on parameter 5
// expects the values "input 0 is int8, output 0 is double, parameter 5 is 3", so the type set here
// shows up in the text that is compared.
const char* const kInt8 = R"("int8")";

// Each row becomes one test on its own copy of the page's first model, so rows do not affect one
// another, and their order shows only in the number that ends a test's name. As an example, the
// row {"blkcyclicgen", 5, "1", ...} writes 1 to parameter 5, the shortened length S. The model has
// N = 15 and m = 4, so N + S = 16 exceeds 2^4 - 1 = 15; the row expects
// cdWrdLenPlusShortGTFieldSize, a text that states both sums, and the values of parameters 0, 5
// and 2 beside it.
const RefusedParam kRefusedParams[] = {
    // Through the checker presets, which name the parameter themselves.
    {"blkdiffeq", 5, "[]", "velshared:system:paramCheckFailed", " (Numerator coefficients): the value must be"},
    {"blkgaussnoise", 1, "-Inf", "velshared:system:paramCheckFailed", " (Eb/No): the value must be greater than -Inf."},
    {"blkcyclicdec", 2, "17", "velshared:system:paramCheckFailed",
     " (m, degree of the field GF(2^m)): the value must be between 2 and 16."},
    // BCH and Reed-Solomon codes.
    {"blkcyclicgen", 4, "[13 12 8]", "comm:system:genPolyWrongLen",
     " (Generator polynomial) must have one coefficient per parity symbol, highest power first and without the "
     "leading 1: a coefficient count of N - K = 4, not 3."},
    {"blkcyclicgen", 4, "[13 12 8 16]", "comm:system:genPolyNotInField",
     " (Generator polynomial) must hold elements of GF(2^m), integers from 0 to 2^m - 1 = 15."},
    {"blkcyclicgen", 1, "15", "comm:system:msgLenNotLessThanCdWrdLen",
     " (K, message length) must be less than the codeword length N = 15, not 15."},
    {"blkcyclicgen", 5, "1", "comm:system:cdWrdLenPlusShortGTFieldSize",
     " (S, shortened length) is too large: N + S, 16, must not exceed 2^m - 1 = 15.", {},
     "parameter 0 is 15, parameter 5 is 1, parameter 2 is 4"},
    {"blkcyclicgen", 3, "31", "comm:system:primPolyNotPrimitive", " (Primitive polynomial): the value must be", {},
     "parameter 3 is 31, m = 4"},
    {"blkcyclicdec", 4, "17", "comm:system:primPolyNotPrimitive", " (Primitive polynomial): the value must be", {},
     "parameter 4 is 17, m = 4"},
    {"blkcyclicdec", 3, "3", "comm:system:corrCapGTHalfParityLen",
     " (t, error-correcting capability) is too large: twice the error-correcting capability, 6, must not exceed the "
     "codeword length minus the message length, N - K = 4."},
    {"blkcyclicdec", 6, "1", "comm:system:cdWrdLenPlusShortGTFieldSize", " (S, shortened length) is too large"},
    // The AWGN channel's values per channel.
    {"blkgaussnoise", 4, "[1 2 3]", "comm:system:bitsPerSymWrongDim",
     " (Bits per symbol) must be a scalar or have one element per channel, and keep its element count when tuned: "
     "an element count of 2 expected, not 3."},
    {"blkgaussnoise", 9, "[1 2 3]", "comm:system:seedWrongDim", " (Initial seed) must be a scalar"},
    {"blkgaussnoise", 5, "[1 2 3]", "comm:system:inSigPowWrongDim", " (Input signal power) must be a scalar"},
    {"blkgaussnoise", 1, "[1 2 3]", "comm:system:ebEsSNRWrongDim", " (Eb/No (dB)) must be a scalar"},
    {"blkgaussnoise", 6, "[1 2 3]", "comm:system:symPeriodWrongDim", " (Symbol period) must be a scalar"},
    {"blkgaussnoise", 7, "[1 2 3]", "comm:system:varWrongDim", " (Variance) must be a scalar", {{0, "4"}}},
    // Trellis decoders: traceback depth against the frame, sizes against the budget.
    {"blkconvdecoder", 7, "40", "comm:system:tracebackNotLENumSymb",
     " (D, traceback depth) must not exceed the number of symbols per frame in truncated or terminated mode: at most "
     "14, not 40.",
     {{8, "2"}}},
    {"blkconvdecoder", 0, "23", "velshared:system:paramCheckFailed",
     " (k, uncoded bits per trellis step): the value must be between 1 and 22."},
    {"blkconvdecoder", 1, "21", "velshared:system:paramCheckFailed",
     " (n, coded bits per trellis step): the value must be between 1 and 20."},
    {"blktrellisdecoder", 0, "23", "velshared:system:paramCheckFailed",
     " (k, uncoded bits per trellis step): the value must be between 1 and 22."},
    {"blkconvdecoder", 2, "2097153", "comm:system:decoderSizeTooLarge",
     " (S, number of trellis states): the value must be at most 2097152,"},
    {"blkconvdecoder", 7, "3000000", "comm:system:decoderSizeTooLarge",
     " (D, traceback depth): the value must be at most 1048575,"},
    {"blktrellisdecoder", 7, "40", "comm:system:tracebackNotLENumSymb",
     " (D, traceback depth) must not exceed the number of symbols per frame in truncated or terminated mode: "
     "at most 6, not 40."},
    {"blktrellisdecoder", 7, "2000000", "comm:system:decoderSizeTooLarge",
     " (D, traceback depth): the value must be at most"},
    {"blktrellisdecoder", 6, "[1 -1 1]", "comm:system:sigConstWrongSize",
     " (Constellation, imaginary parts): the real and imaginary parts of the signal constellation must be real "
     "vectors of equal length, with at least 2^(Parameter 1 (n, coded bits per trellis step)) = 4 points."},
    {"blksoftdecoder", 2, "2097153", "comm:system:decoderSizeTooLarge",
     " (S, number of trellis states): the value must be at most 2097152,"},
    // Trellis decoders: popups, check boxes, the tables against k, n and S,
    // and the sizes the block supports.
    {"blkconvdecoder", 8, "4", "velshared:system:popupParamInvalid",
     " (Operation mode) must be one of its choices: an integer from 1 to 3.", {}, "parameter 8 is 4"},
    {"blkconvdecoder", 9, "2", "velshared:system:checkboxParamInvalid",
     " (Reset input port) is a check box: it must be 0 or 1.", {}, "parameter 9 is 2"},
    {"blkconvdecoder", 4, "[0 2; 0 2; 1 3; 1 4]", "comm:system:trellisNotConsistentWithParams",
     " (Trellis next states): every entry must be less than Parameter 2 (S, number of trellis states) = 4; every "
     "output must be less than 2^n and every next state less than S.",
     {}, "the 8th element of parameter 4 is 4"},
    {"blkconvdecoder", 2, "2147483647", "comm:system:trellisMemoryTooLarge",
     " (S, number of trellis states) x 2^(Parameter 0 (k, uncoded bits per trellis step)) is too large. Reduce "
     "the number of states (M-ary number, uncoded bits, channel or pulse memory) or the traceback depth.",
     {}, "parameter 2 is 2147483647, parameter 0 is 1: 4294967294 entries, at most 2147483647"},
    {"blkconvdecoder", 7, "2147483647", "comm:system:trellisMemoryTooLarge",
     " (D, traceback depth) + 1) x Parameter 2 (S, number of trellis states) is too large.", {},
     "parameter 7 is 2147483647, parameter 2 is 4: 8589934592 entries, at most 2147483647"},
    {"blkconvdecoder", 6, "15", "comm:system:softBitsTooWideForMetric",
     " (b, bits per soft decision) is too large: with soft decisions, Parameter 1 (n, coded bits per trellis step) "
     "times (2^b - 1) must be less than 32767, the largest state metric.",
     {{5, "3"}}, "parameter 6 is 15, parameter 1 is 2: a branch metric of up to 65534"},
    {"blkconvdecoder", 13, "[0; 0]", "comm:system:puncVecAllZeros",
     " (Puncture vector) holds no 1.", {{12, "1"}}, "parameter 13 is [0 0]"},
    {"blkconvdecoder", 13, "[1 1]", "comm:system:puncVecNotColVec", " (Puncture vector) must be a column vector.",
     {{12, "1"}}, "parameter 13 is [1 1], 1x2"},
    {"blkconvdecoder", 13, "[1; 2]", "comm:system:puncVecWrongTypeOrVals",
     " (Puncture vector) must be a vector of 0s and 1s.", {{12, "1"}}, "parameter 13 is [1 2]"},
    {"blktrellisdecoder", 8, "4", "velshared:system:popupParamInvalid",
     " (Operation mode) must be one of its choices: an integer from 1 to 3."},
    {"blktrellisdecoder", 9, "2", "velshared:system:checkboxParamInvalid",
     " (Reset input) is a check box: it must be 0 or 1."},
    {"blktrellisdecoder", 3, "[0 3; 3 0; 2 1; 1 4]", "comm:system:trellisNotConsistentWithParams",
     " (Trellis outputs): every entry must be less than 2^(Parameter 1 (n, coded bits per trellis step)) = 4;", {},
     "the 8th element of parameter 3 is 4"},
    {"blktrellisdecoder", 2, "1099511627776", "comm:system:trellisMemoryTooLarge",
     " (S, number of trellis states) x 2^(Parameter 0 (k, uncoded bits per trellis step)) is too large.", {},
     "parameter 2 is 1099511627776, parameter 0 is 1"},
    {"blksoftdecoder", 6, "4", "velshared:system:popupParamInvalid",
     " (Algorithm) must be one of its choices: an integer from 1 to 3.", {}, "parameter 6 is 4"},
    {"blksoftdecoder", 4, "[0 2; 0 2; 1 3; 1 4]", "comm:system:trellisNotConsistentWithParams",
     " (Trellis next states): every entry must be less than Parameter 2 (S, number of trellis states) = 4;", {},
     "the 8th element of parameter 4 is 4"},
    {"blksoftdecoder", 8, "4", "velshared:system:paramCheckFailed",
     " (Max* table length): the value must be an integer from 0 to 3, the number of entries of the max* table.",
     {{6, "2"}, {7, "[3 2 1]"}}, "parameter 8 is 4"},
    {"blksoftdecoder", 2, "4", "comm:system:trellisMemoryTooLarge",
     " (S, number of trellis states) x 2^(Parameter 0 (k, uncoded bits per trellis step)) is too large.", {{0, "30"}},
     "parameter 2 is 4, parameter 0 is 30: 4294967296 entries, at most 2147483647"},
    // Checks raised directly after reading a parameter.
    {"blkboxcarsum", 0, "-2", "comm:system:intgratPeriodWrong",
     " (N, integration period in samples) must be a real scalar greater than 1 and at most 2147483647 (its "
     "integer part is the period)."},
    {"blkboxcarsum", 1, "-1", "comm:system:offsetWrongSgnOrDim",
     " (Offset (number of samples)) must be a real non-negative integer scalar or vector, each element at most "
     "2147483647."},
    {"blkshiftreg", 0, "[1 2 1]", "comm:system:pnGenPolyNotBinary",
     " (Generator polynomial) must be a vector of 0s and 1s"},
    {"blkshiftreg", 2, "[0 2 1]", "comm:system:initStatesNotBinary", " (Initial states) must be 0s and 1s"},
    {"blkshiftreg", 4, "[0 1]", "comm:system:outMaskGenPolyMismatch",
     " (Output mask, or shift) must be a scalar or have one element"},
    {"blkshiftreg", 14, "40", "comm:system:numPackBitsWrongTypeOrSz", " (Bits per packed word) must be", {{12, "1"}}},
    {"blkshiftreg", 10, "0.5", "comm:system:sampPerFrameNotPosInt", " (Samples per frame) must be"},
    {"blkcodesetgen", 0, "[1 2 1]", "comm:system:pnGenPolyNotBinary",
     " (Generator polynomial) must be a vector of 0s and 1s"},
    {"blkcodesetgen", 0, "[1 1]", "comm:system:kasamiRegLenOutOfRange",
     " (Generator polynomial) must give a shift register"},
    {"blkcodesetgen", 1, "[0 2]", "comm:system:initStatNotRealIntSclOrBin", " (Initial states) must be"},
    {"blkcodesetgen", 2, "[-3 0]", "comm:system:kasamiIndexInvalid", " (Sequence index [k m]) must be two integers"},
    {"blkcodesetgen", 3, "100000", "comm:system:kasamiShiftOutOfRange", " (Shift s) must be an integer from 0"},
    {"blkcodesetgen", 9, "0.5", "comm:system:sampPerFrameNotPosInt", " (Samples per frame) must be"},
    {"blktonetx", 0, "2147483648", "comm:system:maryTooLarge", " (M-ary number M) must not exceed 2^30"},
    {"blklevelrx", 0, "3", "comm:system:maryNotEvenGE2", " (M-ary number M) must be an even integer", {{1, "2"}}},
    {"blklevelrx", 0, "6", "comm:system:bitOutMNotPow2",
     " (M-ary number M) must be a real integer scalar that is a power of two and at least 2 with bit output.",
     {{1, "1"}}},
    {"blkdiffrx", 0, "6", "comm:system:bitOutMNotPow2", " (M-ary number M) must be", {{1, "1"}}},
    {"blkphaserx", 3, "[0 1 2]", "comm:system:userMapVecTooShort",
     " (User mapping vector) must have at least M elements.", {{2, "3"}}},
    // Modulators and demodulators: popups, M, the values they read and the
    // fixed-point settings of a fixed-point input.
    {"blkphaserx", 6, "4", "velshared:system:popupParamInvalid",
     " (Decision type) must be one of its choices: an integer from 1 to 3."},
    {"blkphaserx", 2, "0", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 3."},
    {"blkphaserx", 0, "6", "comm:system:grayMNotPow2", " (M-ary number M) must be a power of two with Gray mapping."},
    {"blkphaserx", 0, "2.5", "comm:system:maryWrongTypeOrVal",
     " (M-ary number M) must be a real integer scalar of at least 2.", {{2, "1"}}},
    {"blkphaserx", 3, "[0 1 2 3 4 5 6 NaN]", "comm:system:userMapVecNotRealFinite",
     " (User mapping vector) must be real and finite.", {{2, "3"}}},
    {"blkphaserx", 3, "[0 1 2 3 4 5 6 -7]", "comm:system:userMapNegWithBitOut",
     " (User mapping vector) must not be negative.", {{1, "1"}, {2, "3"}}},
    {"blkphaserx", 3, "[0 1 2 3 4 5 6 6]", "comm:system:userMapNotPermWhenSoft",
     " (User mapping vector) must be a permutation of 0 to M-1.", {{1, "1"}, {2, "3"}, {5, "3"}, {6, "2"}}},
    {"blkphaserx", 4, "[1 2]", "velshared:system:paramCheckFailed", " (Phase offset): the value must be"},
    {"blkphaserx", 8, "0", "velshared:system:paramCheckFailed", " (Noise variance): the value must be"},
    {"blkphaserx", 5, "5", "comm:system:outWrdLenTooSmallForRange",
     " (Output data type) gives an output word length of 8 bits, too small: at least 9 bits are needed to hold every "
     "output value.",
     {{0, "256"}}, "parameter 5 is 5 (int8)"},
    {"blkphaserx", 8, "1e-50", "comm:system:noiseVarNotRealPosScl",
     " (Noise variance) must be real and greater than 0.", {{1, "1"}, {5, "3"}, {6, "2"}}, "", kSingle},
    {"blkphaserx", 10, "1", "velshared:system:paramCheckFailed", " (Sine/cosine word length): the value must be",
     {{5, "2"}, {9, "2"}}, "", kSfix16En12},
    {"blkphaserx", 0, "16", "comm:system:sgnFixptInNotSupportMary",
     " (M-ary number M) must be 2, 4 or 8 with a signed fixed-point or integer input.", {{5, "2"}}, "", kInt16},
    {"blkconstelrx", 2, "3", "velshared:system:popupParamInvalid",
     " (Output type) must be one of its choices: an integer from 1 to 2."},
    {"blkconstelrx", 7, "11", "velshared:system:popupParamInvalid",
     " (Output data type, integer output) must be one of its choices: an integer from 1 to 10."},
    {"blkconstelrx", 0, "[1 0 -1]", "comm:system:softDecMNotPow2",
     " (Constellation, real parts) must have M points with M a power of two, at least 2, for soft decisions.",
     {{1, "[0 1 0]"}, {2, "1"}, {3, "2"}}},
    {"blkconstelrx", 5, "0", "velshared:system:paramCheckFailed", " (Noise variance): the value must be",
     {{2, "1"}, {3, "2"}}},
    {"blkconstelrx", 5, "1e-50", "comm:system:noiseVarNotRealPosScl",
     " (Noise variance) must be real and greater than 0.", {{2, "1"}, {3, "2"}}, "", kSingle},
    {"blkconstelrx", 10, "3", "comm:system:sigConstModeWrong",
     " (Constellation mode) must be one of its choices: an integer from 1 to 2."},
    {"blkconstelrx", 12, "3", "comm:system:accOneModeWrong", " (Accumulator 1 mode) must be one of its choices"},
    {"blkconstelrx", 15, "0", "comm:system:prodInModeWrong", " (Product input mode) must be one of its choices"},
    {"blkconstelrx", 18, "3", "comm:system:prodOutModewrong", " (Product output mode) must be one of its choices"},
    {"blkconstelrx", 21, "3", "comm:system:accTwoModeWrong", " (Accumulator 2 mode) must be one of its choices"},
    {"blkconstelrx", 24, "3", "comm:system:accThreeModeWrong", " (Accumulator 3 mode) must be one of its choices"},
    {"blkconstelrx", 27, "3", "comm:system:noiseScalModeWrong",
     " (Noise scaling input mode) must be one of its choices"},
    {"blkconstelrx", 30, "4", "comm:system:invVarModeWrong",
     " (Inverse noise variance mode) must be one of its choices: an integer from 1 to 3."},
    {"blkconstelrx", 33, "3", "comm:system:outModeWrong", " (Output mode) must be one of its choices"},
    {"blkconstelrx", 11, "1", "comm:system:sigConstelWdLenWrong",
     " (Constellation word length) must be a real integer scalar from 2 to 128.", {{7, "2"}, {10, "2"}}, "",
     kSfix16En12},
    {"blkconstelrx", 13, "129", "comm:system:acc1WdLenWrong", " (Accumulator 1 word length) must be a real integer",
     {{7, "2"}, {12, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 14, "-1", "velshared:system:paramCheckFailed", " (Accumulator 1 fraction length): the value must",
     {{7, "2"}, {12, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 14, "0", "velshared:system:paramCheckFailed",
     " (Accumulator 1 fraction length): the value must be greater than 0.", {{7, "2"}, {12, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 32, "0", "velshared:system:paramCheckFailed",
     " (Inverse noise variance fraction length): the value must be greater than 0.",
     {{2, "1"}, {3, "3"}, {30, "3"}}, "", kSfix16En12},
    {"blkconstelrx", 16, "2.5", "comm:system:prodInWdLenWrong", " (Product input word length) must be a real integer",
     {{7, "2"}, {15, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 19, "0", "comm:system:prodOutWdLenWrong", " (Product output word length) must be a real integer",
     {{7, "2"}, {18, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 22, "[8 8]", "comm:system:acc2WdLenWrong", " (Accumulator 2 word length) must be a real integer",
     {{7, "2"}, {21, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 25, "1", "comm:system:acc3WdLenWrong", " (Accumulator 3 word length) must be a real integer",
     {{2, "1"}, {3, "3"}, {24, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 28, "200", "comm:system:noiseScaleLenWrong",
     " (Noise scaling input word length) must be a real integer", {{2, "1"}, {3, "3"}, {27, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 31, "1", "comm:system:invNoiseVarLenWrong", " (Inverse noise variance word length) must be a real",
     {{2, "1"}, {3, "3"}, {30, "2"}}, "", kSfix16En12},
    {"blkconstelrx", 34, "1", "comm:system:outWdLenWrong", " (Output word length) must be a real integer scalar",
     {{2, "1"}, {3, "3"}, {33, "2"}}, "", kSfix16En12},
    {"blklevelrx", 3, "4", "velshared:system:popupParamInvalid",
     " (Normalisation method) must be one of its choices: an integer from 1 to 3."},
    {"blklevelrx", 15, "4", "velshared:system:popupParamInvalid",
     " (Sum mode) must be one of its choices: an integer from 1 to 3."},
    {"blklevelrx", 0, "6", "comm:system:grayMNotPow2", " (M-ary number M) must be a power of two with Gray mapping.",
     {{2, "2"}}},
    {"blklevelrx", 0, "2147483648", "comm:system:maryTooLarge", " (M-ary number M) must not exceed 2^30"},
    {"blklevelrx", 5, "0", "velshared:system:paramCheckFailed", " (Average power P): the value must be"},
    {"blklevelrx", 12, "1", "velshared:system:paramCheckFailed", " (Product output word length): the value must be",
     {{8, "2"}, {11, "2"}}, "", kSfix16En12},
    {"blkdiffrx", 1, "3", "velshared:system:popupParamInvalid",
     " (Output type) must be one of its choices: an integer from 1 to 2."},
    {"blkdiffrx", 5, "11", "velshared:system:popupParamInvalid",
     " (Output data type) must be one of its choices: an integer from 1 to 10."},
    {"blkdiffrx", 0, "6", "comm:system:grayMNotPow2", " (M-ary number M) must be a power of two with Gray mapping.",
     {{2, "2"}}},
    {"blkdiffrx", 4, "[1 2]", "velshared:system:paramCheckFailed", " (Phase rotation): the value must be"},
    {"blkdifftx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 2."},
    {"blkdifftx", 4, "3", "velshared:system:popupParamInvalid",
     " (Output data type) must be one of its choices: an integer from 1 to 2."},
    {"blkdifftx", 0, "6", "comm:system:bitInMNotPow2",
     " (M-ary number M) must be a real integer scalar that is a power of two and at least 2 with bit input.",
     {{1, "1"}}},
    {"blkdifftx", 0, "1", "comm:system:maryWrongTypeOrVal",
     " (M-ary number M) must be a real integer scalar of at least 2."},
    {"blkdifftx", 3, "[1 2]", "velshared:system:paramCheckFailed", " (Phase rotation): the value must be"},
    {"blkoffsetqtx", 2, "4", "velshared:system:popupParamInvalid",
     " (Rate options) must be one of its choices: an integer from 1 to 3."},
    {"blkoffsetqtx", 1, "[1 2]", "velshared:system:paramCheckFailed", " (Phase offset): the value must be"},
    {"blkoffsetqtx", 3, "1.5", "comm:system:outNotIntScalar",
     " (Output data type code) must be a real integer scalar."},
    {"blkoffsetqtx", 3, "-5", "dspshared:system:dataTypeUnsupported",
     " (Output data type code) asks for is not supported."},
    {"blkoffsetqtx", 4, "1", "comm:system:outWdLenNotIntGE2",
     " (Output word length) must be a real integer scalar of at least 2.", {{3, "-2"}}},
    {"blkoffsetqtx", 5, "3", "velshared:system:popupParamInvalid",
     " (Output fraction length mode) must be one of its choices: an integer from 1 to 2.", {{3, "-2"}}},
    {"blkoffsetqtx", 6, "1.5", "comm:system:outFracLenNotInt",
     " (Output fraction length) must be a real integer scalar.", {{3, "-2"}, {5, "2"}}},
    {"blkoffsetqrx", 0, "3", "velshared:system:popupParamInvalid",
     " (Output type) must be one of its choices: an integer from 1 to 2."},
    {"blkoffsetqrx", 3, "12", "velshared:system:popupParamInvalid",
     " (Output data type, bit output) must be one of its choices: an integer from 1 to 11."},
    {"blkoffsetqrx", 9, "4", "velshared:system:popupParamInvalid",
     " (Accumulator mode) must be one of its choices: an integer from 1 to 3."},
    {"blkoffsetqrx", 1, "[1 2]", "velshared:system:paramCheckFailed", " (Phase offset): the value must be"},
    {"blktonetx", 4, "3", "velshared:system:popupParamInvalid",
     " (Phase type) must be one of its choices: an integer from 1 to 2."},
    {"blktonetx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol ordering) must be one of its choices: an integer from 1 to 2."},
    {"blktonetx", 3, "0", "velshared:system:paramCheckFailed", " (Frequency separation): the value must be"},
    {"blktonetx", 5, "0", "velshared:system:paramCheckFailed", " (Samples per symbol N): the value must be"},
    {"blktonetx", 0, "1.5", "comm:system:maryWrongTypeOrVal",
     " (M-ary number M) must be a real integer scalar of at least 2.", {{1, "2"}}},
    {"blktonetx", 0, "6", "comm:system:grayMNotPow2", " (M-ary number M) must be a power of two with Gray mapping.",
     {{1, "2"}, {2, "2"}}},
    {"blktonetx", 0, "6", "velshared:system:paramCheckFailed", " (M-ary number M): the value must be"},
    {"blkcontphasetx", 3, "-1", "comm:system:modIndexNotRealNonNeg",
     " (Modulation index h) must be a real non-negative"},
    {"blkcontphaserx", 15, "-1", "comm:system:modIndexNotRealNonNeg",
     " (Modulation index h) must be a real non-negative"},
    {"blkmultiperm", 1, "[1 2]", "comm:system:initCondNotSclVecOrDimWrong", " (Initial conditions)"},
    {"blkconstelrx", 1, "[0 1 0]", "comm:system:sigConstReImLenMismatch",
     " (Constellation, imaginary parts) must have as many elements as the real parts, 4, not 3."},
    {"blktrelliseq", 2, "[0 0 0]", "comm:system:chanReImLenMismatch",
     " (Channel coefficients, imaginary parts) must have as many elements as the real parts, 2, "
     "not 3."},
    // A constellation of the right length whose values break the finite
    // rule: the checker's rule, not the length's.
    {"blktrelliseq", 3, "[Inf 1]", "velshared:system:paramCheckFailed",
     " (Constellation, real parts): the value must be finite."},
    // The host's refusal of a run-time parameter's value names the
    // parameter as the block's messages do.
    {"blktrelliseq", 8, "sparse([0 1])", "host:system:rtpSourceNotNumeric",
     " (Preamble symbols) must be a full numeric or logical array"},
    {"blktrelliseq", 10, "sparse([1 0])", "host:system:rtpSourceNotNumeric",
     " (Postamble symbols) must be a full numeric or logical array", {{9, "1"}}},
    {"blksoftdecoder", 7, "[1 2+1i]", "velshared:system:paramCheckFailed", " (Max* table): the value must be real.",
     {{6, "2"}}},
    // Samples per symbol beyond the equalizer's own bound name that bound.
    {"blktrelliseq", 11, "1048577", "comm:system:sizeAboveBlockLimit",
     " (Samples per symbol sps) is too large: this block supports at most 1048576."},
    // A work vector beyond the FSK modulator's 2^26 elements names that limit:
    // two symbols a frame of 2^25 + 1 samples each.
    {"blktonetx", 5, "33554433", "comm:system:sizeAboveBlockLimit", "",
     {}, "parameter 5 is 33554433, input 0 carries 2 symbols per frame, S x N = 67108866"},
    {"blktonetx", 0, "134217728", "comm:system:sizeAboveBlockLimit",
     " (M-ary number M), the length of the phase tables, is too large: this block supports at most 67108864.",
     {{1, "2"}}},
    // M within the checks' 2^30 whose tables no buffer holds: M and the bytes.
    {"blkdiffrx", 0, "1073741824", "comm:system:maryMemoryTooLarge",
     " (M-ary number M) is too large: a table or work vector that it sizes needs 8589934600 bytes, more than could "
     "be allocated (one buffer takes at most 2147483648 bytes)."},
    {"blkdifftx", 0, "1073741824", "comm:system:maryMemoryTooLarge",
     " (M-ary number M) is too large: a table or work vector that it sizes needs 8589934592 bytes"},
    {"blkphaserx", 0, "16777216", "comm:system:maryMemoryTooLarge",
     " (M-ary number M) is too large: a table or work vector that it sizes needs 3221225472 bytes",
     {{1, "1"}, {2, "1"}, {6, "3"}}},
    {"blkphaserx", 0, "67108864", "comm:system:maryMemoryTooLarge",
     " (M-ary number M) is too large: a table or work vector that it sizes needs 3489660928 bytes",
     {{1, "1"}, {2, "1"}, {6, "2"}}},
    {"blktrelliseq", 4, "[0 0 0]", "comm:system:sigConstWrongSize",
     " (Constellation, imaginary parts): the real and imaginary parts of the signal constellation must be "
     "real vectors of equal length, with at least one point."},
    {"blktrelliseq", 0, "3", "velshared:system:popupParamInvalid",
     " (Channel source) must be one of its choices: an integer from 1 to 2."},
    {"blktrelliseq", 7, "2", "velshared:system:checkboxParamInvalid", " (Preamble) is a check box: it must be 0 or 1."},
    {"blktrelliseq", 8, "[0 2]", "comm:system:preambleWrong",
     " (Preamble symbols) must be a vector of constellation indices, integers from 0 to 1 (the number of constellation "
     "points minus 1).",
     {{7, "1"}}, "parameter 8 is [0 2]"},
    {"blktrelliseq", 10, "[2 0]", "comm:system:postambleWrong",
     " (Postamble symbols) must be a vector of constellation indices, integers from 0 to 1", {{9, "1"}}},
    {"blktrelliseq", 5, "4194304", "comm:system:trellisMemoryTooLarge", " (Traceback depth D) is too large.", {},
     "parameter 5 is 4194304, at most 4194303"},
    {"blktrelliseq", 5, "7", "comm:system:tracebackDepthWrong",
     " (Traceback depth D) plus the length of Parameter 8 (Preamble symbols) must not exceed the number of "
     "symbols of the input "
     "frame.",
     {}, "input 0 has 6 rows, 6 symbols at 1 samples per symbol, parameter 5 is 7, preamble length 1: at least 8"},
    // LDPC decoder and encoder: the parity-check description, named by the
    // parameter that breaks it.
    {"blkparityiter", 11, "3", "velshared:system:popupParamInvalid",
     " (Output length) must be one of its choices: an integer from 1 to 2."},
    {"blkparityiter", 9, "2", "velshared:system:checkboxParamInvalid",
     " (Parity-check output) is a check box: it must be 0 or 1."},
    {"blkparityiter", 5, "[3 2 1 3 3e9 1]", "comm:system:parityCheckInvalid",
     " (DegList) must hold whole numbers from 1 to 2147483647.", {}, "the 5th element of parameter 5 is "},
    {"blkparityiter", 5, "int32([3 2 1 3 2 1])", "comm:system:parityCheckInvalid",
     " (DegList) must have counts that sum to Parameter 1 (N, codeword length) and count x degree products "
     "that sum to Parameter 3 (E, number of edges).",
     {}, "the counts sum to 6 and the products to 11, parameter 1 is 7, parameter 3 is 12"},
    {"blkparityiter", 6, "int32([0 1 0 2 1 2 0 1 2 0 1 3])", "comm:system:parityCheckInvalid",
     " (RowIndicesList) must hold rows below Parameter 2 (M, number of parity checks).", {},
     "the 12th element of parameter 6 is 3, parameter 2 is 3"},
    {"blkparityiter", 2, "7", "comm:system:parityCheckInvalid",
     " (M, number of parity checks) must be less than Parameter 1 (N, codeword length) when Parameter 11 "
     "(Output length) is 1 (the first K = N - M values).",
     {{11, "1"}}, "parameter 2 is 7, parameter 1 is 7, parameter 11 is 1"},
    {"blkparityiter", 10, "1", "comm:system:softDecOutputNotDouble",
     " (Output data type) must be 2 (double) unless Parameter 7 (Decision type) is 1 (hard decisions).",
     {{7, "0"}}, "parameter 10 is 1, parameter 7 is 0"},
    {"blkparitygen", 1, "0", "velshared:system:paramCheckFailed", " (N - K, parity bits): the value must be"},
    {"blkparitygen", 2, "2", "comm:system:parityCheckInvalid", " (Encoding method) must be -1, 0 or 1.", {},
     "parameter 2 is 2"},
    {"blkparitygen", 3, "[0 1 0 2 1 2 0 1 3]", "comm:system:parityCheckInvalid",
     " (A, row indices) must list rows from 0 to N - K - 1 = 2, N - K being Parameter 1 (N - K, parity bits).", {},
     "the 9th element of parameter 3 is 3"},
    {"blkparitygen", 4, "[0 2 4]", "comm:system:parityCheckInvalid",
     " (A, start of each column) must have one element per column, Parameter 0 (K, information bits).", {},
     "parameter 4 has 3 elements, 4 columns"},
    {"blkparitygen", 12, "[0 1 3]", "comm:system:parityCheckInvalid",
     " (Row order) must have a first element below 0 (no reordering) or list N - K = 3 rows from 0 to 2.", {},
     "the 3rd element of parameter 12 is 3"},
    {"blkcheckbits", 1, "33", "velshared:system:paramCheckFailed",
     " (r, checksum bits per segment): the value must be between 0 and 32."},
    // The interleaver's table of positions.
    {"blkperm", 1, "3", "velshared:system:popupParamInvalid",
     " (Mode) must be one of its choices: an integer from 1 to 2."},
    {"blkperm", 0, "[3 1 5 2]", "comm:system:elementsWrongTypeOrDim",
     " (Elements E) must be a real scalar or a real vector of at least two elements, and every element must be a "
     "whole-number position from 1 to the number of elements.",
     {}, "the 3rd element of parameter 0 is 5, 4 elements"},
    {"blkperm", 0, "[1 2.5 3 4]", "comm:system:elementsWrongTypeOrDim", " (Elements E) must be a real scalar", {},
     "parameter 0 is [1 2.5 3 4]"},
    {"blkbitcount", 9, "0.5", "comm:system:maxNumSymWrongValue",
     " (Maximum number of symbols) must be a real positive integer scalar or Inf.",
     {{7, "1"}}},
    {"blkbitcount", 0, "2147483647", "comm:system:errRateDelaysTooLarge", " (Receive delay) plus 1"},
    {"blkcarriershift", 0, "[]", "comm:system:phaseOffEmpty", " (Phase offset) must have at least one value."},
    {"blkcarriershift", 2, "[1 2]", "comm:system:phaseFreqVecLensDiffer",
     " (Frequency offset) must have the same number of elements when both are vectors; a scalar goes with any shape.",
     {{0, "[1 2 3]"}}},
    // CPM modulator and demodulator: each field, and the rules that join
    // the coefficients and the prehistory to sps, L and M.
    {"blkcontphasetx", 1, "3", "velshared:system:popupParamInvalid",
     " (Input type) must be one of its choices: an integer from 1 to 2."},
    {"blkcontphasetx", 0, "3", "comm:system:maryNotIntPowTwoNonZero",
     " (M-ary number M) must be an integer power of two, at least 2."},
    {"blkcontphasetx", 5, "0", "comm:system:btProdNotPosRealScl", " (BT product) must be a real positive scalar.",
     {{4, "4"}}},
    {"blkcontphasetx", 6, "1.5", "comm:system:mainLobDurNotPosRealIntScl",
     " (Main-lobe pulse duration) must be a real positive integer scalar.", {{4, "3"}}},
    {"blkcontphasetx", 7, "1.5", "comm:system:rolloffNotRealSclBinaryVal",
     " (Roll-off factor) must be a real scalar between 0 and 1.", {{4, "3"}}},
    {"blkcontphasetx", 8, "0", "comm:system:pulsLenNotPosRealIntScl",
     " (Pulse length L) must be a real positive integer scalar."},
    {"blkcontphasetx", 9, "Inf", "comm:system:phsOffNotRealScl", " (Phase offset) must be a real finite scalar."},
    {"blkcontphasetx", 10, "0", "comm:system:sampPerSymNotPosRealIntScl",
     " (Samples per symbol sps) must be a real positive integer scalar."},
    {"blkcontphasetx", 12, "[1 2 3; 4 5 6]", "comm:system:pulsWrongNumCols",
     " (Pulse-shaping filter coefficients) must have one column per sample of a symbol: as many columns as "
     "Parameter 10 (Samples per symbol sps)."},
    {"blkcontphasetx", 12, "[1 2]", "comm:system:filtCoefLtSampsSymb",
     " (Pulse-shaping filter coefficients) must have more coefficients than Parameter 10 (Samples per symbol "
     "sps): at least two rows."},
    {"blkcontphasetx", 13, "2", "comm:system:symPrehisLengthValuesErr",
     " (Symbol prehistory) must hold one symbol, or L - 1 symbols, each an integer of the parity of M - 1 and at "
     "most M - 1 in magnitude; L and M are Parameter 8 (Pulse length L) and Parameter 0 (M-ary number M)."},
    {"blkcontphasetx", 13, "[1 1 1 1 1]", "comm:system:symPreHistNotMultNumSymb",
     " (Symbol prehistory), when longer than a frame, must hold whole frames of symbols: a multiple of the 4 "
     "symbols per frame, not 5.",
     {{8, "6"}}},
    {"blkcontphasetx", 14, "[1 2 3]", "comm:system:initCondWrongNum",
     " (Output buffer initial conditions) must have 0, 1 or 16 elements (the output buffer's length), not 3."},
    {"blkcontphasetx", 0, "2147483648", "comm:system:maryTooLarge",
     " (M-ary number M) must not exceed 2^30 (1073741824)."},
    {"blkcontphaserx", 14, "4194304", "comm:system:trellisMemoryTooLarge",
     " (Traceback length D) + 1), is too large.", {},
     "parameter 16 is 4, parameter 0 is 2, parameter 7 is 1, parameter 14 is 4194304: 16777220 entries, at most "
     "4194304"},
    {"blkcontphaserx", 0, "6", "comm:system:maryNotIntPowTwoNonZero",
     " (M-ary number M) must be an integer power of two, at least 2."},
    {"blkcontphaserx", 4, "-1", "comm:system:btProdNotPosRealScl",
     " (BT product) must be a real positive scalar.", {{3, "4"}}},
    {"blkcontphaserx", 5, "0", "comm:system:mainLobDurNotPosRealIntScl",
     " (Main-lobe pulse length) must be a real positive integer scalar.", {{3, "3"}}},
    {"blkcontphaserx", 6, "-0.5", "comm:system:rolloffNotRealSclBinaryVal",
     " (Roll-off) must be a real scalar between 0 and 1.", {{3, "3"}}},
    {"blkcontphaserx", 7, "2.5", "comm:system:pulsLenNotPosRealIntScl",
     " (Pulse length L) must be a real positive integer scalar."},
    {"blkcontphaserx", 8, "NaN", "comm:system:phsOffNotRealScl", " (Phase offset) must be a real finite scalar."},
    {"blkcontphaserx", 9, "-2", "comm:system:sampPerSymNotPosRealIntScl",
     " (Samples per symbol sps) must be a real positive integer scalar."},
    {"blkcontphaserx", 11, "[1 2]", "comm:system:filtCoefLtSampsSymb",
     " (Pulse-shaping filter coefficients) must have more coefficients than Parameter 9 (Samples per symbol "
     "sps): at least two rows."},
    {"blkcontphaserx", 3, "6", "velshared:system:popupParamInvalid",
     " (Pulse shape) must be one of its choices: an integer from 1 to 5."},
    {"blkcontphaserx", 11, "[1 2 3; 4 5 6]", "comm:system:pulsWrongNumCols",
     " (Pulse-shaping filter coefficients) must have one column per sample of a symbol: as many columns as Parameter 9 "
     "(Samples per symbol sps)."},
    {"blkcontphaserx", 12, "[1 1]", "comm:system:symPrehisLengthValuesErr",
     " (Symbol prehistory) must hold one symbol, or L - 1 symbols, each an integer of the parity of M - 1 and at "
     "most M - 1 in magnitude; L and M are Parameter 7 (Pulse length L) and Parameter 0 (M-ary number M)."},
    {"blkcontphaserx", 14, "0", "comm:system:tracebkNotPosRealIntScl",
     " (Traceback length D) must be a real positive integer scalar."},
    {"blkcontphaserx", 16, "0.5", "comm:system:modIndexDenNotPosRealIntScl",
     " (Modulation-index denominator P) must be a real positive integer scalar."},
    {"blkcontphaserx", 16, "2", "comm:system:modIndexNotOnPhaseGrid",
     " (Modulation-index denominator P) must put every modulation index on the phase grid the trellis keeps, the P "
     "multiples of 2 pi / P: h * P / 2 must be a whole number for every h of Parameter 15 (Modulation index h). For "
     "h = p / q in lowest terms P is a multiple of 2q when p is odd, of q when p is even (P = 4 for h = 1/2).",
     {}, "parameter 16 is 2, parameter 15 is 0.5, h * P / 2 is 0.5"},
    {"blkcontphaserx", 16, "4", "comm:system:modIndexNotOnPhaseGrid", "", {{15, "[0.5 0.25]"}},
     "parameter 16 is 4, parameter 15 is [0.5 0.25], the 2nd element of parameter 15 is 0.25, h * P / 2 is 0.5"},
    {"blkcontphaserx", 17, "3", "comm:system:outDataTypeNotDblBoolTypBit",
     " (Output data type) must be double or boolean when Parameter 1 (Output type) is bits."},
    {"blkcontphaserx", 17, "1", "comm:system:outDataTypeBoolWhenInt",
     " (Output data type) must not be boolean when Parameter 1 (Output type) is integers.", {{1, "2"}}},
    // PN and Kasami sequence generators.
    {"blkshiftreg", 1, "3", "velshared:system:popupParamInvalid",
     " (Initial-states source) must be one of its choices: an integer from 1 to 2."},
    {"blkshiftreg", 5, "2", "velshared:system:checkboxParamInvalid",
     " (Variable-size output) is a check box: it must be 0 or 1."},
    {"blkshiftreg", 0, kPolynomialOf16386.c_str(), "comm:system:shiftRegTooLongForShift",
     " (Generator polynomial) gives a register too long for a shift in Parameter 4 (Output mask, or shift): a "
     "shift converts into "
     "an output mask only for a register of at most 16384 cells (a polynomial of at most 16385 coefficients); give "
     "an output mask vector instead.",
     {{2, "1"}, {4, "3"}}},
    {"blkshiftreg", 4, "-1", "comm:system:shiftNotNonNegInteger",
     " (Output mask, or shift) must be a non-negative integer."},
    {"blkshiftreg", 7, "[10 2]", "comm:system:maxOutSize2ndNot1",
     " (Maximum output size) must have 1 as its second element.", {{5, "1"}}},
    {"blkshiftreg", 8, "0", "comm:system:sampTimeNotRealFinPosScl",
     " (Sample time) must be a real, finite, positive scalar or -1."},
    {"blkshiftreg", 2, "[0 1]", "comm:system:initStatesGenPolyMismatch",
     " (Initial states) must be a scalar or have one element per register cell of the generator polynomial."},
    {"blkshiftreg", 7, "[10 1 1]", "comm:system:maxOutSizeNot2ElRowVector",
     " (Maximum output size) must be a two-element row vector of positive integers.", {{5, "1"}}},
    {"blkcodesetgen", 6, "[8 2]", "comm:system:maxOutSize2ndNot1",
     " (Maximum output size) must have 1 as its second element.", {{4, "1"}}},
    {"blkcodesetgen", 7, "-2", "comm:system:sampTimeNotRealFinPosScl",
     " (Sample time) must be a real, finite, positive scalar or -1."},
    {"blkcodesetgen", 5, "3", "velshared:system:popupParamInvalid",
     " (Output size from) must be one of its choices: an integer from 1 to 2."},
    {"blkcodesetgen", 10, "2", "velshared:system:checkboxParamInvalid", " (Reset input) is a check box: it must be 0 or 1."},
    {"blkcodesetgen", 6, "[10 1 1]", "comm:system:maxOutSizeNot2ElRowVector",
     " (Maximum output size) must be a two-element row vector of positive integers.", {{4, "1"}}},
    // BCH and Reed-Solomon: check boxes and the puncture vector.
    {"blkcyclicgen", 6, "2", "velshared:system:checkboxParamInvalid", " (Punctured) is a check box: it must be 0 or 1."},
    {"blkcyclicgen", 7, "[1 1 1]", "comm:system:puncVecWrongLen",
     " (Puncture vector) must have one element per parity symbol: an element count of N - K = 4, not 3.", {{6, "1"}}},
    {"blkcyclicdec", 9, "2", "velshared:system:checkboxParamInvalid",
     " (Erasure input) is a check box: it must be 0 or 1."},
    {"blkcyclicdec", 8, "[1 1 1]", "comm:system:puncVecWrongLen",
     " (Puncture vector) must have one element per parity symbol: an element count of N - K = 4, not 3.", {{7, "1"}}},
    {"blkcyclicdec", 8, "[0 0 0 1]", "comm:system:puncVecTooManyPunctures",
     " (Puncture vector) must not puncture more than 2t = 2 parity symbols, not 3.", {{3, "1"}, {7, "1"}}},
    {"blkcyclicdec", 5, "153391690", "comm:system:expProductTooLarge",
     " (b, power of alpha of the first root) and Parameter 6 (S, shortened length) give a code too long for its field "
     "and roots: "
     "(b + 2t - 1)(N + S - 1), here 2147483702, and (2^m - 2)(b + 2t), here 2147483716, must both be less than "
     "2^31."},
    // Timing recovery.
    {"blkclockrec", 2, "4", "velshared:system:popupParamInvalid",
     " (Reset mode) must be one of its choices: an integer from 1 to 3."},
    {"blkclockrec", 0, "1", "velshared:system:paramCheckFailed", " (N, samples per symbol): the value must be"},
    {"blkclockrec", 1, "0", "velshared:system:paramCheckFailed", " (g, error update gain): the value must be"},
    {"blkclockrec", 3, "0", "velshared:system:paramCheckFailed", " (Detector): the value must be"},
    {"blkminshiftclock", 3, "3", "velshared:system:popupParamInvalid",
     " (Error sign) must be one of its choices: an integer from 1 to 2."},
    {"blkminshiftclock", 2, "0", "velshared:system:popupParamInvalid",
     " (Reset mode) must be one of its choices: an integer from 1 to 3."},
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
     " (Section matrix) must have five rows (b0, b1, b2, a1, a2) and one column per section.", {{1, "3"}, {2, "5"}}},
    {"blkdiffeq", 9, "[1 1 1]", "dsp:system:scaleValNotScalarOrWrongLen",
     " (Scale values) must have one element more than Parameter 8 (Section matrix) has columns (sections).",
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
    {"blkdiffeq", 5, "2", "dsp:system:scalarCoeffNotAllowFixptIIRDirI",
     " (Numerator coefficients) must hold at least two coefficients: a fixed-point IIR filter in direct form I (2) "
     "takes no scalar numerator or denominator.",
     {{1, "0"}, {2, "2"}, {6, "[1 0.5]"}}},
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
     " (Selected positions) must not exceed the input width, 4: every selected position lies in the frame.",
     {{2, "2"}}},
    {"blkvecerror", 1, "4", "velshared:system:popupParamInvalid",
     " (EVM normalisation) must be one of its choices: an integer from 1 to 3."},
    {"blkvecerror", 4, "2", "velshared:system:checkboxParamInvalid",
     " (Worst-case output) is a check box: it must be 0 or 1."},
    {"blkcarriershift", 1, "2", "velshared:system:checkboxParamInvalid",
     " (Frequency offset from a port) is a check box: it must be 0 or 1."},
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
     " (Delays D) is too large. A frame or buffer size"},
    {"blkmultiperm", 1, "[1 2i 3]", "dspshared:system:initCondCmplxInputReal",
     " (Initial conditions) must be real when the output is real."},
    // Complex values where the page asks for real ones, which readers of
    // real parts alone would take.
    {"blkparitygen", 5, "[2+1i 2 2 3]", "velshared:system:paramCheckFailed", "", {},
     "parameter 5 is [2+1i 2+0i 2+0i 3+0i]"},
    {"blkparitygen", 2, "1+1i", "velshared:system:paramCheckFailed", "", {}, "parameter 2 is 1+1i"},
    {"blksoftdecoder", 8, "1+1i", "velshared:system:paramCheckFailed", "", {{6, "2"}, {7, "[3 2 1]"}},
     "parameter 8 is 1+1i"},
    {"blksoftdecoder", 9, "2+1i", "velshared:system:paramCheckFailed", "", {{6, "2"}, {7, "[3 2 1]"}},
     "parameter 9 is 2+1i"},
    {"blkconstelrx", 10, "1+1i", "comm:system:sigConstModeWrong", "", {}, "parameter 10 is 1+1i"},
    {"blkconstelrx", 8, "8", "velshared:system:popupParamInvalid",
     " (Rounding mode) must be one of its choices: an integer from 1 to 7.", {}, "parameter 8 is 8"},
    // Names as the pages give them, one row for each name a message gave
    // otherwise before: symbols first where the page names a symbol.
    {"blkconvdecoder", 0, "0", "velshared:system:paramCheckFailed",
     " (k, uncoded bits per trellis step): the value must be"},
    {"blkconvdecoder", 1, "0", "velshared:system:paramCheckFailed",
     " (n, coded bits per trellis step): the value must be"},
    {"blkconvdecoder", 15, "0", "velshared:system:paramCheckFailed",
     " (State-metric word length of the fixed-point decoder): the value must be", {{5, "3"}}},
    {"blksoftdecoder", 0, "0", "velshared:system:paramCheckFailed",
     " (k, uncoded bits per trellis step): the value must be"},
    {"blksoftdecoder", 1, "0", "velshared:system:paramCheckFailed",
     " (n, coded bits per trellis step): the value must be"},
    {"blksoftdecoder", 3, "[0 2; 0 2; 1 3; 1 4]", "comm:system:trellisNotConsistentWithParams",
     " (Trellis outputs): every entry must be less than 2^(Parameter 1 (n, coded bits per trellis step)) = 4;"},
    {"blktrellisdecoder", 0, "0", "velshared:system:paramCheckFailed",
     " (k, uncoded bits per trellis step): the value must be"},
    {"blktrellisdecoder", 1, "0", "velshared:system:paramCheckFailed",
     " (n, coded bits per trellis step): the value must be"},
    {"blktrellisdecoder", 5, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Constellation, real parts): the value must be"},
    {"blktrellisdecoder", 6, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Constellation, imaginary parts): the value must be"},
    {"blktrelliseq", 1, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Channel coefficients, real parts): the value must be"},
    {"blktrelliseq", 3, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Constellation, real parts): the value must be free of NaN values."},
    {"blktrelliseq", 4, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Constellation, imaginary parts): the value must be"},
    {"blktrelliseq", 11, "0", "velshared:system:paramCheckFailed", " (Samples per symbol sps): the value must be"},
    {"blkcyclicdec", 0, "16", "comm:system:cdWrdLenPlusShortGTFieldSize",
     " (N, codeword length) plus Parameter 6 (S, shortened length) is too large: N + S, 16, must not exceed "
     "2^m - 1 = 15.",
     {}, "parameter 0 is 16, parameter 6 is 0, parameter 2 is 4"},
    {"blkcyclicdec", 1, "0", "velshared:system:paramCheckFailed", " (K, message length): the value must be"},
    {"blkcyclicgen", 0, "1", "velshared:system:paramCheckFailed", " (N, codeword length): the value must be"},
    {"blkcyclicgen", 2, "1.5", "velshared:system:paramCheckFailed",
     " (m, degree of the field GF(2^m)): the value must be"},
    {"blkcheckbits", 0, "1.5", "velshared:system:paramCheckFailed", " (Generator polynomial P): the value must be"},
    {"blkcheckbits", 2, "1.5", "velshared:system:paramCheckFailed", " (Initial state): the value must be"},
    {"blkcheckbits", 3, "0", "velshared:system:paramCheckFailed",
     " (C, checksums per frame): the value must be greater than 0."},
    {"blkparityiter", 0, "-1", "velshared:system:paramCheckFailed",
     " (Maximum number of iterations): the value must be"},
    {"blkparityiter", 1, "-1", "velshared:system:paramCheckFailed", " (N, codeword length): the value must be"},
    {"blkparityiter", 3, "-1", "velshared:system:paramCheckFailed", " (E, number of edges): the value must be"},
    {"blkparityiter", 4, "-1", "velshared:system:paramCheckFailed",
     " (G, number of (count, degree) pairs): the value must be"},
    {"blkparityiter", 5, "int32([3 2 1 3 3])", "comm:system:parityCheckInvalid",
     " (DegList) must hold 2 x Parameter 4 (G, number of (count, degree) pairs) elements, one (count, degree) pair "
     "per group."},
    {"blkparityiter", 6, "[0.5 1]", "velshared:system:paramCheckFailed", " (RowIndicesList): the value must be"},
    {"blkparityiter", 7, "-1", "velshared:system:paramCheckFailed", " (Decision type): the value must be"},
    {"blkparityiter", 8, "2", "velshared:system:paramCheckFailed", " (Early stop): the value must be between 0 and 1."},
    {"blkparitygen", 0, "0", "velshared:system:paramCheckFailed", " (K, information bits): the value must be"},
    {"blkparitygen", 7, "'ab'", "velshared:system:paramCheckFailed",
     " (B, column starts): the value must be a full numeric array.", {}, "parameter 7 is not numeric"},
    // The host's own refusal names the dialog parameter as the block does,
    // the run-time parameter by its name, and shows the value.
    {"blkcarriershift", 2, "sparse(1)", "host:system:rtpSourceNotNumeric",
     " (Frequency offset) must be a full numeric or logical array: the block makes run-time parameter 'Freq' of it.",
     {}, "parameter 2 is sparse"},
    {"blkshiftreg", 4, "sparse([0 0 1])", "host:system:rtpSourceNotNumeric",
     " (Output mask, or shift) must be a full numeric or logical array", {}, "parameter 4 is sparse"},
    {"blkcontphasetx", 9, "sparse(1)", "host:system:rtpSourceNotNumeric",
     " (Phase offset) must be a full numeric or logical array", {}, "parameter 9 is sparse"},
    {"blkvecerror", 6, "sparse(50)", "host:system:rtpSourceNotNumeric",
     " (Percentile, in percent) must be a full numeric or logical array", {{5, "1"}}, "parameter 6 is sparse"},
    {"blkgaussnoise", 4, "0", "velshared:system:paramCheckFailed", " (Bits per symbol): the value must be"},
    {"blkgaussnoise", 4, "[1 2]", "comm:system:bitsPerSymWrongDim",
     " (Bits per symbol) must be a scalar or have one element per channel, and keep its element count when tuned: "
     "an element count of 1 expected, not 2.",
     {}, "parameter 4 is [1 2]", nullptr, "[4, 1]"},
    {"blkbitcount", 5, "[]", "velshared:system:paramCheckFailed",
     " (Workspace variable name): the value must be a workspace variable name", {{4, "1"}}},
    {"blkbitcount", 5, "NaN", "velshared:system:paramCheckFailed",
     " (Workspace variable name): the value must be a workspace variable name", {{4, "1"}}, "parameter 5 is NaN"},
    {"blkboxcarsum", 3, "6", "velshared:system:popupParamInvalid",
     " (Accumulator mode) must be one of its choices: an integer from -2 to 5."},
    {"blkboxcarsum", 6, "6", "velshared:system:popupParamInvalid",
     " (Output mode) must be one of its choices: an integer from -2 to 5."},
    {"blktrellisdecoder", 4, "0", "comm:system:trellisTableWrongShape",
     " (Trellis next states): the table must have one row per trellis state"},
    {"blkbitcount", 6, "2", "velshared:system:checkboxParamInvalid",
     " (Reset input) is a check box: it must be 0 or 1."},
    {"blkbitcount", 7, "2", "velshared:system:checkboxParamInvalid",
     " (Stop the run at a target) is a check box: it must be 0 or 1."},
    {"blkminshiftclock", 0, "1", "velshared:system:paramCheckFailed",
     " (N, samples per symbol): the value must be greater than 1."},
    {"blkminshiftclock", 1, "0", "velshared:system:paramCheckFailed",
     " (g, error update gain): the value must be greater than 0."},
    {"blkcodesetgen", 8, "2", "velshared:system:checkboxParamInvalid",
     " (Frame-based output) is a check box: it must be 0 or 1."},
    {"blkshiftreg", 9, "2", "velshared:system:checkboxParamInvalid",
     " (Frame-based output) is a check box: it must be 0 or 1."},
    {"blkshiftreg", 13, "4", "velshared:system:popupParamInvalid",
     " (Output data type, bits) must be one of its choices: an integer from 1 to 3."},
    {"blkconstelrx", 0, "[1 NaN]", "velshared:system:paramCheckFailed",
     " (Constellation, real parts): the value must be"},
    {"blkconstelrx", 4, "3", "velshared:system:popupParamInvalid",
     " (Noise variance source) must be one of its choices: an integer from 1 to 2.", {{2, "1"}, {3, "2"}}},
    {"blkphaserx", 7, "3", "velshared:system:popupParamInvalid",
     " (Noise variance source) must be one of its choices: an integer from 1 to 2.", {{1, "1"}, {6, "2"}}},
    {"blkphaserx", 9, "3", "velshared:system:popupParamInvalid",
     " (Sine/cosine word length mode) must be one of its choices: an integer from 1 to 2."},
    {"blkphaserx", 5, "3", "comm:system:fltOutNonFltInNotSupport", " (Output data type).", {},
     "input 0 is int8, output 0 is double, parameter 5 is 3", kInt8},
    {"blkcontphaserx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 2."},
    {"blkcontphasetx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 2."},
    {"blkdiffrx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 2."},
    {"blklevelrx", 2, "3", "velshared:system:popupParamInvalid",
     " (Symbol mapping) must be one of its choices: an integer from 1 to 2."},
    {"blklevelrx", 4, "0", "velshared:system:paramCheckFailed", " (Minimum distance d): the value must be", {{3, "1"}}},
    {"blklevelrx", 6, "0", "velshared:system:paramCheckFailed", " (Peak power Pk): the value must be", {{3, "3"}}},
    {"blklevelrx", 8, "11", "velshared:system:popupParamInvalid",
     " (Output data type, integer output) must be one of its choices: an integer from 1 to 10.", {{1, "2"}}},
    {"blklevelrx", 9, "3", "velshared:system:popupParamInvalid",
     " (Denormalisation-factor word-length mode) must be one of its choices: an integer from 1 to 2."},
    {"blklevelrx", 10, "1", "velshared:system:paramCheckFailed",
     " (Denormalisation-factor word length): the value must be", {{8, "2"}, {9, "2"}}, "", kSfix16En12},
    {"blklevelrx", 11, "3", "velshared:system:popupParamInvalid",
     " (Product output mode) must be one of its choices: an integer from 1 to 2."},
    {"blklevelrx", 13, "8", "velshared:system:popupParamInvalid",
     " (Product rounding mode) must be one of its choices: an integer from 1 to 7."},
    {"blklevelrx", 14, "3", "velshared:system:popupParamInvalid",
     " (Product overflow mode) must be one of its choices: an integer from 1 to 2."},
    {"blkoffsetqrx", 4, "11", "velshared:system:popupParamInvalid",
     " (Output data type, integer output) must be one of its choices: an integer from 1 to 10.", {{0, "2"}}},
    {"blkoffsetqrx", 5, "8", "velshared:system:popupParamInvalid",
     " (Rounding mode) must be one of its choices: an integer from 1 to 7."},
    {"blkoffsetqrx", 6, "3", "velshared:system:popupParamInvalid",
     " (Overflow mode) must be one of its choices: an integer from 1 to 2."},
    {"blkoffsetqrx", 7, "3", "velshared:system:popupParamInvalid",
     " (Sine/cosine word length mode) must be one of its choices: an integer from 1 to 2."},
    {"blkoffsetqrx", 12, "3", "velshared:system:popupParamInvalid",
     " (Mapping-input mode) must be one of its choices: an integer from 1 to 2."},
    {"blkvecerror", 6, "101", "velshared:system:paramCheckFailed", " (Percentile, in percent): the value must be",
     {{5, "1"}}},
    // Values read otherwise than the page says before: a count other than 1
    // or one per cell, fractions and NaN in integer arrays, complex modes,
    // text where a number is read, Inf where values must be finite.
    {"blkcodesetgen", 1, "[0 0 0 0 1]", "comm:system:initStatesGenPolyMismatch",
     " (Initial states) must be a scalar or have one element per register cell of the generator polynomial.", {},
     "parameter 1 has 5 elements, parameter 0 has 7 elements (a register of 6 cells)"},
    {"blkshiftreg", 2, "[0 1]", "comm:system:initStatesGenPolyMismatch", " (Initial states) must be a scalar", {},
     "parameter 2 has 2 elements, parameter 0 has"},
    {"blkparitygen", 5, "[NaN 2 2 3]", "velshared:system:paramCheckFailed",
     " (A, ones in each column): the value must be free of NaN values.", {}, "parameter 5 is [NaN 2 2 3]"},
    {"blkparitygen", 4, "[1.5 2 4 6]", "velshared:system:paramCheckFailed",
     " (A, start of each column): the value must be finite and integer-valued.", {}, "parameter 4 is [1.5 2 4 6]"},
    {"blkparitygen", 3, "1.7", "velshared:system:paramCheckFailed",
     " (A, row indices): the value must be finite and integer-valued.", {}, "parameter 3 is 1.7"},
    {"blkparitygen", 12, "Inf", "velshared:system:paramCheckFailed",
     " (Row order): the value must be finite and integer-valued.", {}, "parameter 12 is Inf"},
    {"blkconstelrx", 12, "2+1i", "velshared:system:paramCheckFailed", " (Accumulator 1 mode): the value must be real.",
     {{2, "1"}, {3, "3"}}, "parameter 12 is 2+1i"},
    {"blkconstelrx", 33, "2+1i", "velshared:system:paramCheckFailed", " (Output mode): the value must be real.",
     {{2, "1"}, {3, "2"}}, "parameter 33 is 2+1i"},
    {"blkconstelrx", 9, "'abc'", "velshared:system:paramCheckFailed",
     " (Overflow mode): the value must be numeric or logical.", {}, "parameter 9 is not numeric"},
    {"blkconstelrx", 9, "NaN", "velshared:system:paramCheckFailed", " (Overflow mode): the value must be", {},
     "parameter 9 is NaN"},
    {"blksoftdecoder", 5, "2+1i", "velshared:system:paramCheckFailed", " (Termination): the value must be real.", {},
     "parameter 5 is 2+1i"},
    {"blktrelliseq", 1, "[1 Inf]", "velshared:system:paramCheckFailed",
     " (Channel coefficients, real parts): the value must be finite."},
    {"blktrelliseq", 2, "[0 -Inf]", "velshared:system:paramCheckFailed",
     " (Channel coefficients, imaginary parts): the value must be finite."},
    {"blktrelliseq", 4, "[0 Inf]", "velshared:system:paramCheckFailed",
     " (Constellation, imaginary parts): the value must be finite."},
    {"blktrellisdecoder", 5, "[Inf 1 -1 -1]", "velshared:system:paramCheckFailed",
     " (Constellation, real parts): the value must be finite."},
    {"blktrellisdecoder", 6, "[-Inf -1 1 -1]", "velshared:system:paramCheckFailed",
     " (Constellation, imaginary parts): the value must be finite."},
    {"blkcontphasetx", 12, "[1 Inf; 2 3]", "velshared:system:paramCheckFailed",
     " (Pulse-shaping filter coefficients): the value must be finite."},
    {"blkcontphaserx", 11, "[1 Inf; 2 3]", "velshared:system:paramCheckFailed",
     " (Pulse-shaping filter coefficients): the value must be finite."},
    // The filter's data-type modes: one message naming the codes the page lists.
    {"blkdiffeq", 34, "3", "velshared:system:paramCheckFailed", " (Coefficient mode): the value must be 0, 1 or 2.", {},
     "parameter 34 is 3"},
    {"blkdiffeq", 37, "1", "velshared:system:paramCheckFailed", " (Product output mode): the value must be 0 or 2."},
    {"blkdiffeq", 40, "4", "velshared:system:paramCheckFailed", " (Accumulator mode): the value must be 0, 2 or 3."},
    {"blkdiffeq", 46, "-1", "velshared:system:paramCheckFailed", " (Output mode): the value must be 0, 2 or 4."},
    {"blkdiffeq", 43, "1.5", "velshared:system:paramCheckFailed", " (State mode): the value must be 0, 2 or 4.",
     {{2, "1"}}},
};

// The page's first model, with the block's parameters changed (and, when
// sourceType or sourceDims is given, every source of that type or shape).
std::string refusedModel(const shapes::PageModel& page, const std::map<std::size_t, std::string>& values,
                         const char* sourceType, const char* sourceDims = nullptr) {
    // A copy, because page usually refers to the cached model that firstPageModel hands to each
    // test of the same block. Editing it in place would carry one row's bad value into the rows
    // that follow.
    shapes::Json model = page.model;
    // One pass makes both kinds of change: blocks with a source get the new type and shape, and
    // the block under test gets its parameters. The loop variable has to be a non-const reference,
    // since the edits must land in model and not in a copy of the block.
    for (shapes::Json& b : model["blocks"]) {
        // Stands before the name comparison below, because a source is normally a block other than
        // the one under test and would be skipped after the continue. Changing the sources
        // together keeps them of one type among themselves, so a model with several inputs does
        // not end up with one retyped and the others left as they were.
        if (sourceType != nullptr && b.contains("source")) b["source"]["dataType"] = shapes::Json::parse(sourceType);
        // Replaces the whole shape: "[4, 1]" becomes an array of two numbers in place of the old
        // dims. Type and shape are handled apart, so a row may give either one and leave the other
        // null.
        if (sourceDims != nullptr && b.contains("source")) b["source"]["dims"] = shapes::Json::parse(sourceDims);
        // Compares with the name the block carries inside this model, which the page model
        // supplies; the row's block is the name of a page and is not used here.
        if (b["name"] != page.block) continue;
        // Overwrites the listed parameters and leaves the rest as the page gives them, so that a
        // refusal can be put down to the row's own values. k is the place counted from 0 and v
        // stays a string: with {4, "[13 12 8]"} the fifth parameter becomes the text [13 12 8],
        // which is left to the model parser to read.
        for (const auto& [k, v] : values) b["parameters"][k] = v;
    }
    // Handed back as text, so the model takes the way through sim::parseModel that a model file
    // takes, and so the port tests can parse it again and make further edits. The 1 sets the
    // indent per level and does not alter the content.
    return model.dump(1);
}

// Reads the first model of a block's page on the first request and keeps it for later ones; with
// many rows per block this saves reading the same page again for each test. The result is a
// reference into the cache and is meant to be read only: refusedModel copies it before changing
// anything.
const shapes::PageModel& firstPageModel(const std::string& block) {
    // A static local lives until the program ends, and a std::map does not move its elements when
    // others are added, so a reference returned for one block stays valid while the pages of other
    // blocks are loaded.
    static std::map<std::string, shapes::PageModel> pages;
    auto found = pages.find(block);
    // The model is read before emplace stores anything, so if reading throws, the exception goes
    // to the caller, no half-made entry is left behind, and the next request for that block tries
    // again. The .first of emplace's result is the iterator to the new entry, which lets both
    // paths share the return below.
    if (found == pages.end()) found = pages.emplace(block, shapes::firstModelOfPage(DOCS_DIR, block)).first;
    return found->second;
}

// Adds nothing to the googletest base but the type of the row, which GetParam() returns in the
// test. The class name is also the suite name in test filters, and it ties the TEST_P below to the
// instantiation at the end.
class RefusedParameters : public ::testing::TestWithParam<RefusedParam> {};

// Builds the row's model, runs it and compares the three parts of the refusal with the row, then
// compares the parameter names in the text with the page. The checks are EXPECTs, so a row that
// fails one still reports the others. Only sim::BlockError is caught: any other exception leaves
// the test body and googletest reports it as a failure, so a model that cannot be read does not
// pass for a refusal.
TEST_P(RefusedParameters, TheMessageNamesTheParameterByItsNumber) {
    const RefusedParam& row = GetParam();
    // Copied from the row because the row is const and the bad value still has to be added. An
    // empty also gives an empty map, and then the bad value is the only parameter changed.
    std::map<std::size_t, std::string> values = row.also;
    // Written after the companion values, so should a row list the same number in also, the value
    // under test is the one that stays.
    values[row.index] = row.value;
    // Declared outside the try block because the checks after it need them. They stay empty when
    // nothing is refused, and the comparison with the row's identifier then fails: a model that
    // runs through without an error counts as a failed test.
    std::string id, text, shown;
    try {
        // Parsing lies within the try as well as running, because a block may refuse a parameter
        // at either stage and the row does not say which. The file name is made from the block's
        // page name, and no file is written here: the text itself is the first argument. DOCS_DIR
        // has to be a string literal, since it is joined with "/blocks" by the compiler.
        sim::LoadedModel loaded = sim::parseModel(refusedModel(firstPageModel(row.block), values, row.sourceType,
                                                               row.sourceDims),
                                                  std::string(row.block) + "_refused.json", DOCS_DIR "/blocks");
        // Reached when parsing raised nothing. A refusal thrown from here ends in the same handler
        // as one from parsing, so checks made before the run and checks made during it are
        // compared in the same way.
        loaded.model->run(1);
    } catch (const sim::BlockError& e) {
        // The parts are copied into the outer strings since the exception object is gone once the
        // handler ends. The identifier may begin with "host:system:" too: the rows with sparse
        // values expect rtpSourceNotNumeric, which the host raises on the block's behalf.
        id = e.id();
        text = e.text();
        // The detail holds the values beside the text, such as "parameter 8 is 4". It is kept
        // apart from the text because the row checks the two with different members, shows and
        // says.
        shown = e.detail();
    }
    // Printing the text tells what was refused when the identifier is another one. An empty
    // identifier with an empty text means that the model ran without a refusal.
    EXPECT_EQ(id, row.id) << text;
    // No separator is added, since says brings its own space. Index 0 with " (k, uncoded bits per
    // trellis step): the value must be" gives "Parameter 0 (k, uncoded bits per trellis step): the
    // value must be"; with an empty says, "Parameter 5" alone is looked for.
    const std::string named = "Parameter " + std::to_string(row.index) + row.says;
    // A search and not an equality test, because the parameter need not open the message. In the
    // blkcontphaserx row on parameter 14, the expected part goes on with " (Traceback length D) +
    // 1), is too large.", which closes a parenthesis that the message opened earlier, so other
    // text comes before the number.
    EXPECT_NE(text.find(named), std::string::npos) << text << "\n  expected: " << named;
    // An empty shows is found at position 0 of any string, even an empty one, so rows that leave
    // it out pass here without a special case.
    EXPECT_NE(shown.find(row.shows), std::string::npos) << shown << "\n  expected: " << row.shows;
    // Goes beyond the row's own parameter. A message on the trellis next states also mentions
    // "Parameter 2 (S, number of trellis states)", and that name is compared with row 2 of the
    // page's table, where "S" followed by a comma is accepted. Without a refusal the text is empty
    // and nothing is compared here; the identifier check has then failed already.
    expectPageNames(row.block, text);
}

// A refused port data type names the port and its type in the values
// beside the message: the page's first model with one source (or sink)
// given another data type.
struct RefusedPortType {
    // Names the page, as in RefusedParam, and here too forms the file name given to the parser.
    // The block's name inside the model comes from the page model instead, and that is the name
    // the added connection needs.
    const char* block;
    // Compared with the names of the model's blocks, such as "rx" or "src". If no block has the
    // name, nothing is retyped and the row can no longer bring about its refusal, so renaming a
    // source on a page means changing the row as well.
    const char* endpoint;  // the source or sink of the page's model that is retyped
    // Takes two forms, told apart by the first character: a text that starts with '{' is parsed as
    // the JSON of a fixed-point type, anything else is used as the bare name of a type. A built-in
    // type is therefore written int8 without inner quotes, unlike sourceType in RefusedParam,
    // which is parsed in each case.
    const char* dataType;
    // Compared as a whole. The same wrong type can lead to different refusals in different blocks:
    // several rows expect inDataTypeNotFloat for an integer input, while blkspacetimerx and
    // blkdiffeq answer with inputOutputTypesDiffer.
    const char* id;
    // Has no default, so each row states what the values must show, usually the port with its type
    // as in "input 0 is int8". A fixed-point type appears there under its short name: signed, 65
    // bits, fraction length 10 reads sfix65_En10.
    const char* values;  // a part of the values shown beside the text
    // Needed when one retyped port would be stopped earlier by a mismatch with its neighbour. In
    // the blksoftdecoder row both "lu" and "lc" become int8, so the two agree and the block's own
    // check gets to answer. The default "" matches no block that has a name.
    const char* alsoEndpoint = "";  // a second endpoint given the same type, where ports share one type
    // Passed on to refusedModel before any endpoint is retyped. The blkdiffeq row sets parameter 0
    // to 2, the choice that another row's message calls "input ports", so that the coefficients
    // come in through the input that the row adds.
    std::map<std::size_t, std::string> also = {};  // parameters the case changes
    // A whole block in JSON, with a name and a source, because the test appends it to the model's
    // blocks and connects it by that name. The name must not be taken already in the page's model.
    // The source in the blkdiffeq row gives no data type, and the values expected there show its
    // port as double beside the int16 signal.
    const char* input1 = nullptr;  // a source (JSON) added at the block's input 1, when the case needs one
    // Searched for anywhere in the message and not tied to a "Parameter N", since these refusals
    // are about ports. The blkvecerror row uses it to check the sentence that names input 1, its
    // type sfix65_En10 and the types the inputs take.
    const char* says = "";  // a part of the message's text; "" when not checked
};

// Rows follow the member order of the struct, so one that needs says also fills the members before
// it: the blkvecerror row gives "rx", {} and nullptr ahead of its text. That row uses 65 bits
// because 64 is the widest word its message allows, so it lies one bit past the limit. No two rows
// may agree in block, endpoint and data type, as portRowName builds the test's name from these
// three.
const RefusedPortType kRefusedPortTypes[] = {
    {"blktrellisdecoder", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blktrelliseq", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkcontphaserx", "rx", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkdiffrx", "channel", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkclockrec", "src", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
    {"blkminshiftclock", "src", "int16", "dspshared:system:inDataTypeNotFloat", "input 0 is int16"},
    {"blkspacetimerx", "received", "int16", "dspshared:system:inputOutputTypesDiffer", "int16"},
    // Both inputs retyped: with one alone, the other's double reaches the
    // shared type first and the host refuses the mismatch itself.
    {"blksoftdecoder", "lu", "int8", "dspshared:system:inDataTypeNotFloat", "input 0 is int8", "lc"},
    // Coefficients from ports: a double numerator beside an integer signal passes the host's propagation (each
    // port takes its own type) and reaches the block's own check.
    {"blkdiffeq", "src", "int16", "dspshared:system:inputOutputTypesDiffer", "input 0 is int16, input 1 is double", "",
     {{0, "2"}},
     R"({"name": "num", "source": {"values": "[0.5 0.25 -0.25]", "frameSize": 3, "dims": [1, 3]}})"},
    // A word wider than the 64 bits a stored integer is read in: the text
    // names the port, its type and what the inputs take.
    {"blkvecerror", "ref", R"({"signed": true, "wordLength": 65, "fractionLength": 10})",
     "dspshared:system:dataTypeUnsupported", "input 0 is sfix65_En10, input 1 is sfix65_En10", "rx", {}, nullptr,
     "The data type of input 1 (sfix65_En10) is not supported: input 0 and input 1 take double, single, int8, int16, "
     "int32 or signed fixed point of up to 64 bits."},
};

// Carries the row type for the port tests. A class of its own is needed because a parameterised
// suite has one parameter type, and RefusedPortType differs from RefusedParam.
class RefusedPortTypes : public ::testing::TestWithParam<RefusedPortType> {};

// Edits the page's model in a fixed order: first the row's parameters, then the types of the
// endpoints, then the extra source with its connection. It then runs the model and compares the
// identifier, the values and the text with the row. As in the parameter test, only a
// sim::BlockError counts as a refusal, and a run without one fails on the empty identifier.
TEST_P(RefusedPortTypes, TheValuesNameThePortAndItsType) {
    const RefusedPortType& row = GetParam();
    // Refers into the cache of firstPageModel and is used twice: as the base of the edited model,
    // and for page.block when a connection is added. It must not be changed through any route,
    // since later rows of the same block read the same object.
    const shapes::PageModel& page = firstPageModel(row.block);
    // refusedModel returns text, so it is parsed again for the edits that follow. The nullptr
    // keeps it from retyping the sources: here only the named endpoints are to change, not each
    // source of the model.
    shapes::Json model = shapes::Json::parse(refusedModel(page, row.also, nullptr));
    for (shapes::Json& b : model["blocks"]) {
        // Leaves out the blocks that neither name matches. Both names are tested in one pass, so
        // two endpoints get the same type, and a row with a single endpoint needs no branch of its
        // own.
        if (b["name"] != row.endpoint && b["name"] != row.alsoEndpoint) continue;
        // The type is stored under the key that fits the endpoint; a block without a source is
        // taken to be a sink. Both results of the conditional have to be Json objects, which is
        // why the bare name is wrapped: "int8" becomes a JSON string, while the blkvecerror text
        // becomes an object with signed, wordLength and fractionLength.
        b[b.contains("source") ? "source" : "sink"]["dataType"] =
            row.dataType[0] == '{' ? shapes::Json::parse(row.dataType) : shapes::Json(row.dataType);
    }
    // Comes after the retyping loop, so the added source keeps the type its own JSON gives it
    // whatever the endpoints are called. That difference is the point of the blkdiffeq row: an
    // integer signal at input 0 beside a double numerator at input 1.
    if (row.input1 != nullptr) {
        // Kept in a variable because it is used twice, once as the new block and once for its name
        // in the connection.
        const shapes::Json source = shapes::Json::parse(row.input1);
        model["blocks"].push_back(source);
        // Adds one object with the keys "from" and "to". A connection end is written as a name
        // with an optional ":port" counted from 0, so ":1" is the block's second input. The name
        // before it has to be the block's name in the model, page.block, and not the page's name
        // in row.block.
        model["connections"].push_back({{"from", source["name"]}, {"to", page.block + ":1"}});
    }
    // Start out empty and stay so when the model runs through, which the identifier check below
    // turns into a failure.
    std::string id, values, text;
    try {
        // The edited model is turned into text once more, since parseModel takes text. The ending
        // "_retyped.json" differs from the "_refused.json" of the parameter test, so an error that
        // quotes the file name shows which kind of row it came from.
        sim::LoadedModel loaded = sim::parseModel(model.dump(1), std::string(row.block) + "_retyped.json",
                                                  DOCS_DIR "/blocks");
        // Inside the try like the parsing, so it makes no difference to a row at which of the two
        // stages the block looks at its port types.
        loaded.model->run(1);
    } catch (const sim::BlockError& e) {
        id = e.id();
        // For a port refusal the values are the main thing checked: they are where the port's
        // number and its type are expected, while the text is compared only in rows that give
        // says.
        values = e.detail();
        text = e.text();
    }
    // Prints the values and not the text, because they show the types that the ports really had
    // when another check answered first.
    EXPECT_EQ(id, row.id) << values;
    // A part is enough, so a row can name one port although the message lists more. The
    // blkspacetimerx row asks for "int16" alone and leaves the port open.
    EXPECT_NE(values.find(row.values), std::string::npos) << values << "\n  expected: " << row.values;
    // With the default "" this holds for any text, so only rows with a sentence of their own check
    // the wording.
    EXPECT_NE(text.find(row.says), std::string::npos) << text << "\n  expected: " << row.says;
}

// Builds the last part of a port test's name, for example blkdiffeq_src_int16. googletest accepts
// only letters, digits and underscores there and requires the names within a suite to differ. No
// running number is added, so a second row with the same block, endpoint and type would clash.
std::string portRowName(const ::testing::TestParamInfo<RefusedPortType>& info) {
    // Needed because a fixed-point type is given as JSON, whose braces, quotes, colons and spaces
    // are not allowed in a test name. The blkvecerror type becomes
    // signedtruewordLength65fractionLength10, and a bare name such as int8 passes through
    // unchanged.
    std::string type;  // a fixed-point type's JSON by its letters and digits alone
    // The cast to unsigned char matters because std::isalnum is undefined for negative values,
    // which a plain char may hold.
    for (const char* c = info.param.dataType; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) type += *c;
    // The block and the endpoint go in as they are, without the filter above, so an endpoint whose
    // name held a space or a hyphen would have to be filtered too before a row could use it.
    return std::string(info.param.block) + "_" + info.param.endpoint + "_" + type;
}

// Makes one test of each row, with full names such as
// Pages/RefusedPortTypes.TheValuesNameThePortAndItsType/blkdiffeq_src_int16. The prefix Pages is
// used for the parameter rows as well, which works because the suite names differ, and a filter on
// a block's name selects rows from both suites.
INSTANTIATE_TEST_SUITE_P(Pages, RefusedPortTypes, ::testing::ValuesIn(kRefusedPortTypes), portRowName);

// Test names such as "blkcyclicgen_4_genPolyWrongLen": a block's rows run
// with --gtest_filter='*blkcyclicgen_*'.
std::string rowName(const ::testing::TestParamInfo<RefusedParam>& info) {
    // Held as a std::string for the search below. Only what follows the last ':' goes into the
    // name, as googletest allows no colons there: "comm:system:genPolyWrongLen" gives
    // genPolyWrongLen. Without a colon, rfind returns npos, adding 1 wraps it to 0, and the whole
    // identifier is used.
    const std::string id = info.param.id;
    // The row's place in the table is put at the end because block, parameter and identifier do
    // not tell rows apart: two blkcontphaserx rows give parameter 16 and modIndexNotOnPhaseGrid.
    // The first blkcyclicgen row, fourth in the table, is thus blkcyclicgen_4_genPolyWrongLen_3.
    // Inserting a row changes this last number for the rows after it, so a filter does better to
    // end in a wildcard before it.
    return std::string(info.param.block) + "_" + std::to_string(info.param.index) + "_" +
           id.substr(id.rfind(':') + 1) + "_" + std::to_string(info.index);
}


// Turns the table into tests, one per row, so a refusal that goes wrong is reported under its own
// name and the remaining rows still run. ValuesIn takes its values from the array, so adding a row
// there is enough to add a test, and no count has to be kept up to date.
INSTANTIATE_TEST_SUITE_P(Pages, RefusedParameters, ::testing::ValuesIn(kRefusedParams), rowName);

}  // namespace
