// The wrap that makes a branch's phase non-negative before its phase index
// is taken: whole turns of 2 pi added one at a time, each sum rounded in the
// element type, as the generated code's loop adds them.
#pragma once

namespace cpm {

// theta + 2 pi + 2 pi + ... (each sum rounded) until it is not negative: the
// result of `while (theta < 0) theta += twoPi;`, bit for bit, in time that
// grows with the binades theta crosses rather than with the turns it takes
// (a phase of 2^20 turns takes a few dozen steps, not a million).
template <class Real>
Real addTurnsUntilNonNegative(Real theta, Real twoPi);

// theta made non-negative by whole turns. A phase so far below zero that
// adding a turn no longer changes it (a huge modulation index) is reduced
// modulo 2 pi first, as is one far above, so the wrap always ends; phases
// within 2^20 turns are wrapped exactly as by adding turns alone. A phase
// that is not finite becomes 0.
template <class Real>
Real wrapNonNegative(Real theta);

}  // namespace cpm
