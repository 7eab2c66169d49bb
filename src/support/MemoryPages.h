#pragma once
// Memory the program is about to fill at once.
#include <cstddef>

// Asks the system to back a newly allocated block with pages now, in one call (and with large
// pages where it has them), rather than page by page as it is first written: filling megabytes
// (a large file read into memory) then costs far fewer page faults. Only advice: nothing
// happens where the system cannot do it, and a block whose pages are there is left alone.
void PrefaultMemory(void* data, size_t size);
