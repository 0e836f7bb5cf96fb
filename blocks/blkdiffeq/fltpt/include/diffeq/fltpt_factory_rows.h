// The eight rows of a factory table from one entry template: row r is the
// entry instantiated on the input, coefficient and output arrays of row r
// (see fltpt_cache_factory.h).
#pragma once

#include "diffeq/fltpt_cache_factory.h"

#define DIFFEQ_FLTPT_FACTORY_ROW(entry, r)                                                            \
    &entry<diffeq::fltpt::FactoryRowTypes<r>::In, diffeq::fltpt::FactoryRowTypes<r>::Coef,            \
           diffeq::fltpt::FactoryRowTypes<r>::Out>

#define DIFFEQ_FLTPT_FACTORY_ROWS(entry)                                                              \
    {DIFFEQ_FLTPT_FACTORY_ROW(entry, 0), DIFFEQ_FLTPT_FACTORY_ROW(entry, 1),                          \
     DIFFEQ_FLTPT_FACTORY_ROW(entry, 2), DIFFEQ_FLTPT_FACTORY_ROW(entry, 3),                          \
     DIFFEQ_FLTPT_FACTORY_ROW(entry, 4), DIFFEQ_FLTPT_FACTORY_ROW(entry, 5),                          \
     DIFFEQ_FLTPT_FACTORY_ROW(entry, 6), DIFFEQ_FLTPT_FACTORY_ROW(entry, 7)}
