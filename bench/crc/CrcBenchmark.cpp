// CRC-32 (polynomial 0x04C11DB7, r = 32, one checksum per frame) over
// 1500-byte messages: the detector plug-in's mdlOutputs on frames of
// 12 000 + 32 bit elements (boolean and double), zlib's crc32, liquid-dsp's
// crc_generate_key and a plain byte-wise table loop on the same messages.
// Rates are message bytes per second. On a shared machine compare medians
// of interleaved runs: --benchmark_repetitions=9 --benchmark_min_time=0.2
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "sim/model.h"

#ifdef CORVAN_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef CORVAN_HAVE_LIQUID
#include <complex.h>
#include <liquid/liquid.h>
#endif

namespace {

// Times several CRC-32 implementations on one shared message. For the detector, the message is
// expanded to bits, extended with the table-driven checksum and fed to a simulated block. One
// model step runs first and its flag is checked, then the timed loop calls the block's output
// callback directly. The other benchmarks pass the packed bytes straight to their checksum
// routine, and all of them report through the same rate counter.
constexpr int kBytes = 1500;
constexpr int kBits = 8 * kBytes;
constexpr std::uint32_t kPoly = 0x04C11DB7;

// MSB-first CRC-32 without reflection or final XOR (the detector's form).
struct ByteTable {
    std::array<std::uint32_t, 256> t{};
    ByteTable() {
        for (std::uint32_t v = 0; v < 256; ++v) {
            std::uint32_t c = v << 24;
            // Eight shift steps divide the index byte by the polynomial. For v = 1, seven shifts
            // bring the bit to 0x80000000 and the eighth drops it and XORs in kPoly, so t[1] is
            // 0x04C11DB7.
            for (int i = 0; i < 8; ++i) c = (c & 0x80000000u) != 0 ? (c << 1) ^ kPoly : c << 1;
            t[v] = c;
        }
    }
    std::uint32_t crc(const std::uint8_t* p, int n) const {
        std::uint32_t reg = 0;
        // The register starts at zero, so leading zero bytes leave it at zero and n = 0 returns 0.
        for (int i = 0; i < n; ++i) reg = (reg << 8) ^ t[((reg >> 24) ^ p[i]) & 0xFFu];
        return reg;
    }
};

// The fixed seed and the static local give every caller the same bytes, built once on first use.
const std::vector<std::uint8_t>& message() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::mt19937 rng(1500);
        std::vector<std::uint8_t> b(kBytes);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        return b;
    }();
    return bytes;
}

// The message's bits, MSB first, followed by its checksum: a codeword.
std::vector<double> codewordBits() {
    const std::vector<std::uint8_t>& m = message();
    std::vector<double> bits;
    for (std::uint8_t b : m) {
        for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
    }
    const std::uint32_t crc = ByteTable().crc(m.data(), kBytes);
    // Appending the unmodified register, high bit first, makes the whole codeword divisible by the
    // polynomial, so a matching detector reports no error.
    for (int i = 31; i >= 0; --i) bits.push_back((crc >> i) & 1u);
    return bits;
}

void setRate(benchmark::State& state) {
    // Only message bytes count, not the 32 checksum bits: 1000 iterations are 1.5 MB, which
    // kIsRate divides by the elapsed time.
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBytes * 1e-6, benchmark::Counter::kIsRate);
}

void detector(benchmark::State& state, int dataType) {
    std::vector<sim::ArrayPtr> params;
    // 79764919 is kPoly in decimal, so the two must change together.
    for (const char* literal : {"79764919", "32", "0", "1"}) params.emplace_back(yx::parseLiteral(literal));
    sim::Model model("bench");
    sim::SourceSpec source;
    source.re = codewordBits();
    source.dataType = dataType;
    // Must match the length of codewordBits(): 12000 + 32 = 12032.
    source.frameSize = kBits + 32;
    source.frameBased = true;
    source.cyclic = true;
    model.addSource("src", source);
    sim::Block& crc = model.addBlock("crc", "blkcheckbits", std::move(params));
    sim::SinkSpec quiet;
    quiet.keep = false;
    model.addSink("msg", quiet);
    model.addSink("flag");
    model.connect("src", 0, "crc", 0);
    model.connect("crc", 0, "msg", 0);
    model.connect("crc", 1, "flag", 0);
    model.step();
    // After SkipWithError the timed loop below runs no iterations.
    if (model.block("flag").sinkData().re.at(0) != 0.0) state.SkipWithError("the codeword was flagged");
    const sysobj::OutputsFcn outputs = crc.callbacks().outputs;
    SysObjAdaptorSFun* record = crc.record();
    for (auto _ : state) {
        outputs(record, 0);
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_DetectorBoolean(benchmark::State& state) { detector(state, 8); }
void BM_DetectorDouble(benchmark::State& state) { detector(state, 0); }

void BM_ByteTableLoop(benchmark::State& state) {
    const ByteTable table;
    const std::vector<std::uint8_t>& m = message();
    for (auto _ : state) benchmark::DoNotOptimize(table.crc(m.data(), kBytes));
    setRate(state);
}

BENCHMARK(BM_DetectorBoolean);
BENCHMARK(BM_DetectorDouble);
BENCHMARK(BM_ByteTableLoop);

#ifdef CORVAN_HAVE_ZLIB
void BM_Zlib(benchmark::State& state) {
    const std::vector<std::uint8_t>& m = message();
    // zlib's CRC is reflected and complemented, so its value differs from ByteTable's and only the
    // speeds compare.
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, m.data(), kBytes));
    setRate(state);
}
BENCHMARK(BM_Zlib);
#endif

#ifdef CORVAN_HAVE_LIQUID
void BM_Liquid(benchmark::State& state) {
    // A copy, because crc_generate_key takes a non-const pointer.
    std::vector<std::uint8_t> m = message();
    for (auto _ : state) benchmark::DoNotOptimize(crc_generate_key(LIQUID_CRC_32, m.data(), kBytes));
    setRate(state);
}
BENCHMARK(BM_Liquid);
#endif

}  // namespace

BENCHMARK_MAIN();
