/*
 * Copies the start record into the object and derives the sizes the filter and phase steps share.
 * With 4 symbols per frame, 8 samples per symbol and 32 coefficients, the ring holds 64 samples, a
 * frame 32 and the filter remembers 3 past symbols. Samples per symbol must be nonzero, as it
 * divides the coefficient count.
 */
#include "runtime/CpmSFcnCache.h"

#include "workvectors/work_vector_layout.h"

CpmSFcnCache::CpmSFcnCache(const CpmStartParams& s)
    : inputType(s.inputType),
      mappingType(s.mappingType),
      maryNumber(s.maryNumber),
      bitsPerSymbol(s.bitsPerSymbol),
      isSingleRate(s.isSingleRate),
      symbolsPerFrame(s.symbolsPerFrame),
      outputWidth(s.outputWidth),
      outBuffLength(s.outBuffLength),
      tapDelayLength(s.tapDelayLength),
      isMultirate(s.isMultirate),
      isMultitasking(s.isMultitasking),
      pulseLength(s.pulseLength),
      samplesPerSymbol(s.samplesPerSymbol),
      coefficientCount(s.coefficientCount),
      modIndexCount(s.modIndexCount),
      prehistoryCount(s.prehistoryCount),
      ringLength(2 * s.symbolsPerFrame * s.samplesPerSymbol),
      samplesPerFrame(s.symbolsPerFrame * s.samplesPerSymbol),
      filterMemory(s.coefficientCount / s.samplesPerSymbol - 1),
      maxSymbolValue(s.maryNumber - 1),
      prehistoryFrames(static_cast<std::int32_t>(prehistoryFrameCount(s.symbolsPerFrame, s.pulseLength))) {}

CpmSFcnCache::~CpmSFcnCache() = default;
