// The factory entries of the symmetric and antisymmetric FIR objects, one
// per instance, reached from the FIR factory for structures 7 and 8.
#include "diffeq/fir_sym_fltpt_cache.h"
#include "diffeq/fltpt_cache_builders.h"
#include "diffeq/fltpt_cache_factory.h"
#include "diffeq/fltpt_factory_rows.h"

using namespace diffeq::fltpt;

// Wraps the raw pointers of the record in typed views and builds the object from them inside the
// callback given to buildAndStore.
template <class In, class Coef, class Out>
void createFirDFSymFltptCache(const FirFltptArgs& a) {
    using Built = FilterFltptFIRDFSymSFcnCache<In, Coef, Out>;
    const std::int64_t samples = static_cast<std::int64_t>(a.frameLength) * a.numChannels;
    // Each channel has one state fewer than taps, so 5 taps and 2 channels give 8 states.
    const std::int64_t states = static_cast<std::int64_t>(a.numTaps - 1) * a.numChannels;
    buildAndStore(a.block, [&]() -> TunableDSPSFcnCache* {
        auto input = viewOver<typename Built::InArray>(a.inputData, samples);
        auto coefficients = viewOver<typename Built::CoefArray>(a.coeffData, a.numTaps);
        auto delayLines = viewOver<In>(a.stateData, states);
        auto output = viewOver<Out>(a.outputData, samples);
        auto* cache = new Built(input.get(), coefficients.get(), delayLines.get(), output.get(), a.frameLength,
                                a.numChannels, a.numTaps, a.circIndex, a.structure);
        // The views are released only once the constructor has returned. If a later view or the
        // constructor throws, the holders still own the views and free them.
        input.release();
        coefficients.release();
        delayLines.release();
        output.release();
        return cache;
    });
}

const FltptCacheFactoryTable<FirFltptArgs> kFirSymFltptFactories = DIFFEQ_FLTPT_FACTORY_ROWS(createFirDFSymFltptCache);
