// Port-dimension and dimensions-mode helpers.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Sets a vector of `rows` when numDims is 1, else a rows x cols matrix.
// Returns the host's result (0: refused; the caller returns at once).
int setInputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols);
int setOutputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols);

// True when the port's dimensions mode is variable size (1); an inherited or
// fixed mode gives false.
bool isInputPortVarSize(SysObjAdaptorSFun* block, int port);
bool isOutputPortVarSize(SysObjAdaptorSFun* block, int port);

// What a dimension callback reads from a proposed record: the number of
// dimensions, the rows (first size), the columns (second size, 1 for a
// vector) and the width. False for an open record, from which nothing
// follows.
struct DimsProposal {
    int numDims = 0;
    std::int64_t rows = 0;
    std::int64_t cols = 1;
    std::int64_t width = 0;
};
bool readDimsProposal(const DimsInfo_tag* dims, DimsProposal& proposal);

// Shape guards of blocks whose ports take one- or two-dimensional,
// fixed-size signals, so that no kernel runs over more elements than the
// block sized its ports for, whatever host drives it.
enum class PortSide { input, output };

// True after refusing a continuous (0) or constant (Inf) period for a port
// whose rate is another port's times a factor: no factor turns such a rate
// into another (dspshared:system:sampTimeNotDiscreteNonConst).
bool refuseNonDiscretePeriod(SysObjAdaptorSFun* block, double period);

// True after refusing the rates of the block's ports, as they stand once
// propagated: a continuous period at any port
// (dspshared:system:sampleTimeNotDiscrete), else an offset other than 0 at a
// port whose rate is neither triggered nor asynchronous
// (dspshared:system:sampleTimeOffsetNotZero). A triggered rate has no
// offset and passes. The host adds the ports' rates to the message.
bool refusePortRatesNotDiscreteOrOffset(SysObjAdaptorSFun* block);

// A rate (period and offset) as a block that computes with the time
// between two samples (a carrier's advance, a tone's phase, a noise
// density) reads it: only a periodic rate gives such a time. Triggered
// stands for every rate without a period: a trigger's, an asynchronous or a
// variable one.
enum class RateKind { periodic, everyBaseStep, constant, triggered };
RateKind rateKindOf(double period);

// True after refusing, for a block that computes with the time between two
// samples, a rate that has none: a triggered rate
// (comm:system:triggSampTimeNotAllowed), a constant one or every base step
// (dspshared:system:sampTimeNotDiscreteNonConst). A block of one rate
// passes its own, which is every port's. The host names each port and its
// rate beside the message ("input 0 ("shift:0") triggered"); run and code
// generation alike stop at it, before any step.
bool refuseRateWithoutTimeStep(SysObjAdaptorSFun* block, double period);

// True after refusing a proposal of more than two dimensions
// (dspshared:system:portMoreThan2D, naming the port). Dimension callbacks
// call it before they store or read a proposal.
bool refuseMoreThan2D(SysObjAdaptorSFun* block, PortSide side, int port, const DimsInfo_tag* dims);

// True after refusing the first variable-size input
// (dspshared:system:portVarSizeNotSupported, naming the port). Blocks that
// process whole fixed frames call it once the dimensions modes are decided.
bool refuseVariableSizeInputs(SysObjAdaptorSFun* block);
