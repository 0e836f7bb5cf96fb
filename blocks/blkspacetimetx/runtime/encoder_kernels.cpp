/*
 * Joins the space-time block codes to the cache's value types. A kernel hands encodeFrame a block
 * size and a code function; encodeFrame builds the entry writer that fits the cache, and
 * forEachCodeBlock passes block places to the code, which writes through that writer without
 * knowing the number format. The template bodies are in this source file and not in the header, so
 * other files can link only to the instantiations listed at the end.
 */
#include "runtime/encoder_kernels.h"

#include "runtime/encode_kernels.h"
#include "runtime/fixpt_entry_writer.h"
#include "runtime/float_entry_writer.h"

using VELDSPFixpt::Fixpt;
using VELDSPFixpt::Fltpt;

namespace {

// Overload resolution on the cache type picks the writer at compile time. The fixed-point writer
// keeps references to the cache's values, so it must not outlive the cache.
FixptEntryWriter writerOf(OstbcEncSFcnCache<Fixpt>& c) {
    return FixptEntryWriter(*c.input, *c.temp1, *c.temp2, *c.output);
}
FloatEntryWriter<creal32_T> writerOf(OstbcEncSFcnCache<Fltpt<std::complex<float>>>& c) {
    return FloatEntryWriter<creal32_T>(c.input->data(), c.output->data());
}
FloatEntryWriter<creal_T> writerOf(OstbcEncSFcnCache<Fltpt<std::complex<double>>>& c) {
    return FloatEntryWriter<creal_T>(c.input->data(), c.output->data());
}

template <class V, class Code>
void encodeFrame(OstbcEncSFcnCache<V>& c, int K, Code code) {
    auto writer = writerOf(c);
    forEachCodeBlock(c.outDim0, c.outDim1, c.outDim01Len, K, c.slotsPerBlock,
                     [&](const CodeBlockPlace& place) { code(writer, place); });
}

}  // namespace

template <class V>
void encode2Tx(OstbcEncSFcnCache<V>& c) {
    encodeFrame(c, 2, [](auto& w, const CodeBlockPlace& p) { ostbc_codes::twoAntennas(w, p); });
}
template <class V>
void encode3TxRate3of4(OstbcEncSFcnCache<V>& c) {
    encodeFrame(c, 3, [](auto& w, const CodeBlockPlace& p) { ostbc_codes::threeAntennasRate3of4(w, p); });
}
template <class V>
void encode3TxRate1of2(OstbcEncSFcnCache<V>& c) {
    // K is the number of input symbols in a block: 2 symbols at rate 1/2 take 2 / 0.5 = 4 slots,
    // as 3 symbols at rate 3/4 do.
    encodeFrame(c, 2, [](auto& w, const CodeBlockPlace& p) { ostbc_codes::threeAntennasRate1of2(w, p); });
}
template <class V>
void encode4TxRate3of4(OstbcEncSFcnCache<V>& c) {
    encodeFrame(c, 3, [](auto& w, const CodeBlockPlace& p) { ostbc_codes::fourAntennasRate3of4(w, p); });
}
template <class V>
void encode4TxRate1of2(OstbcEncSFcnCache<V>& c) {
    encodeFrame(c, 2, [](auto& w, const CodeBlockPlace& p) { ostbc_codes::fourAntennasRate1of2(w, p); });
}

// A new kernel needs a line here as well, or its callers fail to link.
#define OSTBC_ENCODER_KERNELS(V)                                \
    template void encode2Tx<V>(OstbcEncSFcnCache<V>&);         \
    template void encode3TxRate3of4<V>(OstbcEncSFcnCache<V>&); \
    template void encode3TxRate1of2<V>(OstbcEncSFcnCache<V>&); \
    template void encode4TxRate3of4<V>(OstbcEncSFcnCache<V>&); \
    template void encode4TxRate1of2<V>(OstbcEncSFcnCache<V>&);
OSTBC_ENCODER_KERNELS(Fixpt)
OSTBC_ENCODER_KERNELS(Fltpt<std::complex<float>>)
OSTBC_ENCODER_KERNELS(Fltpt<std::complex<double>>)
