/*
 * Frees count pointers in turn and leaves the array itself alone.
 */
#include "modulation/free_each.h"

#include "velshared/errors.h"

void freeEach(int count, void** pointers) {
    for (int i = 0; i < count; ++i) {
        VELSimCommon::bnFree(pointers[i]);
    }
}
