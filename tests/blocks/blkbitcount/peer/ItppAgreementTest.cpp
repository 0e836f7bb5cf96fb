// Random bit streams with random errors: the block's counts equal those of
// IT++'s BERC over the whole stream. BERC compares in1[j] with
// in2[j + delay] from j = ignorefirst on, so the receive delay maps onto
// its delay and the computation delay onto its ignore-first.
#include <gtest/gtest.h>

#include <itpp/comm/error_counters.h>

#include <random>

#include "ErrorRateModel.h"

namespace {

TEST(ErrorRateItpp, CountsAgreeWithBerc) {
    const struct {
        int rd, cd, frame, steps;
    } rows[] = {{0, 0, 8, 40}, {3, 2, 8, 40}, {5, 0, 1, 200}, {1, 7, 16, 30}};
    std::mt19937 rng(2026);
    std::bernoulli_distribution bit(0.5);
    std::bernoulli_distribution flip(0.1);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.rd) + " " + std::to_string(r.cd) + " " + std::to_string(r.frame));
        const int length = r.frame * r.steps;
        itpp::bvec tx(length), rx(length);
        ErrorRateSetup s;
        s.set(0, std::to_string(r.rd)).set(1, std::to_string(r.cd));
        s.txFrame = s.rxFrame = r.frame;
        for (int g = 0; g < length; ++g) tx[g] = bit(rng) ? 1 : 0;
        for (int g = 0; g < length; ++g) {
            const int sent = g >= r.rd ? static_cast<int>(tx[g - r.rd]) : 0;
            rx[g] = flip(rng) ? 1 - sent : sent;
            s.tx.push_back(static_cast<int>(tx[g]));
            s.rx.push_back(static_cast<int>(rx[g]));
        }
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, r.steps), "");
        itpp::BERC berc(r.rd, r.cd);
        berc.count(tx, rx);
        ASSERT_GT(berc.get_errors(), 0.0);
        EXPECT_EQ(resultTriples(*model).back(), triple(berc.get_errors(), berc.get_total_bits()));
    }
}

}  // namespace
