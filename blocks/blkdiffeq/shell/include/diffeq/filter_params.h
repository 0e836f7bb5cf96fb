// What the filter block's dialog says, read live from the host on every
// call (nothing is cached): readers and predicates, the port geometry the
// filters size their loops with, the fixed-point length getters, the state
// and multiplicand data types, and the dialog-derived checks. The start-up,
// the floating-point and fixed-point filter objects and the code generators
// read the dialog only through this header.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "diffeq/param_indices.h"
#include "filter/logging.h"  // canUseFloatFastPath

namespace VELSimCommon {
class dspParam;
}

// ---- Readers ------------------------------------------------------------------
// Popups and modes: element 0 truncated toward zero (0 when empty, NaN 0,
// saturated to the int32 range).
int readFilterMode(SysObjAdaptorSFun* block, int index);
// Word lengths: element 0 truncated toward zero into int64 (same rules).
std::int64_t readFilterInt64(SysObjAdaptorSFun* block, int index);
// A word length: readFilterInt64 kept within 0..INT_MAX.
int readFilterWordLength(SysObjAdaptorSFun* block, int index);
// Element 0 as a double (0.0 when empty).
double readFilterDouble(SysObjAdaptorSFun* block, int index);

int readIntParam13(SysObjAdaptorSFun* block);
std::int64_t readInt64Param15(SysObjAdaptorSFun* block);
int readIntParam16(SysObjAdaptorSFun* block);
int readIntParam17(SysObjAdaptorSFun* block);

// {2, 6, 3, 1, 5, 4, 0}[parameter 49 - 1]; a popup outside 1..7 gives the
// floor rounding code 3.
int getRoundingMode(SysObjAdaptorSFun* block);
// Parameter 50 - 1, kept within 0..1.
int getOverflowMode(SysObjAdaptorSFun* block);
// Input 0's signed status, stored through out and returned.
int getInputSignedness(SysObjAdaptorSFun* block, int* out);

// ---- Predicates ---------------------------------------------------------------
bool coeffsFromDialog(SysObjAdaptorSFun* block);          // parameter 0 is 1 or 3
bool isFilterObjectMode(SysObjAdaptorSFun* block);        // parameter 0 is 3
bool isFirstDenCoeffOne(SysObjAdaptorSFun* block);        // parameter 4 == 1.0
bool coeffsConstantPerFrame(SysObjAdaptorSFun* block);    // dialog, or ports with parameter 3 == 0.0
bool isPortFrameBased(SysObjAdaptorSFun* block, int port);
bool isDF1Structure(SysObjAdaptorSFun* block);            // structure 2 or 3
bool hasDenominatorCoefficients(SysObjAdaptorSFun* block);  // IIR, or all-pole other than lattice

// ---- Port geometry --------------------------------------------------------------
// Frame-based input 0: its columns are channels (a 1-D input has one column)
// and its rows the frame length; otherwise every element is a channel and
// the frame length is 1. Open dimensions give 0.
int getNumChannels(SysObjAdaptorSFun* block);
int getFrameLength(SysObjAdaptorSFun* block);

// ---- Fixed-point lengths (no format: word length 0, fraction length 0) ----------
void getProductOutputWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength);
void getProductOutputNumDenFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* numFracLength,
                                       int* denFracLength);
void getAccumulatorWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength);
void getAccumulatorNumDenFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* numFracLength,
                                     int* denFracLength);
void getSectionIOWordFracLengths(SysObjAdaptorSFun* block, int* inWordLength, int* inFracLength, int* outWordLength,
                                 int* outFracLength);
void getTapSumWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength);
void getCoefficientWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength, double maxAbsValue,
                                   bool isSigned);

// ---- Output type ---------------------------------------------------------------
// The word and fraction length the output must have by the output mode
// (parameter 46): 0 the dialog's, 2 input 0's (false while it is open), 4 the
// accumulator's (the denominator's fraction length for direct form I).
// False, with 0 and -999, when the mode gives no format.
bool getOutputWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength);
// A fixed-point output has the format the settings prescribe (true when the
// output is not fixed point or the settings prescribe nothing).
bool outputMatchesSettings(SysObjAdaptorSFun* block);

