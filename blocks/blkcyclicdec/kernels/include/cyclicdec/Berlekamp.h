// Errors-and-erasures decoding of shortened, punctured BCH and Reed-Solomon
// codes over GF(2^m) with the Berlekamp-Massey iteration.
//
// COMM_DoBerlekamp decodes numWords codewords of N - P received symbols each
// (message first, then the transmitted parity symbols). Per codeword it
// assembles "CCode" (nfull = N + S entries, highest power first, the S
// shortening zeros first) with "ErasPuncVec", builds the erasure locator
// Gamma, computes the 2t syndromes, runs the iteration for the errata
// locator Psi, searches its roots, corrects the located symbols with
// Forney's formula and writes the message, the count (errors corrected,
// erasures and punctures not counted; -1 for a decoding failure, whose
// received message passes through) and the corrected codeword.
//
// The arrays are the block's work vectors, named as in the comments. Each
// step leaves in them what the step functions below leave, so generated code
// can be compared with the simulation array by array; the search for the
// roots and the syndromes take faster routes to the same contents.
//
// A codeword is also a decoding failure when it has more than 2t erased and
// punctured symbols, when the register length L of the iteration exceeds the
// decoding radius (2L - e > 2t for e erased and punctured symbols: the
// locator would claim more errors than the code corrects), when a located
// symbol lies outside the (shortened) codeword, or, for BCH, when an error
// value is not 0 or 1. The iteration works in GF(2^m), where the binary code
// is a subcode: the word within the radius that it finds may be non-binary,
// and then no codeword of the binary code is within the radius. So a success
// is always a codeword (binary for BCH), agreeing with the received word at
// every unerased place but `count` ones, with 2 count + e <= 2t.
#pragma once

#include <cstdint>

class MultiplierTables;

void COMM_DoBerlekamp(int32_t N, int32_t K, int32_t m, int32_t t, int32_t b, int32_t S,
                      const uint8_t* punctureVector, int32_t P, uint8_t* ErasPuncVec, bool hasErrorCountOutput,
                      int32_t numWords, const int32_t* antilog, const int32_t* log, int32_t* Syndrome,
                      int32_t* GammaZ, int32_t* GammaZTemp, int32_t* PsiZ, int32_t* PsiZStar, int32_t* Dz,
                      int32_t* Errloc, int32_t* OmegaZ, int32_t* OmegaZActual, int32_t* TempVec2t1, int32_t* CCode,
                      int32_t* PsiZDeriv, int32_t* d, int32_t* tmp, int32_t* tmpQuotient, const int32_t* input,
                      const uint8_t* erasures, int32_t* outMsg, int32_t* outCNumErr, int32_t* outCorrCode,
                      bool isBCH);

// Fills CCode and ErasPuncVec of codeword w and adds its erased and
// punctured symbols to e.
void assignInputs(int32_t* CCode, uint8_t* ErasPuncVec, int32_t& e, const int32_t* input, int32_t S, int32_t K,
                  int32_t N, int32_t w, int32_t P, const uint8_t* punctureVector, const uint8_t* erasures,
                  int32_t NK);

// GammaZ (2t + 1 entries, = 1 on entry) = product of (1 + alpha^(N-1-i) z)
// over the flagged positions i; at most 2t flags.
void calculateGammaZ(int32_t* GammaZTemp, int32_t* GammaZ, int32_t& degGammaZ, int32_t N, const uint8_t* ErasPuncVec,
                     int32_t m, const int32_t* antilog, const int32_t* log, int32_t len, int32_t* TempVec2t1);

// The Berlekamp-Massey iteration from Psi = Gamma and L = e.
void calculatePsiZ(int32_t* PsiZ, int32_t& L, int32_t e, int32_t len, const int32_t* GammaZ, int32_t* Dz,
                   int32_t twoT, const int32_t* Syndrome, int32_t m, const int32_t* antilog, const int32_t* log,
                   int32_t* TempVec2t1, int32_t* PsiZStar);

// Forney's formula at each locator: magnitudes[r] (numRoots entries) is the
// error value at Errloc[r]. For BCH every value must be 0 or 1: otherwise
// the errata are those of a non-binary word, no codeword of the binary code,
// and false returns with CCode untouched. Else CCode[nfull - 1 - log X] ^=
// magnitude at each locator (one outside the codeword is not applied).
bool correctErrors(int32_t* OmegaZ, const int32_t* PsiZ, const int32_t* Syndrome, int32_t len, int32_t twoT,
                   int32_t m, const int32_t* antilog, const int32_t* log, int32_t* OmegaZActual, int32_t* PsiZDeriv,
                   int32_t numRoots, int32_t b, const int32_t* Errloc, int32_t nfull, int32_t* CCode, bool isBCH,
                   int32_t* magnitudes);

// Message, count and corrected codeword of codeword w; a count of -1 passes
// the received symbols through.
void assignOutputs(int32_t N, int32_t K, int32_t w, const int32_t* input, const int32_t* CCode, int32_t count,
                   int32_t S, const uint8_t* punctureVector, int32_t P, bool hasErrorCountOutput, int32_t* outMsg,
                   int32_t* outCNumErr, int32_t* outCorrCode);

// Syndrome[j] = CCode evaluated at alpha^(b + j), j = 0 .. twoT - 1; true
// when any is nonzero. The first S entries of CCode must be 0.
bool computeSyndromes(int32_t* Syndrome, const int32_t* CCode, int32_t nfull, int32_t S, int32_t b, int32_t twoT,
                      int32_t m, const int32_t* antilog, const int32_t* log);

// gf_roots(Errloc, PsiZ, d, tmp, tmpQuotient, len) for a locator of degree
// deg (1 <= deg < len, PsiZ[0] = 1), with Errloc cleared first: the same
// count and the same contents of all four arrays, found by a Chien search.
// With usable multiplier tables of the frame, the search steps through them.
int32_t findErrorLocators(int32_t* Errloc, const int32_t* PsiZ, int32_t deg, int32_t* d, int32_t* tmp,
                          int32_t* tmpQuotient, int32_t len, int32_t m, const int32_t* antilog, const int32_t* log,
                          const MultiplierTables* tables = nullptr);
