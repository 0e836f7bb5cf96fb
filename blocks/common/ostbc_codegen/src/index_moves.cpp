/*
 * Builds index expressions from constant steps, leaving out terms that would add nothing, and
 * appends each result as one generated statement.
 */
#include "ostbc_codegen/index_moves.h"

#include <cstdlib>

namespace ostbc_codegen {

namespace {

ExprH stepTerm(SIGEMIT::CoreCtx& g, int d, const IdxRef& stride) {
    const int magnitude = std::abs(d);
    if (magnitude == 1) return stride;
    return g.constE(static_cast<double>(magnitude)) * stride;
}

ExprH addStep(SIGEMIT::CoreCtx& g, const ExprH& base, int d, const IdxRef& stride) {
    if (d == 0) return base;
    // The sign picks the operator, so the constant stays positive: d = -3 gives base - 3.0 *
    // stride.
    return d > 0 ? base + stepTerm(g, d, stride) : base - stepTerm(g, d, stride);
}

}  // namespace

void moveIndex(SIGEMIT::CoreCtx& g, const IdxRef& index, int d1, const IdxRef& stride1, int d2,
               const IdxRef& stride2, const char* path, int line) {
    // Without this return the generated code would hold a plain index = index.
    if (d1 == 0 && d2 == 0) return;
    g.append(index = addStep(g, addStep(g, index, d1, stride1), d2, stride2), path, line);
}

void emitSizeCheck(SIGEMIT::CoreCtx& g, const ExprH& value, const IdxRef& zero, const char* path, int line) {
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
    g.append(g.callIdxVal(check, value, zero), path, line);
}

}  // namespace ostbc_codegen