// ---- Coefficients and states ------------------------------------------------------
// Coefficients per set: numerator and denominator of an IIR filter, the
// only set of the others, from the dialog's run-time parameters or the
// coefficient ports (divided by the frame length for per-sample sets;
// symmetric FIR filters take the whole port). Sections: the number of
// sections. All 0 when unknown.
struct FilterCoefficientLengths {
    std::int64_t numerator = 0;    // Lb, or N
    std::int64_t denominator = 0;  // La
    std::int64_t sections = 0;     // M
};
FilterCoefficientLengths getFilterCoefficientLengths(SysObjAdaptorSFun* block);
// Input 0 or the coefficients are complex; the FIR direct, symmetric and
// antisymmetric forms follow input 0 alone.
bool isFilterStateComplex(SysObjAdaptorSFun* block);
// IIR filters and sections of structure 2 or 3 keep separate numerator and
// denominator states and initial conditions.
bool usesDf1Layout(SysObjAdaptorSFun* block);

// ---- Data types of states and multiplicand -------------------------------------
// Input 0's type for a floating input; by the state mode (parameter 43)
// otherwise, with dsp::system::invalidModeMemFixpt and input 0's type for a
// mode outside 0, 2, 4.
int getStateDataTypeId(SysObjAdaptorSFun* block);
void getNumDenStateDataTypeIds(SysObjAdaptorSFun* block, int* numerator, int* denominator);
// Input 0's type for a floating input; by parameter 28 otherwise, with
// dsp::system::invalidModeMultcanFixpt and 0 for a mode outside 1..3.
int getMultiplicandDataTypeId(SysObjAdaptorSFun* block);

// ---- Dialog-derived checks --------------------------------------------------------
// The first element of a denominator parameter is exactly 1 (1 + 0i).
bool isFirstElementOne(const VELSimCommon::dspParam& denominator);
// Off the floating-point fast path the first denominator coefficient must be
// exactly 1 (1 + 0i): dsp::system::a0MustEqualOne otherwise.
void checkA0IsOne(SysObjAdaptorSFun* block, const VELSimCommon::dspParam& denominator);
// Splits the section matrix (parameter 8) into the numerators b0 b1 b2 and
// the denominators a1 a2 of every section, as doubles (interleaved complex
// when the matrix is complex), allocated with bnMalloc. On any failure an
// error is pending, nothing stays allocated and both pointers are null;
// otherwise the caller frees both with bnFree.
void splitSosCoefficients(SysObjAdaptorSFun* block, double** numerator, double** denominator);
// The coefficient input ports (parameter 0 is 2): complexity, shape and
// per-sample set counts.
void checkCoefficientPorts(SysObjAdaptorSFun* block);
// Combinations of the popups no filter supports, refused with parameters 0,
// 1 and 2 named and their values: sections with coefficients from ports
// (dsp::system::sosCoeffsFromPortsNotAllowed), and a structure the filter
// type has no kernel for (parameter 1 selects the identifier: IIR
// invalidIirFiltStruct2, FIR invalidFirFiltStruct, all-pole
// invalidIirFiltStruct1, sections biquadFiltStructInvalid).
void refuseSectionsFromPorts(SysObjAdaptorSFun* block);
void refuseStructureForType(SysObjAdaptorSFun* block);
// Coefficients from ports, one set per sample (parameter 3 not 0), in a
// symmetric or antisymmetric FIR structure with frames of frameLength > 1
// samples: dsp::system::symFirPerSampleCoeffsNotAllowed naming parameter 3.
void refusePerSampleSymmetricSets(SysObjAdaptorSFun* block, int frameLength);
// The body of mdlCheckParameters: the ordered checks, stopping at the first
// failure with its message pending.
void checkFilterParameters(SysObjAdaptorSFun* block);
