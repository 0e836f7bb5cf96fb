/*
 * Emits a table load and a range check into the generated code, so the comparison with count
 * happens when that code runs, not during generation.
 */
#include "llr/point_index_guard.h"

void appendPointIndexWithin(SIGEMIT::ConstructionFacade& g, const SIGEMIT::ConstructionFacade::IdxRef& index,
                            const SIGEMIT::ConstructionFacade::ExprH& tableElement,
                            const SIGEMIT::ConstructionFacade::ExprH& count, const char* path, int line)
{
    g.append(index = tableElement, path, line);
    g.beginIf(index < 0 || index >= count, path, line);
    g.append(index = 0, path, line);
    g.endIf(path, line);
}
