// "STDDEV" against the closed forms evaluated here in long double, across
// the five modes, double and single, one value for all channels or one per
// channel, and frame-based channels of N elements (element period Ts / N);
// the examples worked by hand; a triggered sample time.
#include <gtest/gtest.h>

#include <cmath>

#include "NoiseModel.h"

namespace {

// Each list is indexed by channel, and the two channels differ in every quantity, so mixing up the
// channels would change the expected value.
struct Levels {
    std::vector<double> db = {0.0, 30.0};  // per channel (or the first for all)
    std::vector<double> bits = {1.0, 4.0};
    std::vector<double> power = {1.0, 0.25};
    std::vector<double> symbolPeriod = {0.25, 0.5};  // not shorter than Ts / N = 0.25
    std::vector<double> variance = {2.0, 0.5};
};

// Works out the expected deviation from the levels alone, as the square root of a variance. Modes
// 1 and 2 scale the power by symbol period over element period; mode 3 uses the ratio alone. For
// mode 1, channel 1: 4 bits and 30 dB give about 36.02 dB, a ratio of 4000, so the variance is
// 0.25 * 0.5 / (4000 * 0.25) = 1.25e-4 and the result about 0.01118.
long double closedForm(int mode, const Levels& l, int c, long double Ts, int N) {
    const long double db = l.db[c], bits = l.bits[c], power = l.power[c], period = l.symbolPeriod[c];
    const long double element = Ts / N;
    switch (mode) {
        case 1: return std::sqrt(power * period / (std::pow(10.0L, (10.0L * std::log10(bits) + db) / 10.0L) * element));
        case 2: return std::sqrt(power * period / (std::pow(10.0L, db / 10.0L) * element));
        case 3: return std::sqrt(power / std::pow(10.0L, db / 10.0L));
        case 4: return std::sqrt(static_cast<long double>(l.variance[c]));
        default: return 0.0L;
    }
}

// Runs initialization only, with no simulation step, and returns work vector 0 as it then stands.
// Taking the setup by value lets callers go on changing theirs.
std::vector<double> stdDevOf(NoiseSetup s) {
    auto model = noiseModel(s);
    model->initialize();
    return model->block("awgn").dworkValues(0);
}

TEST(StdDev, ClosedFormsAcrossModesTypesAndShapes) {
    for (int mode = 1; mode <= 5; ++mode) {
        for (int type : {0, 1}) {
            for (bool perChannel : {false, true}) {
                Levels l;
                if (!perChannel) {
                    // With one shared value the block sees only element 0, so element 1 is made
                    // equal and closedForm can still index by channel. The dB list is then set to
                    // 30, since copying its first element would leave only the 0 dB case.
                    for (auto* v : {&l.db, &l.bits, &l.power, &l.symbolPeriod, &l.variance}) (*v)[1] = (*v)[0];
                    l.db = {30.0, 30.0};
                }
                auto lit = [&](const std::vector<double>& v) {
                    return perChannel ? rowLiteral(v) : rowLiteral({v[0]});
                };
                NoiseSetup s;
                s.dataType = type;
                s.set(0, std::to_string(mode)).set(1, lit(l.db)).set(2, lit(l.db)).set(3, lit(l.db));
                s.set(4, lit(l.bits)).set(5, lit(l.power)).set(6, lit(l.symbolPeriod)).set(7, lit(l.variance));
                // In mode 5 the variance arrives as an input signal, one value per channel here,
                // and the deviation expected after initialization is 0.
                if (mode == 5) s.variance = {1.0, 1.0};
                const std::vector<double> got = stdDevOf(s);
                // The vector has one element per channel even when the dialog gives a single
                // value. Stopping here keeps the loop below from indexing past its end.
                ASSERT_EQ(got.size(), 2u);
                for (int c = 0; c < 2; ++c) {
                    const long double want = closedForm(mode, l, c, s.period, s.rows);
                    // The tolerance is relative, wider for single precision, and becomes absolute
                    // when the expected value is 0.
                    const long double tol = (type == 0 ? 1e-13L : 1e-6L) * (want == 0 ? 1 : want);
                    EXPECT_NEAR(got[static_cast<size_t>(c)], static_cast<double>(want), static_cast<double>(tol))
                        << "mode " << mode << " type " << type << " perChannel " << perChannel << " c " << c;
                }
            }
        }
    }
}

// With 1 bit per symbol the term 10 * log10(1) is exactly 0, so both modes work from the same dB
// value and exact equality can be required.
TEST(StdDev, OneBitPerSymbolEbNoEqualsEsNoBitForBit) {
    for (int type : {0, 1}) {
        NoiseSetup eb;
        eb.dataType = type;
        eb.set(0, "1").set(1, "[3.5 -2]").set(4, "1").set(6, "0.25");
        NoiseSetup es = eb;
        es.set(0, "2").set(2, "[3.5 -2]");
        EXPECT_EQ(stdDevOf(eb), stdDevOf(es)) << type;
    }
}

TEST(StdDev, WorkedExamples) {
    // Es/No 0 dB, power 1, symbol period = element period: s = 1.
    NoiseSetup es;
    es.set(0, "2").set(2, "0").set(6, "0.25");
    EXPECT_EQ(stdDevOf(es), (std::vector<double>{1.0, 1.0}));
    // SNR 3.0103 dB with power 2: s within 1e-5 of 1.
    NoiseSetup snr;
    // 10^0.30103 is about 2, so the variance is 2 / 2 = 1.
    snr.set(0, "3").set(3, "3.0103").set(5, "2");
    for (double v : stdDevOf(snr)) EXPECT_NEAR(v, 1.0, 1e-5);
}

// Doubling the rows at an unchanged period halves the element period, which divides the variance
// in modes 1 and 2. The symbol period of 1 stays longer than the element period in both setups.
TEST(StdDev, DoublingTheElementsPerChannelDoublesTheVariance) {
    for (const char* mode : {"1", "2"}) {
        NoiseSetup a;
        a.set(0, mode).set(6, "1");
        NoiseSetup b = a;
        b.rows = 2 * a.rows;
        const double sa = stdDevOf(a)[0], sb = stdDevOf(b)[0];
        EXPECT_NEAR(sb * sb / (sa * sa), 2.0, 1e-12) << mode;
    }
}

TEST(StdDev, TriggeredSampleTimeInModesOneAndTwo) {
    for (const char* mode : {"1", "2", "3"}) {
        NoiseSetup s;
        s.set(0, mode);
        s.triggered = true;
        auto model = noiseModel(s);
        std::string error;
        try {
            model->initialize();
        } catch (const sim::BlockError& e) {
            error = e.id();
            EXPECT_EQ(e.callback(), "mdlInitializeConditions");
            EXPECT_EQ(model->block("awgn").dworkValues(0), (std::vector<double>{0.0, 0.0}));  // as it was
        }
        // Mode 3 does not depend on the element period and must initialize without an error. For
        // the other two modes an empty string here means nothing was thrown, which fails the test.
        EXPECT_EQ(error, std::string(mode) == "3" ? "" : "comm:system:trigSampTimesNotSupSnr") << mode;
    }
}

}  // namespace
