// Word and fraction lengths of the filter's internal fixed-point formats,
// by their dialog modes. A mode without a format gives word length 0 and
// fraction length 0.
#include "diffeq/filter_params.h"
#include "velshared/datatypes.h"
#include "velshared/wordlength.h"

using namespace diffeq;

namespace {

// Both lengths come from input 0, the signal port, whichever internal format is being asked for.
void inputLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength) {
    *wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    *fracLength = VELSimCommon::dspGetInputPortFracLength(block, 0);
}

// Numerator and denominator fraction lengths of a mode-0 setting: the
// denominator has its own parameter only in filter-object mode.
void numDenFromDialog(SysObjAdaptorSFun* block, int wordIndex, int numFracIndex, int denFracIndex, int* wordLength,
                      int* numFracLength, int* denFracLength) {
    *wordLength = readFilterWordLength(block, wordIndex);
    *numFracLength = readFilterMode(block, numFracIndex);
    *denFracLength = isFilterObjectMode(block) ? readFilterMode(block, denFracIndex) : *numFracLength;
}

}  // namespace

// The word length and fraction length sit one and two places after the mode parameter. The block
// below reads them for mode 0, while mode 2 ignores them and copies the input format.
void getProductOutputWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength) {
    switch (readFilterMode(block, kParamProdOutMode)) {
        case 0:
            *wordLength = readFilterWordLength(block, kParamProdOutMode + 1);
            *fracLength = readFilterMode(block, kParamProdOutMode + 2);
            return;
        case 2:
            inputLengths(block, wordLength, fracLength);
            return;
        default:
            *wordLength = 0;
            *fracLength = 0;
    }
}

// Takes the same modes as getProductOutputWordFracLengths but splits the fraction length into
// numerator and denominator. The word length is shared by both, so the two formats can differ in
// scaling but not in size.
void getProductOutputNumDenFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* numFracLength,
                                       int* denFracLength) {
    switch (readFilterMode(block, kParamProdOutMode)) {
        case 0:
            // With a numerator fraction length of 15 and a denominator parameter of 14,
            // filter-object mode gives 15 and 14; in the other modes the denominator parameter is
            // not read and both are 15.
            numDenFromDialog(block, kParamProdOutMode + 1, kParamProdOutMode + 2, kParamDenProdOutFracLength,
                             wordLength, numFracLength, denFracLength);
            return;
        case 2:
            // The input has one format, so the denominator repeats the fraction length just
            // written for the numerator. The call must come first, since the copy reads its
            // result.
            inputLengths(block, wordLength, numFracLength);
            *denFracLength = *numFracLength;
            return;
        default:
            *wordLength = *numFracLength = *denFracLength = 0;
    }
}

// The accumulator can follow the product output, which can itself follow the input. Accumulator
// mode 3 with product output mode 2 therefore ends in the input format, and the chain stops there
// because the product output getter does not refer back to the accumulator.
void getAccumulatorWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength) {
    switch (readFilterMode(block, kParamAccumMode)) {
        case 0:
            *wordLength = readFilterWordLength(block, kParamAccumMode + 1);
            *fracLength = readFilterMode(block, kParamAccumMode + 2);
            return;
        case 2:
            inputLengths(block, wordLength, fracLength);
            return;
        case 3:
            // A product output mode without a format passes its two zeros through to the
            // accumulator.
            getProductOutputWordFracLengths(block, wordLength, fracLength);
            return;
        default:
            *wordLength = 0;
            *fracLength = 0;
    }
}

// Must handle the same modes as getAccumulatorWordFracLengths, or the word length would depend on
// which of the two getters a caller picks.
void getAccumulatorNumDenFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* numFracLength,
                                     int* denFracLength) {
    switch (readFilterMode(block, kParamAccumMode)) {
        case 0:
            numDenFromDialog(block, kParamAccumMode + 1, kParamAccumMode + 2, kParamDenAccumFracLength, wordLength,
                             numFracLength, denFracLength);
            return;
        case 2:
            inputLengths(block, wordLength, numFracLength);
            *denFracLength = *numFracLength;
            return;
        case 3:
            // The split product output getter is needed here, so that a separate denominator
            // fraction length survives the step to the accumulator.
            getProductOutputNumDenFracLengths(block, wordLength, numFracLength, denFracLength);
            return;
        default:
            *wordLength = *numFracLength = *denFracLength = 0;
    }
}

// Gives the input and output formats of a section in one call; all four results are written on
// every path.
void getSectionIOWordFracLengths(SysObjAdaptorSFun* block, int* inWordLength, int* inFracLength, int* outWordLength,
                                 int* outFracLength) {
    const int mode = readFilterMode(block, kParamSectionIOMode);
    // Section input and output both take the format of the filter input, so the output lengths are
    // copied from the values just read.
    if (mode == 1) {
        inputLengths(block, inWordLength, inFracLength);
        *outWordLength = *inWordLength;
        *outFracLength = *inFracLength;
        return;
    }
    // The getter treats modes 2 and 3 alike.
    if (mode == 2 || mode == 3) {
        // Filter-object mode keeps separate word lengths, two and four places after the mode;
        // otherwise one word length, one place after it, serves both sides. The fraction lengths
        // are three and five places after the mode in either case.
        const bool separate = isFilterObjectMode(block);
        *inWordLength = readFilterWordLength(block, separate ? kParamSectionIOMode + 2 : kParamSectionIOMode + 1);
        *outWordLength = readFilterWordLength(block, separate ? kParamSectionIOMode + 4 : kParamSectionIOMode + 1);
        *inFracLength = readFilterMode(block, kParamSectionIOMode + 3);
        *outFracLength = readFilterMode(block, kParamSectionIOMode + 5);
        return;
    }
    *inWordLength = *inFracLength = *outWordLength = *outFracLength = 0;
}

// The mode codes differ from the product output and accumulator settings: here 1 means the input
// format, and 2 and 3 read the dialog. Code 0 has no format and gives zeros.
void getTapSumWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength) {
    const int mode = readFilterMode(block, kParamTapSumMode);
    if (mode == 1) {
        inputLengths(block, wordLength, fracLength);
    } else if (mode == 2 || mode == 3) {
        *wordLength = readFilterWordLength(block, kParamTapSumMode + 1);
        *fracLength = readFilterMode(block, kParamTapSumMode + 2);
    } else {
        *wordLength = 0;
        *fracLength = 0;
    }
}

// maxAbsValue and isSigned matter in modes 1 and 2, where the fraction length is computed from the
// largest coefficient. Mode 0 takes both lengths from the dialog and ignores these arguments.
void getCoefficientWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength, double maxAbsValue,
                                   bool isSigned) {
    switch (readFilterMode(block, kParamCoeffMode)) {
        case 0:
            *wordLength = readFilterWordLength(block, kParamCoeffMode + 1);
            *fracLength = readFilterMode(block, kParamCoeffMode + 2);
            return;
        case 1:
            *wordLength = readFilterWordLength(block, kParamCoeffMode + 1);
            // Leaves the switch rather than the function, because the fraction length is still to
            // be computed from this word length.
            break;
        // The input supplies the word length alone; its fraction length is not used, since the
        // coefficients have their own range.
        case 2:
            *wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
            break;
        default:
            *wordLength = 0;
            *fracLength = 0;
            return;
    }
    *fracLength = VELSimCommon::dspComputeBestPrecFracLength(maxAbsValue, *wordLength, isSigned ? 1 : 0);
}
