// Field operations of GF(2^m) on the antilog and log tables (FieldView.h
// describes them). Elements are int32 in 0 .. 2^m - 1, polynomials arrays in
// ascending powers. Domains: element values below 2^m; 2 <= m <= 16 for the
// tables. Out-of-domain calls (division by 0, negative power of 0) read no
// table out of bounds: they give 0.
#pragma once

#include <cstdint>

class GFTables;

// Product of two elements without tables, modulo the primitive polynomial p
// (only its low m bits take part). Used to build the tables.
int32_t polyMulMod(int32_t a, int32_t b, int32_t m, int32_t p);
// Fills the antilog and log tables of `tables` for (m, p). With p not
// primitive the tables do not describe a field (repeated powers keep their
// largest exponent, unreached elements log 0). For m outside 2 .. 16 nothing
// is built and both tables stay null.
void buildTables(GFTables& tables, int32_t m, int32_t p);

int32_t gf_mul(int32_t a, int32_t b, int32_t m, const int32_t* antilog, const int32_t* log);
int32_t gf_div(int32_t x, int32_t b, int32_t m, const int32_t* antilog, const int32_t* log);
int32_t gf_pow(int32_t x, int32_t y, int32_t m, const int32_t* antilog, const int32_t* log);
// retValue (lenA + lenB - 1 coefficients, not overlapping A or B) = A * B.
void gf_conv(int32_t* retValue, const int32_t* A, const int32_t* B, int32_t lenA, int32_t lenB, int32_t m,
             const int32_t* antilog, const int32_t* log);
// Divides B (len coefficients) by A[0] + A[1] z: B[0 .. len-2] receives the
// quotient, B[len-1] the remainder; Q (len entries) ends as [0, quotient].
void gf_deconv(int32_t* B, const int32_t* A, int32_t* Q, int32_t len, int32_t m, const int32_t* antilog,
               const int32_t* log);
// Roots of poly (len coefficients, poly[0] != 0) by trying every element in
// increasing order, a root of multiplicity k found k times; roots (len - 1
// entries) receives their inverses. d, tmp and tmpQuotient are scratch of len
// entries. Returns the number of roots.
int32_t gf_roots(int32_t* roots, const int32_t* poly, int32_t* d, int32_t* tmp, int32_t* tmpQuotient, int32_t len,
                 int32_t m, const int32_t* antilog, const int32_t* log);
