// The fixed-point hard-decision objects of the M-PSK demodulator: BPSK, QPSK
// and 8-PSK, each for the output containers int8, int16, int32, uint8,
// uint16 and uint32 (18 classes). The constructor chooses the one step
// function every step runs, from the phase case, the mapping and the output
// form; the destructor merges the min/max/overflow logs of the derotated
// values by label and deletes every value the object owns.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "runtime/MPSKDemodFltPtClass.h"
#include "velnumeric/Fixpt.h"

using VELDSPFixpt::Fixpt;

template <class T>
class BPSKDemodHardDecFixPtClass : public MPSKDemodBaseClass {
public:
    using StepFcn = void (*)(BPSKDemodHardDecFixPtClass*);
    // phaseCase 0..3: phase offset 0, pi/2, pi, 3pi/2; 4: derotated.
    BPSKDemodHardDecFixPtClass(Fixpt* inputSignal, int numSymbols, bool isDerotating, int phaseCase, Fixpt* sinPhase,
                               Fixpt* cosPhase, Fixpt* productTemp, Fixpt* derotatedRe, Fixpt* derotatedIm,
                               const std::int32_t* mappingTable, void* outputSignal, bool isUserMapping,
                               SysObjAdaptorSFun* block);
    ~BPSKDemodHardDecFixPtClass() override;
    void outputs() override { stepFcn(this); }
    void setWidth(int n) override { numSymbols = n; }
    // Element i turned back by the phase into derotatedRe, derotatedIm.
    void derotateSample(int i);

    Fixpt* inputSignal;
    int numSymbols;
    bool isDerotating;
    Fixpt* sinPhase;
    Fixpt* cosPhase;
    Fixpt* productTemp;
    Fixpt* derotatedRe;
    Fixpt* derotatedIm;
    const std::int32_t* mappingTable;
    T* outputSignal;
    StepFcn stepFcn;
};

template <class T>
class QPSKDemodHardDecFixPtClass : public MPSKDemodBaseClass {
public:
    using StepFcn = void (*)(QPSKDemodHardDecFixPtClass*);
    // phaseCase 0..3: phase offset pi/4, 3pi/4, 5pi/4, 7pi/4; 4: derotated.
    // mappingKind: 1 binary, 2 Gray, other user; outputForm: 1 bits, other integers.
    QPSKDemodHardDecFixPtClass(Fixpt* inputSignal, int numSymbols, Fixpt* sinPhase, Fixpt* cosPhase,
                               Fixpt* productTemp, Fixpt* derotatedRe, Fixpt* derotatedIm,
                               const std::int32_t* mappingTable, void* outputSignal, int phaseCase, int mappingKind,
                               int outputForm, SysObjAdaptorSFun* block);
    ~QPSKDemodHardDecFixPtClass() override;
    void outputs() override { stepFcn(this); }
    void setWidth(int n) override { numSymbols = n; }
    void derotateSample(int i);
    int grayFromIndex(int k) const { return k ^ (k >> 1); }
    int mappedSymbol(int k) const { return mappingTable[k]; }
    void writeSymbolBits(T* out, unsigned v) const;

    Fixpt* inputSignal;
    int numSymbols;
    Fixpt* sinPhase;
    Fixpt* cosPhase;
    Fixpt* productTemp;
    Fixpt* derotatedRe;
    Fixpt* derotatedIm;
    const std::int32_t* mappingTable;
    T* outputSignal;
    bool isDerotating;
    StepFcn stepFcn;
};

template <class T>
class M8PSKDemodHardDecFixPtClass : public MPSKDemodBaseClass {
public:
    using StepFcn = void (*)(M8PSKDemodHardDecFixPtClass*);
    // k: the phase offset as a multiple of pi/8 (1 and 3 rotate once).
    M8PSKDemodHardDecFixPtClass(int k, Fixpt* inputSignal, int numSymbols, Fixpt* sinPhase1, Fixpt* cosPhase1,
                                Fixpt* productTemp, Fixpt* frame1Re, Fixpt* frame1Im, Fixpt* sinPhase2,
                                Fixpt* cosPhase2, Fixpt* frame2Re, Fixpt* frame2Im, const std::int32_t* mappingTable,
                                void* outputSignal, int mappingKind, int outputForm, SysObjAdaptorSFun* block);
    ~M8PSKDemodHardDecFixPtClass() override;
    void outputs() override { stepFcn(this); }
    void setWidth(int n) override { numSymbols = n; }
    void derotateToFrame1(int i);
    void derotateToFrame2(int i);
    int grayFromIndex(int k) const { return k ^ (k >> 1); }
    int mappedSymbol(int k) const { return mappingTable[k]; }
    void writeSymbolBits(T* out, unsigned v) const;

    Fixpt* inputSignal;
    int numSymbols;
    Fixpt* sinPhase1;
    Fixpt* cosPhase1;
    Fixpt* productTemp;
    Fixpt* frame1Re;
    Fixpt* frame1Im;
    Fixpt* sinPhase2;
    Fixpt* cosPhase2;
    Fixpt* frame2Re;
    Fixpt* frame2Im;
    const std::int32_t* mappingTable;
    T* outputSignal;
    int bitsPerSymbolOut;
    StepFcn stepFcn;
};

#define PSK_FIXPT_CONTAINERS(X) \
    X(std::int8_t) X(std::int16_t) X(std::int32_t) X(std::uint8_t) X(std::uint16_t) X(std::uint32_t)
#define PSK_FIXPT_EXTERN(T)                                      \
    extern template class BPSKDemodHardDecFixPtClass<T>;        \
    extern template class QPSKDemodHardDecFixPtClass<T>;        \
    extern template class M8PSKDemodHardDecFixPtClass<T>;
PSK_FIXPT_CONTAINERS(PSK_FIXPT_EXTERN)
#undef PSK_FIXPT_EXTERN
