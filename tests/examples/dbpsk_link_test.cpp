// The DBPSK link example (examples/dbpsk_link.json): PN bits, the DBPSK
// modulator, the AWGN channel at three Eb/No, the demodulator and the
// error-rate block. Each error count lies within four standard deviations
// of the closed form for DBPSK, Pb = exp(-Eb/No) / 2, over the bits sent.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "run_corvan.h"

namespace {

struct ErrorRate {
    double rate = -1, errors = -1, symbols = -1;
};

// The three values printed under "NAME:".
ErrorRate printed(const std::string& out, const std::string& name) {
    ErrorRate r;
    const std::size_t at = out.find(name + ":\n");
    if (at == std::string::npos) return r;
    std::istringstream(out.substr(at + name.size() + 2)) >> r.rate >> r.errors >> r.symbols;
    return r;
}

TEST(DbpskLinkExample, ErrorRatesMatchTheClosedForm) {
    const corvantest::ProgramRun run = corvantest::corvan({"run", "--quiet", EXAMPLES_DIR "/dbpsk_link.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no warning either
    constexpr double kBits = 20000;
    // The counts the README shows for this noise file.
    const std::map<int, double> readme = {{0, 3742}, {3, 1364}, {6, 187}};
    for (const auto& [db, shown] : readme) {
        SCOPED_TRACE(std::to_string(db) + " dB");
        const ErrorRate r = printed(run.out, "ber" + std::to_string(db) + "dB");
        EXPECT_EQ(r.errors, shown);
        const double p = 0.5 * std::exp(-std::pow(10.0, db / 10.0));
        const double sigma = std::sqrt(kBits * p * (1 - p));
        EXPECT_EQ(r.symbols, kBits) << run.out;
        EXPECT_NEAR(r.errors, kBits * p, 4 * sigma) << run.out;
        EXPECT_DOUBLE_EQ(r.rate, r.errors / r.symbols);
    }
}

}  // namespace
