/*
 * Builds a modulator model from one test configuration. codegenModel has paramsOf turn the fields
 * into dialog strings, fills a cyclic source with pseudo-random valid symbols and passes both to
 * buildCpmModModel. The source and the dialog must agree on bits or integers and on the rate mode,
 * so both are derived from the same fields.
 */
#include "codegen_models.h"

#include <random>

// The smallest k with 2^k >= m: 8 gives 3, and 1 gives 0.
int bitsOf(int m) {
    int k = 0;
    while ((1 << k) < m) ++k;
    return k;
}

CpmModParams paramsOf(const CodegenConfig& c) {
    // Rows of a raised-cosine-like pulse: any real coefficients serve.
    std::string filter = "[";
    // A pulse of one symbol still gets two rows.
    const int rows = c.l < 2 ? 2 : c.l;
    for (int t = 0; t < rows; ++t) {
        for (int col = 0; col < c.sps; ++col) {
            filter += std::to_string(0.3 + 0.1 * t + 0.05 * col) + (col + 1 < c.sps ? " " : "");
        }
        filter += t + 1 < rows ? "; " : "]";
    }
    return CpmModParams()
        .set(0, std::to_string(c.m))
        .set(1, c.bits ? "1" : "2")
        .set(2, c.gray ? "2" : "1")
        .set(3, c.h)
        .set(8, std::to_string(c.l))
        .set(9, "0.4")
        .set(10, std::to_string(c.sps))
        .set(11, c.multirate ? "2" : "1")
        .set(12, filter)
        .set(13, c.prehistory)
        .set(15, c.single ? "2" : "1");
}

std::unique_ptr<sim::Model> codegenModel(const CodegenConfig& c) {
    const int k = c.bits ? bitsOf(c.m) : 1;
    CpmModSource source;
    source.frameBased = !c.multirate;
    // Multirate input carries one symbol per step, k bits or one integer; single-rate input
    // carries n symbols.
    source.frameSize = c.multirate ? k : c.n * k;
    source.dataType = c.inputType;
    source.cyclic = true;
    // Seeding from the name repeats a configuration's symbols within a run; renaming it changes
    // them.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    // 64 whole symbols, so cycling never splits a group of k bits.
    for (int i = 0; i < 64 * k; ++i) {
        // Integers are the odd levels from -(M - 1) to M - 1: for M 4, -3, -1, 1 and 3.
        source.values.push_back(c.bits ? static_cast<double>(rng() % 2)
                                       : 2.0 * static_cast<double>(rng() % static_cast<unsigned>(c.m)) - c.m + 1);
    }
    auto model = buildCpmModModel(paramsOf(c), source);
    if (c.multitasking) {
        model->settings().solverMode = 2;
    }
    return model;
}
