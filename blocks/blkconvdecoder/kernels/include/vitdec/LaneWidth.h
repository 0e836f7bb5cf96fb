// Whether hard and soft decisions may run in sixteen 16-bit lanes where the
// processor has 256-bit integer vectors (the default), or keep to eight lanes.
// Both give the same bits and work vectors; tests compare the two, and a
// benchmark may time either. Read when a frame starts.
#pragma once

void setVitDecWideLanesAllowed(bool allowed);
bool vitDecWideLanesAllowed();

// Whether sixteen lanes may also use 512-bit vectors and mask registers where
// the processor has them (the default; they write ring columns in fewer
// instructions). The same bits and work vectors either way.
void setVitDecMaskRegistersAllowed(bool allowed);
bool vitDecMaskRegistersAllowed();
