// IT++'s LDPC code on a test code's parity-check matrix, as an independent
// sum-product decoder (it decodes quantised LLRs with table lookups).
#pragma once

#include <itpp/itcomm.h>

#include <algorithm>
#include <memory>

#include "LdpcTestCode.h"

// A (dv, dc)-regular code that IT++ builds with its cycle removal
// ("200 6": up to 200 tries to break cycles of length 6 or less), from a
// fixed seed of IT++'s generator.
inline LdpcTestCode itppRegularCode(int N, int dv, int dc, unsigned seed) {
    itpp::RNG_reset(seed);
    itpp::LDPC_Parity_Regular H(N, dv, dc, "rand", "200 6");
    LdpcTestCode code;
    code.N = H.get_nvar();
    code.M = H.get_ncheck();
    code.columnRows.resize(static_cast<size_t>(code.N));
    for (int n = 0; n < code.N; ++n) {
        itpp::Sparse_Vec<itpp::bin> column = H.get_col(n);
        auto& rows = code.columnRows[static_cast<size_t>(n)];
        for (int i = 0; i < column.nnz(); ++i) rows.push_back(column.get_nz_index(i));
        std::sort(rows.begin(), rows.end());
    }
    return code;
}

class ItppLdpc {
public:
    explicit ItppLdpc(const LdpcTestCode& code, int maxIterations) : parity_(code.M, code.N) {
        for (int n = 0; n < code.N; ++n) {
            for (int r : code.columnRows[static_cast<size_t>(n)]) parity_.set(r, n, 1);
        }
        codec_ = std::make_unique<itpp::LDPC_Code>(&parity_, nullptr, false);
        codec_->set_exit_conditions(maxIterations, true, false);
    }
    // Hard decisions of one frame of LLRs (positive favouring 0); returns the
    // iterations (negative when no codeword was reached).
    int decode(const itpp::vec& llr, itpp::bvec& bits) {
        const itpp::QLLRvec in = codec_->get_llrcalc().to_qllr(llr);
        itpp::QLLRvec out;
        const int iterations = codec_->bp_decode(in, out);
        bits.set_size(out.size());
        for (int i = 0; i < out.size(); ++i) bits[i] = out[i] < 0 ? 1 : 0;
        return iterations;
    }

private:
    itpp::LDPC_Parity parity_;
    std::unique_ptr<itpp::LDPC_Code> codec_;
};
