#pragma once
// Memory the program is about to fill at once.
#include <cstddef>

// Asks the system to back the memory with pages now, in one call, rather than page by page as
// it is first written: filling megabytes (a large file read into memory) then costs far fewer
// page faults. Only advice: nothing happens where the system cannot do it.
void PrefaultMemory(void* data, size_t size);
