// Prints the IR of one block as a C99 translation unit.
//
// Layout: a header comment (the block, the dialog parameters it was
// generated for, the functions, the bind slots field by field, what the
// caller supplies and the settings bit parity needs); pragmas that keep the
// compiler from contracting a * b + c; only the helpers and helper types the
// unit reaches (128-bit ones only where its formats need them, behind an
// #error for compilers without them); a context struct <blk>_ctx with a
// pointer per port buffer ("u0", "y0", ...), work vector and run-time
// parameter (named by their identifiers), the current-dims arrays of ports
// ("u0_dims", ...) and a cg_status; the static outlined library functions the
// block calls; then <blk>_start(ctx), <blk>_initialize(ctx),
// <blk>_output(ctx, const int* taskHits) and <blk>_outputDims(ctx), and the
// binding helpers
//   size_t <blk>_ctx_size(void);
//   void <blk>_bind(<blk>_ctx* ctx, void* const* slots);  // inputs, outputs,
//        work vectors, parameters, input dims, output dims, in that order
//   cg_status* <blk>_status(<blk>_ctx* ctx);
// Native C where the types allow (comparisons, integer arithmetic, shifts by
// constants, conversions that keep the value); loops of one pass print as
// their body. A run of statements from one source line gets one source-path
// comment before it, any other statement a trailing one. An element index
// outside an array of known length (ports, work vectors, run-time
// parameters, local arrays) reads and writes a file-scope sink, so code that
// runs on after a failed agreement check stays memory-safe; indices known to
// be in range (counters of loops with constant bounds) index directly.
#pragma once

#include <codegen/ir.h>

#include <string>
#include <vector>

namespace emit {

// The helper code every translation unit starts with.
const std::string& runtimeText();

// A valid C identifier made of the name (letters, digits, underscores).
std::string cIdentifier(const std::string& name);
// The prefix of a block's emitted functions (<prefix>_output ...): the
// name's identifier, with "b_" in front where the unit's names would
// otherwise begin with cg, nf, CG, NF or an underscore, or be a name of the
// C library (va_start).
std::string blockIdentifier(const std::string& name);

// What a block's generated C is named and defines for the program it is
// linked into, all made from the block's name: its file ("<id>.c"), its
// functions and its context type (everything else in the file is static).
struct EmittedNames {
    std::string file;
    std::vector<std::string> functions;
    std::vector<std::string> types;
};
EmittedNames emittedNames(const std::string& blockName);

std::string emitBlockC(const CG::BlockUnit& unit, const CG::ModelUnit& model);

}  // namespace emit
