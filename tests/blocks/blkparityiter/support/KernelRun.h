// One call of LDPCDecodeKernel on a test code, with the spreading of the
// channel LLRs that the block does before it.
#pragma once

#include <vector>

#include "LdpcTestCode.h"
#include "lnkrt/ldpc.h"

// Makes one direct call of LDPCDecodeKernel and returns the buffers handed to it, so a test can
// look at the working values as well as the decoded ones. runKernel sizes them from the code: N
// entries for LQ, M for parity, product and zeroloc, and one per edge for Lq and Lr. The kernel
// gets raw pointers into these vectors, so their sizes have to match the counts passed beside
// them.
struct KernelRun {
    std::vector<double> LQ, Lr, Lq, parity, product;
    std::vector<int32_t> zeroloc;
    double count = -1;
};

inline KernelRun runKernel(const LdpcTestCode& code, const std::vector<double>& llr, int maxIter, bool earlyStop,
                           bool parityOut) {
    KernelRun r;
    const int E = code.edges();
    const std::vector<int32_t> deg = code.degList();
    const std::vector<int32_t> rows = code.rowIndices();
    // Lq follows the edge order of rowIndices(): for columns with rows {0, 1} and {2}, llr {a, b}
    // gives {a, a, b}.
    for (int n = 0; n < code.N; ++n) {
        for (size_t j = 0; j < code.columnRows[static_cast<size_t>(n)].size(); ++j) {
            r.Lq.push_back(llr[static_cast<size_t>(n)]);
        }
    }
    // An entry the kernel does not write still reads -7 after the call.
    r.LQ.assign(static_cast<size_t>(code.N), -7.0);
    r.Lr.assign(static_cast<size_t>(E), -7.0);
    r.parity.assign(static_cast<size_t>(code.M), -7.0);
    r.product.assign(static_cast<size_t>(code.M), -7.0);
    r.zeroloc.assign(static_cast<size_t>(code.M), 0);
    // With neither early stop nor parity output the parity pointer is null, and r.parity keeps its
    // fill.
    LDPCDecodeKernel(maxIter, code.N, code.M, E, static_cast<int32_t>(deg.size() / 2), deg.data(), rows.data(),
                     earlyStop ? 1 : 0, parityOut ? 1 : 0, llr.data(), r.Lq.data(), r.LQ.data(),
                     earlyStop || parityOut ? r.parity.data() : nullptr, &r.count, r.product.data(), r.Lr.data(),
                     r.zeroloc.data());
    return r;
}
