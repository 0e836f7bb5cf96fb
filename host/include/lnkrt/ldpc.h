// The LDPC kernels of the decoder and encoder blocks. Each computes, value
// for value, what the block's generated code computes; both allocate nothing
// and report nothing. The callers' parameter checks are their only guard:
// every size and index must describe the arrays given.
#pragma once

#include <cstdint>

// Flooding sum-product decoding in the LLR domain (tanh rule with per-check
// products and zero tracking). H has M rows, N columns and E edges, numbered
// column by column; DegList holds G pairs (column count, column degree) and
// RowIndicesList the row of each edge.
//
// On entry Lq[e] holds the channel LLR of edge e's column and zeroloc is all
// 0. Runs at most maxIter iterations, counting them in iterCount[0]; with
// earlyStop the parity test after each iteration ends the loop once every
// check holds. Without earlyStop but with parityOut the parity test runs once
// after the loop. The parity test writes the decisions (LQ <= 0 gives 1.0)
// into Lr[0..N-1] and the M check results (1.0 failing) into parity, which
// may be null only when neither flag is set. On return LQ holds the N
// a-posteriori LLRs of the last iteration (untouched when maxIter is 0).
// Sizes: Lq, Lr E; LQ N (and N <= E); parity, productTanhLq, zeroloc M.
void LDPCDecodeKernel(int32_t maxIter, int32_t N, int32_t M, int32_t E, int32_t G, const int32_t* DegList,
                      const int32_t* RowIndicesList, uint8_t earlyStop, uint8_t parityOut, const double* llr,
                      double* Lq, double* LQ, double* parity, double* iterCount, double* productTanhLq, double* Lr,
                      int32_t* zeroloc);

// Systematic encoding over GF(2) from the compressed-column arrays of A
// (NK x K), B (NK x NK) and, for method 0, L (NK x NK), and an optional row
// order (RowOrder[0] >= 0: parityDest[i] = v[RowOrder[i]]). info holds K
// bytes 0/1; exactly NK bytes 0/1 are written to parityDest. reorderBuf
// (NK bytes of scratch) is used, and must be given, only when reordering.
// Method 1 runs the pass over B forward, -1 backward, 0 the pass over L
// forward and then the pass over B backward.
void LDPCEncodeKernel(const int8_t* info, int8_t* parityDest, int32_t K, int32_t NK, int8_t method,
                      const int32_t* A_RowIndices, const int32_t* A_RowStartLoc, const int32_t* A_ColumnSum,
                      const int32_t* B_RowIndices, const int32_t* B_RowStartLoc, const int32_t* B_ColumnSum,
                      const int32_t* L_RowIndices, const int32_t* L_RowStartLoc, const int32_t* L_ColumnSum,
                      const int32_t* RowOrder, int8_t* reorderBuf);
