// The block data-type ids the filter's generated code computes in, as the
// code-generation entry works them out for every filter type.
#pragma once

#include "callbackbridge/types.h"

namespace diffeq {

// Stands for "no such type"; no emitter reads an id of this value.
constexpr int kNoTypeId = -10;

struct CodegenTypeIds {
    int accNum = kNoTypeId;        // IIR and sections: numerator accumulator
    int accDen = kNoTypeId;        // denominator accumulator
    int prodNum = kNoTypeId;       // numerator product output
    int prodDen = kNoTypeId;       // denominator product output
    int acc = kNoTypeId;           // FIR and all-pole: accumulator
    int prod = kNoTypeId;          // product output
    int tapSum = kNoTypeId;        // symmetric FIR tap sum
    int sectionIn = kNoTypeId;     // section input and output
    int sectionOut = kNoTypeId;
    int multiplicand = kNoTypeId;  // direct form I transposed multiplicand
};

// The ids of the filter type and structure. A floating-point input is
// computed wholly in its own type by the filter objects of both paths
// (logging on or off), so then every id the type uses is input 0's data
// type. Otherwise the formats come from the dialog's word and fraction
// lengths. False, with the error pending, when a format cannot be made: no
// id of word length 0 and no -1 ever reaches a generator.
bool codegenTypeIds(SysObjAdaptorSFun* block, int filterType, int structure, CodegenTypeIds* ids);

}  // namespace diffeq
