// Frees a list of block buffers.
#pragma once

// VELSimCommon::bnFree on pointers[0 .. count - 1] in order; nothing for count <= 0.
void freeEach(int count, void** pointers);
