// Prints the IR of one block as a C translation unit.
//
// Layout: the arithmetic helpers; a context struct <blk>_ctx with a pointer
// per port buffer ("u0", "y0", ...), work vector and run-time parameter
// (named by their identifiers), the current-dims arrays of variable-size ports
// ("u0_dims", ...) and a cg_status; the static outlined library functions the
// block calls; then <blk>_start(ctx), <blk>_initialize(ctx),
// <blk>_output(ctx, const int* taskHits) and <blk>_outputDims(ctx) for the
// functions the generator built, and the binding helpers
//   size_t <blk>_ctx_size(void);
//   void <blk>_bind(<blk>_ctx* ctx, void* const* slots);  // inputs, outputs,
//        work vectors, parameters, input dims, output dims, in that order
//   cg_status* <blk>_status(<blk>_ctx* ctx);
// Every statement carries its source path and line as a trailing comment.
// An element index outside an array of known length (ports, work vectors,
// run-time parameters, local arrays) reads and writes a file-scope sink, so
// code that runs on after a failed agreement check stays memory-safe.
#pragma once

#include <codegen/ir.h>

#include <string>

namespace emit {

// The helper code every translation unit starts with.
const std::string& runtimeText();

// A valid C identifier made of the name (letters, digits, underscores).
std::string cIdentifier(const std::string& name);
// The prefix of a block's emitted functions (<prefix>_output ...).
std::string blockIdentifier(const std::string& name);

std::string emitBlockC(const CG::BlockUnit& unit, const CG::ModelUnit& model);

}  // namespace emit
