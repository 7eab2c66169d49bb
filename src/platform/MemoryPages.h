#pragma once
// Memory pages set up ahead. A new block of memory gets its pages one at a time as it is first
// written, each a stop in the kernel (a costly one on a virtual machine); a block about to be
// filled can have them all in one call.

#include <cstddef>

// Gives the whole pages inside the block their memory now. Does nothing for a block whose
// first page is there already (memory the allocator hands out again), nor where the system
// cannot.
void PrefaultMemory(void* data, size_t size);
