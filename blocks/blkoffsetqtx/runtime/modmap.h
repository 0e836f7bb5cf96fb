// The OQPSK constellation "modmap": (cos, sin) of phi + pi/4, phi + 7pi/4,
// phi + 3pi/4 and phi + 5pi/4 for symbols 0..3, phi the phase offset
// reduced by fmod(offset, 2 pi) (its sign kept).
#pragma once

// table receives 8 doubles: I and Q of symbol 0, then of 1, 2 and 3.
void fillOqpskModmap(double* table, double phaseOffset);
