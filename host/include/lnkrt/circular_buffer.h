// Circular buffers of fixed-size elements between the rates of a block.
//
// writeBuffer copies count elements of src to positions (*wr + i) mod cap,
// then moves *wr on by count (mod cap) and adds count to *fill. readBuffer
// copies the elements at (*rd + i) mod cap to dst, then moves *rd on by count
// (mod cap) and takes count from *fill. Blocks name the three companions in
// their work vectors "...TopIdx" (wr), "...BotIdx" (rd) and "...DtAvail" (fill).
//
// Preconditions (asserted in debug builds): 0 <= count <= cap, positions in
// 0 ... cap - 1, elemBytes > 0, and the fill staying within 0 ... cap. They
// report nothing and allocate nothing.
#pragma once

#include <cstdint>

void writeBuffer(void* buf, const void* src, int32_t count, int32_t* wr, int32_t* fill, int32_t cap, int32_t elemBytes);
void readBuffer(const void* buf, void* dst, int32_t count, int32_t* rd, int32_t* fill, int32_t cap, int32_t elemBytes);
