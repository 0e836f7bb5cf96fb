// Inside the facade: the expression of a handle a call needs, never empty.
#pragma once

#include <codegen/facade.h>

namespace CG::detail {

inline const ExprP& need(const CoreConstructionFacade::ExprH& h)
{
    if (!h.expr()) throw GenError("empty expression handle");
    return h.expr();
}

}  // namespace CG::detail
