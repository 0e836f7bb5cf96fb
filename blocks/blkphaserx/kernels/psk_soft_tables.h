// The tables of the soft decisions, built once in mdlSetWorkWidths: symbol
// labels, constellation points and the nearest points of each sector.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace VELSimCommon {
class dspParam;
}

// labels[i] of point i: 1 (binary) i; 2 (Gray) i ^ (i >> 1); 3 (user) element
// i of userLabels truncated (0 past its end); any other popup leaves them.
void buildSymbolMapping(int mappingPopup, std::int32_t* labels, const VELSimCommon::dspParam& userLabels, int M);

// Point i = (cos, sin)(2 pi / M * i + phase), i = 0 .. M - 1.
void fillPskConstellation(creal_T* points, int M, double phase);

// Centre s = (cos, sin)((2s + 1) pi / (2M)), s = 0 .. 2M - 1.
void fillSectorCentres(creal_T* centres, int M);

// MinIdx0/MinIdx1 (2M sectors of nBits entries): for sector s its own point
// ((s + 1) >> 1) mod M takes the side of its label's bit b; the other side is
// the point of row b of S1 or S0 nearest to the sector centre, by the squared
// distance (re - p.re)^2 + (im - p.im)^2, the first in the row of equally near
// ones. The points are the M-PSK points in angle order and centre s lies
// between point s >> 1 and the next, so the tables take O(M nBits) time
// (psk_min_idx_tables.cpp). S0/S1 are as buildBitSymbolSet makes them from
// the labels; scratch holds 2M ints.
void buildMinIdxTables(int M, int nBits, const creal_T* sectorCentres, const creal_T* points, const int* labels,
                       const int* s0, const int* s1, int* scratch, int* minIdx0, int* minIdx1);
