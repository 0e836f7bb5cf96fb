// Dialog checks that the BCH/RS decoder and encoder blocks share: the field
// degree, the lengths of the code against each other and the field, the
// primitive polynomial, the puncture vector, and the exponent products that
// generated code forms in 32 bits. Each check reports its own message on the
// block and returns false on a failure.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// The code as read from the dialog (each value truncated and saturated).
struct CyclicCodeSettings {
    int64_t codewordLength = 0;   // N, of the transmitted (shortened) code
    int64_t messageLength = 0;    // K
    int64_t extensionField = 0;   // m
    int64_t capability = 0;       // t
    int64_t primitivePoly = 0;    // bit i: coefficient of x^i
    int64_t powerOfAlpha = 0;     // b
    int64_t shortenedLength = 0;  // S
};

// m (dialog parameter `index`) from 2 to 16: the positive-integer checker
// with the range relation, reported with the extension-field fragment.
bool checkExtensionFieldRange(SysObjAdaptorSFun* block, int index);

// K < N, 2t <= N - K and N + S <= 2^m - 1 (m already within 2 .. 16); the
// messages name the message length (parameter 1 of both blocks), the
// error-correcting capability (dialog parameter capabilityIndex; -1 for a
// code without one, whose capability is 0) and the shortened length
// (shortenedIndex).
bool checkCodeLengths(SysObjAdaptorSFun* block, const CyclicCodeSettings& code, int capabilityIndex,
                      int shortenedIndex);

// The polynomial (dialog parameter `index`) is primitive for GF(2^m).
bool checkPrimitivePolynomial(SysObjAdaptorSFun* block, const CyclicCodeSettings& code, int index);

// The puncture vector (dialog parameter `index`) of a punctured code:
// exactly N - K entries, each 0 or 1, at most 2t of them 0.
bool checkPunctureVector(SysObjAdaptorSFun* block, int index, const CyclicCodeSettings& code);
// Its shape and entries only: exactly N - K entries, each 0 or 1.
bool checkPunctureVectorEntries(SysObjAdaptorSFun* block, int index, const CyclicCodeSettings& code);

// Where a block keeps N, m, t, b and S, for a message that names them all.
struct CyclicCodeParamIndices {
    int codewordLength;
    int extensionField;
    int capability;
    int powerOfAlpha;
    int shortenedLength;
};

// (b + 2t - 1)(N + S - 1) and (2^m - 2)(b + 2t) below 2^31: exponents of
// alpha formed in 32 bits never wrap.
bool checkExponentProducts(SysObjAdaptorSFun* block, const CyclicCodeSettings& code,
                           const CyclicCodeParamIndices& indices);
