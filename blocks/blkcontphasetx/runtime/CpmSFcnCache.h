// The modulator's run-time object: CpmSFcnCache holds the settings, Cpm adds
// the host storage and the filter and phase steps, CpmModSFcnCache the ports
// and the symbol mapping. mdlStart creates one with new and stores it as the
// user data; mdlTerminate deletes it through the virtual destructor.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// The settings mdlStart gathers, with the index work vectors and the block.
struct CpmStartParams {
    std::int32_t inputType = 1;
    std::int32_t mappingType = 1;
    std::int32_t maryNumber = 2;
    std::int32_t bitsPerSymbol = 1;
    bool isSingleRate = true;
    std::int32_t symbolsPerFrame = 1;
    std::int32_t outputWidth = 1;
    std::int32_t outBuffLength = 0;
    std::int32_t tapDelayLength = 0;
    bool isMultirate = false;
    bool isMultitasking = false;
    std::int32_t pulseLength = 1;
    std::int32_t samplesPerSymbol = 1;
    std::int32_t coefficientCount = 0;
    std::int32_t modIndexCount = 1;
    std::int32_t prehistoryCount = 1;
    std::int32_t* tapDelayIndex = nullptr;
    std::int32_t* hCurrentIndex = nullptr;
    std::int32_t* readIndex = nullptr;
    std::int32_t* writeIndex = nullptr;
    SysObjAdaptorSFun* block = nullptr;
};

class CpmSFcnCache {
public:
    explicit CpmSFcnCache(const CpmStartParams& start);
    CpmSFcnCache(const CpmSFcnCache&) = delete;
    CpmSFcnCache& operator=(const CpmSFcnCache&) = delete;
    virtual ~CpmSFcnCache();

    // Resets the state in the work vectors and runs the symbol prehistory.
    virtual void initializeConditions(SysObjAdaptorSFun* block) = 0;
    // One step: the input stage on an input hit, the output stage on an
    // output hit.
    virtual void outputs(SysObjAdaptorSFun* block, bool inputHit, bool outputHit) = 0;

    std::int32_t inputType;
    std::int32_t mappingType;
    std::int32_t maryNumber;
    std::int32_t bitsPerSymbol;
    bool isSingleRate;
    std::int32_t symbolsPerFrame;
    std::int32_t outputWidth;
    std::int32_t outBuffLength;
    std::int32_t tapDelayLength;
    bool isMultirate;
    bool isMultitasking;
    std::int32_t pulseLength;
    std::int32_t samplesPerSymbol;
    std::int32_t coefficientCount;
    std::int32_t modIndexCount;
    std::int32_t prehistoryCount;
    std::int32_t ringLength;        // 2 N sps: where the read and write positions wrap
    std::int32_t samplesPerFrame;   // N sps
    std::int32_t filterMemory;      // D = nCoef / sps - 1
    std::int32_t maxSymbolValue;    // M - 1
    std::int32_t prehistoryFrames;  // F
};

// The creator of one instantiation (the first three arguments are unused).
using CpmModCreator = CpmSFcnCache* (*)(void*, int, int, const CpmStartParams&);
// By 2 x input slot + (single output ? 1 : 0); the input slot is 0 double,
// 1 boolean, 2 int8, 3 int16, 4 int32.
extern const CpmModCreator cpmModCreatorTable[10];
