// The filter block's 51 dialog parameters by index, and the codes of its
// coefficient sources, filter types and structures.
#pragma once

namespace diffeq {

enum FilterParam : int {
    kParamCoeffSource = 0,         // 1 dialog, 2 input ports, 3 dialog in filter-object mode
    kParamFilterType = 1,          // FilterType
    kParamStructure = 2,           // FilterStructure
    kParamCoeffUpdateRate = 3,     // ports: 0 one set per frame, else one per sample
    kParamFirstDenCoeffIsOne = 4,  // ports: 1 the first denominator coefficient is 1
    kParamNumerator = 5,
    kParamDenominator = 6,
    kParamReflection = 7,
    kParamSosMatrix = 8,           // 5 rows b0 b1 b2 a1 a2, one column per section
    kParamScaleValues = 9,
    kParamInitialConditions = 10,
    kParamNumInitialConditions = 11,
    kParamDenInitialConditions = 12,
    kParamInputProcessing = 13,    // 1 columns are channels, 2 elements are channels, 3 as the input
    kParamDfiltInputMode = 14,
    kParamDfiltInputWordLength = 15,
    kParamDfiltInputFracLength = 16,
    kParamDenFracLength = 17,
    kParamScaleValueFracLength = 18,
    kParamTapSumMode = 19,         // word length 20, fraction length 21
    kParamSectionIOMode = 22,      // word lengths 23 (24, 26), fraction lengths 25, 27
    kParamMultiplicandMode = 28,   // word length 29, fraction length 30
    kParamDenProdOutFracLength = 31,
    kParamDenAccumFracLength = 32,
    kParamDenStateFracLength = 33,
    kParamCoeffMode = 34,          // word length 35, fraction length 36
    kParamProdOutMode = 37,        // 38, 39
    kParamAccumMode = 40,          // 41, 42
    kParamStateMode = 43,          // 44, 45
    kParamOutputMode = 46,         // 47, 48
    kParamRounding = 49,
    kParamOverflow = 50,
};
constexpr int kNumFilterParams = 51;

// How messages name the popups that select the filter: "Parameter 1 (Filter
// type)".
constexpr const char* kNameCoeffSource = "Coefficient source";
constexpr const char* kNameFilterType = "Filter type";
constexpr const char* kNameStructure = "Structure";
constexpr const char* kNameInputProcessing = "Input processing";

enum CoeffSource : int { kCoeffsFromDialog = 1, kCoeffsFromPorts = 2, kCoeffsFromFilterObject = 3 };

enum FilterType : int { kIir = 0, kFir = 1, kAllPole = 2, kSos = 3 };

enum FilterStructure : int {
    kDirectForm = 0,
    kDirectFormTransposed = 1,
    kDF1 = 2,
    kDF1T = 3,
    kDF2 = 4,
    kDF2T = 5,
    kLattice = 6,
    kSymmetric = 7,
    kAntisymmetric = 8,
};

// Largest magnitude of a dialog fraction length: well inside what the
// fixed-point core accepts, so no quantisation shifts by an absurd amount.
constexpr int kMaxDialogFracLength = 1024;

}  // namespace diffeq
