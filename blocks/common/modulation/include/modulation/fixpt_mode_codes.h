// The codes of the fixed-point library for the rounding and overflow popups
// of the modulation blocks' dialogs.
#pragma once

// Rounding code of a 1-based rounding popup: 1..7 give 2, 6, 3, 1, 5, 4, 0;
// any other popup gives 0.
int mapRoundingMode(int popup);

// Overflow code of a 1-based overflow popup: 0 for popup 1, 1 otherwise.
int mapOverflowMode(int popup);
