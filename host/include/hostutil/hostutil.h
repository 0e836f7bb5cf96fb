// Short-lived buffers that a block allocates and frees within one callback.
#pragma once

#include <cstddef>

// count * size zero-filled bytes, or null when the request overflows, asks
// for more than 2 GiB or cannot be met (nothing is reported; tests make it
// fail through hostutil/FaultInjection.h). A zero-sized request gives a
// valid pointer that must be freed too.
void* utCalloc(std::size_t count, std::size_t size);
// Frees a utCalloc buffer; null is ignored.
void utFree(void* p);
