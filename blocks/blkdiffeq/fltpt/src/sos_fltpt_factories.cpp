// The factory entries of the second-order-section objects and their four
// tables: each entry makes the views over the host buffers, builds its
// instance and stores it as the user data.
#include <type_traits>

#include "diffeq/fltpt_cache_builders.h"
#include "diffeq/fltpt_cache_factory.h"
#include "diffeq/fltpt_factory_rows.h"
#include "diffeq/sos_fltpt_caches.h"

using namespace diffeq::fltpt;

namespace {

// Shared builder of the four structures: the cache class template is the only thing the factories
// below vary, and the view types come from the class that is built.
template <template <class, class, class> class Cache, class In, class Coef, class Out>
void buildSosCache(const SosFltptArgs& a) {
    using Built = Cache<In, Coef, Out>;
    using InArray = typename Built::InArray;
    using CoefArray = typename Built::CoefArray;
    // One factor is widened before the multiplication, since a 32-bit product could overflow:
    // 65536 samples by 32768 channels is already 2^31.
    const std::int64_t samples = static_cast<std::int64_t>(a.frameLength) * a.numChannels;
    // Two states per section and channel: 3 sections over 2 channels need 12.
    const std::int64_t states = 2 * static_cast<std::int64_t>(a.numSections) * a.numChannels;
    buildAndStore(a.block, [&]() -> TunableDSPSFcnCache* {
        auto input = viewOver<InArray>(a.inputData, samples);
        // Five coefficients per section and one scale value more than there are sections: 3
        // sections take 15 coefficients and 4 scale values.
        auto coefficients = viewOver<CoefArray>(a.coeffData, 5 * static_cast<std::int64_t>(a.numSections));
        auto scaleValues = viewOver<CoefArray>(a.scaleData, static_cast<std::int64_t>(a.numSections) + 1);
        auto stateView = viewOver<Out>(a.stateData, states);
        Built* cache = nullptr;
        // Decided at compile time because the constructors differ: classes derived from the
        // two-state base take a second state view of the same length, placed before the output.
        // For the others poleStateData is not read.
        if constexpr (std::is_base_of_v<SosTwoStateFltptCache<In, Coef, Out>, Built>) {
            auto poleStates = viewOver<Out>(a.poleStateData, states);
            auto output = viewOver<Out>(a.outputData, samples);
            cache = new Built(input.get(), coefficients.get(), scaleValues.get(), stateView.get(), poleStates.get(),
                              output.get(), a.numSections, a.frameLength, a.numChannels);
            // The local holders let go of their views only after the constructor has returned. If
            // building a later view or the cache throws, the views made so far are still owned
            // here.
            poleStates.release();
            output.release();
        } else {
            auto output = viewOver<Out>(a.outputData, samples);
            cache = new Built(input.get(), coefficients.get(), scaleValues.get(), stateView.get(), output.get(),
                              a.numSections, a.frameLength, a.numChannels);
            output.release();
        }
        // The views common to both branches are released last, once either constructor has taken
        // their pointers.
        input.release();
        coefficients.release();
        scaleValues.release();
        stateView.release();
        return cache;
    });
}

}  // namespace

// This and the next three bind one structure each, leaving the three element types open for the
// factory rows to fill in.
template <class In, class Coef, class Out>
void createSosDF1FltptCache(const SosFltptArgs& args) {
    buildSosCache<FilterFltptSOSDF1SFcnCache, In, Coef, Out>(args);
}

template <class In, class Coef, class Out>
void createSosDF1TFltptCache(const SosFltptArgs& args) {
    buildSosCache<FilterFltptSOSDF1TSFcnCache, In, Coef, Out>(args);
}

template <class In, class Coef, class Out>
void createSosDF2FltptCache(const SosFltptArgs& args) {
    buildSosCache<FilterFltptSOSDF2SFcnCache, In, Coef, Out>(args);
}

template <class In, class Coef, class Out>
void createSosDF2TFltptCache(const SosFltptArgs& args) {
    buildSosCache<FilterFltptSOSDF2TSFcnCache, In, Coef, Out>(args);
}

// One table per structure, all from the same row macro, so a given combination of types sits at
// the same position in each of the four.
const FltptCacheFactoryTable<SosFltptArgs> kSosDF1FltptFactories = DIFFEQ_FLTPT_FACTORY_ROWS(createSosDF1FltptCache);
const FltptCacheFactoryTable<SosFltptArgs> kSosDF1TFltptFactories =
    DIFFEQ_FLTPT_FACTORY_ROWS(createSosDF1TFltptCache);
const FltptCacheFactoryTable<SosFltptArgs> kSosDF2FltptFactories = DIFFEQ_FLTPT_FACTORY_ROWS(createSosDF2FltptCache);
const FltptCacheFactoryTable<SosFltptArgs> kSosDF2TFltptFactories =
    DIFFEQ_FLTPT_FACTORY_ROWS(createSosDF2TFltptCache);
