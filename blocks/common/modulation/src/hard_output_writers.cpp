/*
 * Computes a flat writer index from output kind, mapping and container type.
 */
#include "modulation/hard_output_writers.h"

int hardOutputSlotOfContainer(int containerTypeId) {
    switch (containerTypeId) {
        case 0: return 7;
        case 1: return 8;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        default: return 0;
    }
}

// Slots run from 0 to 8, so groups of 9 never overlap. Integer output, mapping 2, container 3
// gives 27 + 9 + 2 = 38.
int hardOutputWriterIndex(bool integerOutput, int mappingPopup, int containerTypeId) {
    return 27 * (integerOutput ? 1 : 0) + 18 * (mappingPopup == 3 ? 1 : 0) + 9 * (mappingPopup == 2 ? 1 : 0) +
           hardOutputSlotOfContainer(containerTypeId);
}
