// What the printer reads off the IR before printing: counted loops, which
// variables are read or written, values with a known range, and
// substitution of a constant for a variable.
#pragma once

#include <codegen/ir.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace emit::detail {

// for (v = first; v < end (or <= last); v = v + 1) with a body that never
// writes v.
struct CountedLoop {
    const CG::Var* var = nullptr;
    bool constantBounds = false;  // first and last are known
    int64_t first = 0, last = -1; // iterations first..last (constant bounds)
    bool stepIsIncrement = false; // v + 1 cannot overflow: print ++v
};
std::optional<CountedLoop> countedLoop(const CG::Stmt& forStmt);

// Variables an expression or block reads or writes (the target of an
// assignment is written; its indices are read; an address taken is both).
struct VarUse {
    std::set<const CG::Var*> read, written;
};
void collectUse(const CG::ExprP& e, VarUse& use);
void collectUse(const CG::Block& b, VarUse& use);

// No assignment, call or other effect in the expression.
bool isPure(const CG::ExprP& e);

// The integer constant an expression is (a constant or an integer cast of one).
std::optional<int64_t> intConstant(const CG::ExprP& e);

// The value range of an integer expression given ranges of variables.
using Ranges = std::map<const CG::Var*, std::pair<int64_t, int64_t>>;
std::optional<std::pair<int64_t, int64_t>> valueRange(const CG::ExprP& e, const Ranges& vars);

// The block with every read of v replaced by the constant c (of v's type).
CG::Block substitute(const CG::Block& b, const CG::Var* v, int64_t c);

// Whether the variable is only ever a loop counter: every reference is
// inside a counted loop over it that sets it first, and no such loop holds
// another one over it. Such a variable carries nothing past its loops.
bool onlyLoopCounter(const CG::Block& fcnBody, const CG::Var* v);

}  // namespace emit::detail
