// Whether the registered arrays describe what the parity computation walks:
// the kernel and the generated code write the rows they list and read the
// columns and the row order they give.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// The encoding method and the arrays (dialog parameters 2 ... 12) hold no
// imaginary part: else velshared::system::paramCheckFailed names the first
// complex one ("... must be real") with its value. The run-time parameters
// copy them as integers, which a complex value does not fit.
bool encoderParamsReal(SysObjAdaptorSFun* block);

// Every element of the arrays (dialog parameters 3 ... 12) a finite whole
// number: else velshared::system::paramCheckFailed names the first array
// that holds another value ("... must be finite and integer-valued") with
// its value. The run-time parameters would truncate a fraction and read NaN
// as 0.
bool encoderArraysWhole(SysObjAdaptorSFun* block);

// The encoding method (dialog parameter 2) in {-1, 0, 1}, judged on its
// saturating truncation before it is narrowed; for A (K columns), B (N - K
// columns) and, under method 0, L (N - K columns): one count and one start
// per column, counts >= 0, starts >= 0, start + count within the row
// indices, every listed row below N - K; a non-empty row order of N - K rows
// below N - K when its first element is 0 or more. Raises
// comm::system::parityCheckInvalid otherwise, naming the dialog parameter
// that breaks its rule and showing the offending value.
bool encoderArraysValid(SysObjAdaptorSFun* block, int64_t K, int64_t parity);
