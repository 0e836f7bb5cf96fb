// The encoder's kernels, one per code, instantiated on the three value
// types of OstbcEncSFcnCache (fifteen in all). Each encodes every complete
// code block of every row of the frame from the input to the output view.
#pragma once

#include "runtime/OstbcEncSFcnCache.h"

template <class V> void encode2Tx(OstbcEncSFcnCache<V>& cache);
template <class V> void encode3TxRate3of4(OstbcEncSFcnCache<V>& cache);
template <class V> void encode3TxRate1of2(OstbcEncSFcnCache<V>& cache);
template <class V> void encode4TxRate3of4(OstbcEncSFcnCache<V>& cache);
template <class V> void encode4TxRate1of2(OstbcEncSFcnCache<V>& cache);
