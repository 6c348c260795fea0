/*
 * Maps a named shared object and keeps its size for the later unmapping.
 */
#include "NamedObjects.h"
#include "SharedMemory.h"

#include <sys/mman.h>

namespace orvex {

void* NamedArea::Open(const char* baseName, std::size_t size, bool& created)
{
    // Without this, reopening would overwrite view and leak the earlier mapping.
    Close();
    view = MapSharedObject(baseName, size, created);
    if (view != nullptr)
        viewSize = size;
    return view;
}

void NamedArea::Close()
{
    if (view != nullptr)
        munmap(view, viewSize);
    view = nullptr;
    viewSize = 0;
}

} // namespace orvex
