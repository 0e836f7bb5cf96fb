// The decoding iterations of the LDPC decoder. Every value is computed by the
// operations, and in the order, that the generated code uses; passes that
// touch disjoint values are fused: tanh with the per-check products, and the
// check messages (with the fix-up of rows holding one zero) with the
// variable-node update, column by column.
#include <cmath>
#include <cstdint>

#include "lnkrt/ldpc.h"

namespace {

constexpr double kSaturatedMessage = 38.14;

// Decisions into Lr[0..N-1] (LQ <= 0 decides 1), check results into parity;
// true when at least one check fails.
bool parityTest(int32_t N, int32_t M, int32_t G, const int32_t* DegList, const int32_t* rows, const double* LQ,
                double* Lr, double* parity) {
    for (int32_t n = 0; n < N; ++n) Lr[n] = LQ[n] <= 0.0 ? 1.0 : 0.0;
    for (int32_t i = 0; i < M; ++i) parity[i] = 0.0;
    int32_t e = 0;
    int32_t n = 0;
    for (int32_t g = 0; g < G; ++g) {
        const int32_t count = DegList[2 * g];
        const int32_t degree = DegList[2 * g + 1];
        for (int32_t c = 0; c < count; ++c, ++n) {
            if (Lr[n] == 1.0) {
                for (int32_t j = 0; j < degree; ++j, ++e) parity[rows[e]] = 1.0 - parity[rows[e]];
            } else {
                e += degree;
            }
        }
    }
    bool failing = false;
    for (int32_t i = 0; i < M; ++i) {
        if (parity[i] == 1.0 && !failing) failing = true;
    }
    return failing;
}

// tanh(Lq / 2) of every edge and the product of each row's nonzero values;
// a zero becomes 1 and is tracked in zeroloc (edge + 1 for a row's first,
// -1 and a product of 0 from its second). Returns the rows holding exactly
// one zero; sets zeroLocChanged when a first zero was seen.
int32_t tanhProducts(int32_t M, int32_t E, const int32_t* rows, double* Lq, double* product, int32_t* zeroloc,
                     bool& zeroLocChanged) {
    for (int32_t i = 0; i < M; ++i) product[i] = 1.0;
    int32_t numZeroTanhRows = 0;
    zeroLocChanged = false;
    for (int32_t e = 0; e < E; ++e) {
        const double t = std::tanh(Lq[e] / 2.0);
        const int32_t r = rows[e];
        if (t != 0.0) {
            Lq[e] = t;
            product[r] = product[r] * t;
            continue;
        }
        Lq[e] = 1.0;
        if (zeroloc[r] == 0) {
            zeroloc[r] = e + 1;
            ++numZeroTanhRows;
            zeroLocChanged = true;
        } else if (zeroloc[r] > 0) {
            product[r] = 0.0;
            zeroloc[r] = -1;
            --numZeroTanhRows;
        }
    }
    return numZeroTanhRows;
}

// The check-to-variable message of edge e: 2 artanh of the product of the
// row's other tanh values, +-38.14 where that product is exactly +-1.
inline double checkMessage(double product, double tanhLq) {
    const double temp = product / tanhLq;
    if (temp == 1.0) return kSaturatedMessage;
    if (temp == -1.0) return -kSaturatedMessage;
    return std::log((1.0 + temp) / (1.0 - temp));
}

// Check messages and variable-node update, column by column: LQ sums the
// column's messages in edge order from 0 and adds the channel LLR last;
// Lq = LQ - Lr. An edge of a row with exactly one zero, other than that
// zero's own edge, gets the message 0.
void messagesAndUpdate(int32_t G, const int32_t* DegList, const int32_t* rows, const double* llr, double* Lq,
                       double* LQ, const double* product, double* Lr, const int32_t* zeroloc, bool fixUp) {
    int32_t e = 0;
    int32_t n = 0;
    for (int32_t g = 0; g < G; ++g) {
        const int32_t count = DegList[2 * g];
        const int32_t degree = DegList[2 * g + 1];
        for (int32_t c = 0; c < count; ++c, ++n) {
            const int32_t first = e;
            double sum = 0.0;
            for (int32_t j = 0; j < degree; ++j, ++e) {
                const int32_t r = rows[e];
                double message;
                if (fixUp && zeroloc[r] > 0 && zeroloc[r] != e + 1) {
                    message = 0.0;
                } else {
                    message = checkMessage(product[r], Lq[e]);
                }
                Lr[e] = message;
                sum = sum + message;
            }
            sum = sum + llr[n];
            LQ[n] = sum;
            for (e = first; e < first + degree; ++e) Lq[e] = sum - Lr[e];
        }
    }
}

}  // namespace

void LDPCDecodeKernel(int32_t maxIter, int32_t N, int32_t M, int32_t E, int32_t G, const int32_t* DegList,
                      const int32_t* RowIndicesList, uint8_t earlyStop, uint8_t parityOut, const double* llr,
                      double* Lq, double* LQ, double* parity, double* iterCount, double* productTanhLq, double* Lr,
                      int32_t* zeroloc) {
    iterCount[0] = 0.0;
    for (int32_t iter = 0; iter < maxIter; ++iter) {
        bool zeroLocChanged = false;
        const int32_t numZeroTanhRows =
            tanhProducts(M, E, RowIndicesList, Lq, productTanhLq, zeroloc, zeroLocChanged);
        messagesAndUpdate(G, DegList, RowIndicesList, llr, Lq, LQ, productTanhLq, Lr, zeroloc, numZeroTanhRows > 0);
        if (zeroLocChanged) {
            for (int32_t i = 0; i < M; ++i) zeroloc[i] = 0;
        }
        iterCount[0] = iterCount[0] + 1.0;
        if (earlyStop != 0 && parity != nullptr &&
            !parityTest(N, M, G, DegList, RowIndicesList, LQ, Lr, parity)) {
            break;
        }
    }
    if (earlyStop == 0 && parityOut != 0 && parity != nullptr) {
        parityTest(N, M, G, DegList, RowIndicesList, LQ, Lr, parity);
    }
}
