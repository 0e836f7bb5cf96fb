// RS(255,223) over GF(256) (p = 0x187, b = 112), frames of 40 codewords from
// libfec's encoder, 0 or 16 random symbol errors per codeword (distinct
// positions, nonzero values), decoded by the decoder's frame kernel (uint8
// and double input) and by libfec's decode_rs_char on the same code and
// decode_rs_8 on its CCSDS code of the same size with the same error load.
// BCH(255,191), t = 8, b = 1, from a generator-polynomial encoder, 0 or 8
// bit errors per codeword, through the boolean kernel. Every decoded
// codeword is checked. Prints decoded Mbit/s of message bits and the ratios
// of the uint8 kernel to each. The block itself runs the same frames through
// its mdlOutputs (uint8, double and boolean input), beside IT++'s
// Reed_Solomon(8, 16, true) and BCH(255, 8, true) on their own codewords
// with the same error loads. Compare medians of interleaved runs:
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <fec.h>
}

#ifdef CORVAN_HAVE_ITPP
#include <itpp/comm/bch.h>
#include <itpp/comm/reedsolomon.h>
#endif

#include "BlockRuns.h"
#include "CodeEncoder.h"
#include "EngineHarness.h"
#include "cyclicdec/DecoderKernels.h"

namespace {

// Times three kinds of decoder on repeatable random frames and prints their rates side by side.
// The frame builders produce damaged codewords together with the messages that went into them. The
// runners convert those to the decoder's own element type, or for IT++ encode their own, then
// decode the whole set once untimed against the known messages and only then enter the timed loop.
// A mismatch ends the benchmark before any rate is set, so a wrong decoder gets no row in the
// closing table. Rates travel through the "Mbit/s" counter to the reporter, whose map main reads
// by benchmark function name.
constexpr int kWords = 40;
constexpr int kFrames = 250;  // 10000 codewords

// Symbols are held as int whatever the code, one bit per int for BCH, so one set of frames can be
// converted to uint8 or double input by the runners. Entry i of messages belongs to entry i of
// received.
struct Frames {
    int N, K;
    std::vector<std::vector<int>> received;  // per frame, kWords * N symbols
    std::vector<std::vector<int>> messages;  // per frame, kWords * K symbols
};

// Errors at distinct random positions with random nonzero values.
void addErrors(std::vector<int>& word, int count, int q, std::mt19937& rng) {
    // Shuffling a full list of indices makes the first count entries distinct, so no symbol is hit
    // twice and the error load is exactly count. The caller must keep count at or below the word
    // length; with 0 the word stays as it was.
    std::vector<int> positions(word.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
    std::shuffle(positions.begin(), positions.end(), rng);
    // XOR with a value in 1 to q-1 always changes the symbol. For q = 256 that is 1 to 255; for q
    // = 2 the remainder is always 0, so the value is 1 and the bit flips.
    for (int i = 0; i < count; ++i) word[static_cast<std::size_t>(positions[i])] ^= 1 + static_cast<int>(rng() % (q - 1u));
}

// RS(255,223) frames; ccsds: libfec's CCSDS code (encode_rs_8), else (0x187, 112, prim 1).
Frames rsFrames(int errors, bool ccsds) {
    // 32 parity symbols, 255 - 223, let the code correct 16 symbol errors. The CCSDS routines have
    // their code built in and take no handle, so rs stays null there.
    void* rs = ccsds ? nullptr : init_rs_char(8, 0x187, 112, 1, 32, 0);
    // The seed depends only on the arguments, so the kernel, libfec and block benchmarks that ask
    // for the same load decode identical words. The offset of 100 gives the CCSDS frames their own
    // data.
    std::mt19937 rng(errors + (ccsds ? 100 : 0));
    Frames f{255, 223, {}, {}};
    for (int fr = 0; fr < kFrames; ++fr) {
        std::vector<int> rx, msgs;
        for (int w = 0; w < kWords; ++w) {
            std::vector<unsigned char> data(255);
            // Only the first 223 bytes are message; the encoder writes the 32 parity bytes behind
            // them, which makes the codeword systematic.
            for (int i = 0; i < 223; ++i) data[static_cast<std::size_t>(i)] = static_cast<unsigned char>(rng());
            if (ccsds) {
                encode_rs_8(data.data(), data.data() + 223, 0);
            } else {
                encode_rs_char(rs, data.data(), data.data() + 223);
            }
            std::vector<int> word(data.begin(), data.end());
            // The message is saved before the errors go in, because it is the reference the
            // decoders are checked against.
            msgs.insert(msgs.end(), word.begin(), word.begin() + 223);
            addErrors(word, errors, 256, rng);
            rx.insert(rx.end(), word.begin(), word.end());
        }
        f.received.push_back(rx);
        f.messages.push_back(msgs);
    }
    if (rs) free_rs_char(rs);
    return f;
}

// Systematic binary codewords of 191 message bits and 64 parity bits, with 285 (0x11D) as the
// field polynomial. The values must agree with kBch255 and kBchParams, or the check pass in the
// runners fails.
Frames bchFrames(int errors) {
    const RefField field(8, 285);
    const CodeEncoder encoder(field, 8, 1, true);
    std::mt19937 rng(errors + 7);
    Frames f{255, 191, {}, {}};
    // 50 frames here, 2000 codewords, against 250 for RS.
    for (int fr = 0; fr < kFrames / 5; ++fr) {
        std::vector<int> rx, msgs;
        for (int w = 0; w < kWords; ++w) {
            std::vector<int> message(191);
            for (int& b : message) b = static_cast<int>(rng() & 1u);
            std::vector<int> word = encoder.encode(message);
            msgs.insert(msgs.end(), message.begin(), message.end());
            // With q = 2 each error is one flipped bit.
            addErrors(word, errors, 2, rng);
            rx.insert(rx.end(), word.begin(), word.end());
        }
        f.received.push_back(rx);
        f.messages.push_back(msgs);
    }
    return f;
}

// One iteration is one frame of 40 codewords, and only message bits count, not parity. An RS frame
// gives 40 * 223 * 8 = 71360 bits and a BCH frame 40 * 191 * 1 = 7640. kIsRate makes the library
// divide the total by the elapsed time.
void setRate(benchmark::State& state, int K, int bitsPerSymbol) {
    state.counters["Mbit/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWords * K * bitsPerSymbol * 1e-6, benchmark::Counter::kIsRate);
}

// Runs one entry of the kernel table directly, without the block around it. In must be the element
// type that entry reads and writes, since the buffers are handed over as bare pointers; the
// benchmarks below pair uint8_t with entries 4 and 2, and double with 0.
template <typename In>
void kernelOn(benchmark::State& state, const Frames& f, const CodeSpec& code, int entry, int bitsPerSymbol) {
    EngineHarness h(code, kWords);
    std::vector<std::vector<In>> inputs;
    for (const auto& rx : f.received) inputs.emplace_back(rx.begin(), rx.end());
    std::vector<In> msgOut(static_cast<std::size_t>(kWords * code.K)), countOut(kWords);
    auto s = h.state(false, true);
    // The output buffers are set once and overwritten by each frame; only the input pointer moves
    // between calls, so the timed loop copies no input.
    s.messageOutput = msgOut.data();
    s.errorCountOutput = countOut.data();
    const BerlekampKernelFn kernel = berlekampKernelTable[static_cast<std::size_t>(entry)];
    for (std::size_t fr = 0; fr < inputs.size(); ++fr) {  // check every codeword once
        s.inputSignal = inputs[fr].data();
        kernel(0, 0, &s);
        if (!std::equal(msgOut.begin(), msgOut.end(), f.messages[fr].begin())) {
            // Returning before the timed loop also skips setRate, so the run carries no rate.
            state.SkipWithError("a codeword was decoded wrongly");
            return;
        }
    }
    std::size_t fr = 0;
    for (auto _ : state) {
        s.inputSignal = inputs[fr].data();
        kernel(0, 0, &s);
        benchmark::DoNotOptimize(msgOut.data());
        // Cycling through the frames keeps the loop from decoding one error pattern over and over.
        fr = (fr + 1) % inputs.size();
    }
    setRate(state, code.K, bitsPerSymbol);
}

// 0x187 is the 391 written in kRsParams; kernel and block must describe the same code because both
// decode the frames of rsFrames.
const CodeSpec kRs255{255, 223, 8, 16, 112, 0, 0x187};
const CodeSpec kBch255{255, 191, 8, 8, 1, 0, 285, true};

// The library may call a benchmark function several times while it settles the iteration count.
// Each call rebuilds and rechecks the frames, but outside the timed loop, so this costs run time
// and not accuracy.
void rsKernelUint8_0(benchmark::State& state) { kernelOn<uint8_t>(state, rsFrames(0, false), kRs255, 4, 8); }
void rsKernelUint8_16(benchmark::State& state) { kernelOn<uint8_t>(state, rsFrames(16, false), kRs255, 4, 8); }
void rsKernelDouble_16(benchmark::State& state) { kernelOn<double>(state, rsFrames(16, false), kRs255, 0, 8); }
void bchKernelBoolean_0(benchmark::State& state) { kernelOn<uint8_t>(state, bchFrames(0), kBch255, 2, 1); }
void bchKernelBoolean_8(benchmark::State& state) { kernelOn<uint8_t>(state, bchFrames(8), kBch255, 2, 1); }

// libfec on frames of 40 codewords, each decoded in place from a copy.
void fecOn(benchmark::State& state, const Frames& f, bool ccsds) {
    // ccsds must match the flag the frames were built with, as the two codes differ although both
    // are (255,223).
    void* rs = ccsds ? nullptr : init_rs_char(8, 0x187, 112, 1, 32, 0);
    std::vector<std::vector<unsigned char>> inputs;
    for (const auto& rx : f.received) inputs.emplace_back(rx.begin(), rx.end());
    std::vector<unsigned char> work(255);
    const auto decodeFrame = [&](const std::vector<unsigned char>& in, std::vector<unsigned char>* messages) {
        for (int w = 0; w < kWords; ++w) {
            // The decoders correct in place, so the copy keeps the stored frame damaged for its
            // next turn in the cycle. It is part of the timed work.
            std::memcpy(work.data(), in.data() + 255 * w, 255);
            if (ccsds) {
                // A null position list with a count of 0 means no erasures are given. The return
                // value is not used; the check pass compares the messages instead.
                decode_rs_8(work.data(), nullptr, 0, 0);
            } else {
                decode_rs_char(rs, work.data(), nullptr, 0);
            }
            // Messages are gathered only in the check pass; the timed loop passes null and leaves
            // each result in work, where the next codeword overwrites it.
            if (messages) messages->insert(messages->end(), work.begin(), work.begin() + 223);
        }
    };
    for (std::size_t fr = 0; fr < inputs.size(); ++fr) {
        std::vector<unsigned char> messages;
        decodeFrame(inputs[fr], &messages);
        if (!std::equal(messages.begin(), messages.end(), f.messages[fr].begin())) {
            state.SkipWithError("a codeword was decoded wrongly");
            if (rs) free_rs_char(rs);
            return;
        }
    }
    std::size_t fr = 0;
    for (auto _ : state) {
        decodeFrame(inputs[fr], nullptr);
        benchmark::DoNotOptimize(work.data());
        fr = (fr + 1) % inputs.size();
    }
    setRate(state, 223, 8);
    if (rs) free_rs_char(rs);
}

void fecDecodeRsChar_0(benchmark::State& state) { fecOn(state, rsFrames(0, false), false); }
void fecDecodeRsChar_16(benchmark::State& state) { fecOn(state, rsFrames(16, false), false); }
void fecDecodeRs8_0(benchmark::State& state) { fecOn(state, rsFrames(0, true), true); }
void fecDecodeRs8_16(benchmark::State& state) { fecOn(state, rsFrames(16, true), true); }

// The time column is per frame of 40 codewords, not per codeword.
BENCHMARK(rsKernelUint8_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(rsKernelUint8_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(rsKernelDouble_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(fecDecodeRsChar_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(fecDecodeRsChar_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(fecDecodeRs8_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(fecDecodeRs8_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(bchKernelBoolean_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(bchKernelBoolean_8)->Unit(benchmark::kMicrosecond);

// The plug-in on the same frames: copies each frame into its input port and
// calls mdlOutputs.
template <typename In>
void blockOn(benchmark::State& state, const Frames& f, const std::vector<std::string>& params, int type,
             int bitsPerSymbol) {
    // 40 * 255 = 10200 input elements per step.
    const int width = kWords * f.N;
    // In and type must name the same element type: 3 goes with uint8_t, 0 with double and 8 with
    // uint8_t holding booleans. The port pointers are cast to In without a conversion.
    BlockRun block(params, width, type);
    if (!block.error().empty()) {
        state.SkipWithError(block.error().c_str());
        return;
    }
    std::vector<std::vector<In>> inputs;
    for (const auto& rx : f.received) inputs.emplace_back(rx.begin(), rx.end());
    // Fetched once and reused for every frame, so each step reads whatever was last copied to this
    // address.
    In* in = block.input<In>();
    for (std::size_t fr = 0; fr < inputs.size(); ++fr) {  // check every codeword once
        std::copy(inputs[fr].begin(), inputs[fr].end(), in);
        block.step();
        const In* out = block.messages<In>();
        if (!std::equal(out, out + kWords * f.K, f.messages[fr].begin())) {
            state.SkipWithError("a codeword was decoded wrongly");
            return;
        }
    }
    std::size_t fr = 0;
    for (auto _ : state) {
        // The copy into the port is timed along with the step, unlike in kernelOn, which only
        // redirects a pointer.
        std::copy(inputs[fr].begin(), inputs[fr].end(), in);
        block.step();
        benchmark::DoNotOptimize(block.messages<In>());
        fr = (fr + 1) % inputs.size();
    }
    setRate(state, f.K, bitsPerSymbol);
}

// The literals are in the order the block expects its parameters. 391 is decimal for 0x187.
const std::vector<std::string> kRsParams = {"255", "223", "8", "16", "391", "112", "0", "0", "[1]", "0", "0", "2"};
const std::vector<std::string> kBchParams = {"255", "191", "8", "8", "285", "1", "0", "0", "[1]", "0", "0", "1"};

void blockRsUint8_0(benchmark::State& state) { blockOn<uint8_t>(state, rsFrames(0, false), kRsParams, 3, 8); }
void blockRsUint8_16(benchmark::State& state) { blockOn<uint8_t>(state, rsFrames(16, false), kRsParams, 3, 8); }
void blockRsDouble_16(benchmark::State& state) { blockOn<double>(state, rsFrames(16, false), kRsParams, 0, 8); }
void blockBchBoolean_0(benchmark::State& state) { blockOn<uint8_t>(state, bchFrames(0), kBchParams, 8, 1); }
void blockBchBoolean_8(benchmark::State& state) { blockOn<uint8_t>(state, bchFrames(8), kBchParams, 8, 1); }

BENCHMARK(blockRsUint8_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(blockRsUint8_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(blockRsDouble_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(blockBchBoolean_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(blockBchBoolean_8)->Unit(benchmark::kMicrosecond);

#ifdef CORVAN_HAVE_ITPP
// IT++ on frames of 40 of its own codewords (bits), `errors` symbol errors
// of `m` bits each per codeword (m = 1: bit errors).
template <typename Coder>
void itppOn(benchmark::State& state, Coder& coder, int n, int k, int m, int errors) {
    std::mt19937 rng(static_cast<unsigned>(errors + 11));
    // 25 frames make 1000 codewords.
    const int frames = 25;
    std::vector<itpp::bvec> received, messages;
    for (int fr = 0; fr < frames; ++fr) {
        // The coder works on bits, so a message frame holds 40 * k * m of them: 71360 for RS with
        // k = 223 and m = 8.
        itpp::bvec message(kWords * k * m);
        for (int i = 0; i < message.size(); ++i) message[i] = static_cast<int>(rng() & 1u);
        itpp::bvec coded = coder.encode(message);
        for (int w = 0; w < kWords; ++w) {
            // Errors are drawn on an all-zero word, which leaves a pure error pattern of n symbols
            // to lay over the coded bits. This keeps the load counted in symbols, as for the other
            // decoders.
            std::vector<int> symbols(static_cast<std::size_t>(n), 0);
            addErrors(symbols, errors, 1 << m, rng);
            for (int s = 0; s < n; ++s) {
                for (int b = 0; b < m; ++b) {
                    // Adding bin(1) is addition modulo 2, so it flips the bit. Symbol s of
                    // codeword w starts at bit (w * n + s) * m: with n = 255, m = 8, w = 1, s = 2
                    // and b = 3 that is 257 * 8 + 3 = 2059.
                    if ((symbols[static_cast<std::size_t>(s)] >> b) & 1) coded[(w * n + s) * m + b] += itpp::bin(1);
                }
            }
        }
        received.push_back(coded);
        messages.push_back(message);
    }
    itpp::bvec decoded, valid;
    for (int fr = 0; fr < frames; ++fr) {
        coder.decode(received[static_cast<std::size_t>(fr)], decoded, valid);
        if (decoded != messages[static_cast<std::size_t>(fr)]) {
            state.SkipWithError("a codeword was decoded wrongly");
            return;
        }
    }
    int fr = 0;
    for (auto _ : state) {
        coder.decode(received[static_cast<std::size_t>(fr)], decoded, valid);
        benchmark::DoNotOptimize(decoded._data());
        fr = (fr + 1) % frames;
    }
    setRate(state, k, m);
}

void itppReedSolomon_0(benchmark::State& state) {
    itpp::Reed_Solomon rs(8, 16, true);
    itppOn(state, rs, 255, 223, 8, 0);
}
void itppReedSolomon_16(benchmark::State& state) {
    itpp::Reed_Solomon rs(8, 16, true);
    itppOn(state, rs, 255, 223, 8, 16);
}
void itppBch_0(benchmark::State& state) {
    itpp::BCH bch(255, 8, true);
    // The message length comes from the coder, so message sizes and the rate follow the code it
    // built.
    itppOn(state, bch, 255, bch.get_k(), 1, 0);
}
void itppBch_8(benchmark::State& state) {
    itpp::BCH bch(255, 8, true);
    itppOn(state, bch, 255, bch.get_k(), 1, 8);
}

BENCHMARK(itppReedSolomon_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(itppReedSolomon_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(itppBch_0)->Unit(benchmark::kMicrosecond);
BENCHMARK(itppBch_8)->Unit(benchmark::kMicrosecond);
#endif

// Collects decoded Mbit/s per benchmark for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // Keeps one rate per benchmark while the normal console output still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("Mbit/s");
            // Runs that stopped on an error never reached setRate and are left out here.
            if (it == run.counters.end()) continue;
            // With --benchmark_repetitions=9 the nine single runs are passed over and only the
            // median aggregate is stored; without repetitions the single run is stored. The
            // conditional binds more loosely than ||, so both repetition tests belong to its last
            // branch.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : !run.repetitions || run.repetitions == 1) {
                rates[run.run_name.function_name] = it->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out, failed or was not built reads as 0, which the divisions
    // below test for.
    const auto rate = [&](const char* name) {
        const auto it = reporter.rates.find(name);
        return it == reporter.rates.end() ? 0.0 : it->second;
    };
    std::printf("\n%-24s %12s %18s %18s\n", "decoder", "Mbit/s", "blockRsUint8_16/x", "blockBch_8/x");
    // The map is ordered, so rows come out by name. Both columns divide the block's rate by the
    // row's, so above 1 the block is faster: 500 for the block and 250 in the row print 2.00. A
    // column means something only for rows of the same code family.
    for (const auto& [name, r] : reporter.rates) {
        const double rs = r > 0.0 ? rate("blockRsUint8_16") / r : 0.0;
        const double bch = r > 0.0 ? rate("blockBchBoolean_8") / r : 0.0;
        std::printf("%-24s %12.2f %18.2f %18.2f\n", name.c_str(), r, rs, bch);
    }
    // The bars are printed for the reader and do not affect the exit code. A ratio whose benchmark
    // did not run shows as 0.00, as the second does when IT++ is not built in.
    std::printf("\nbars: blockRsUint8_16 / fecDecodeRs8_16 = %.2f (>= 1), blockBchBoolean_8 / itppBch_8 = %.2f (>= 10)\n",
                rate("fecDecodeRs8_16") > 0 ? rate("blockRsUint8_16") / rate("fecDecodeRs8_16") : 0.0,
                rate("itppBch_8") > 0 ? rate("blockBchBoolean_8") / rate("itppBch_8") : 0.0);
    benchmark::Shutdown();
    return 0;
}
