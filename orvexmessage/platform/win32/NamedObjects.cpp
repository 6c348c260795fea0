// The Win32 named objects: a file mapping backed by the paging file and one
// semaphore per queue, opened by name so that other programs on the machine
// can share them. Windows itself drops the mapping with its last handle, when
// the last process unloads or dies, so no membership bookkeeping is needed.
#include "NamedObjects.h"

#include <cstdlib>
#include <windows.h>

namespace orvex {

std::string NamedObjectName(const char* baseName)
{
    const char* prefix = std::getenv("ORVEXMESSAGE_NAME_PREFIX");
    return std::string(prefix != nullptr ? prefix : "") + baseName;
}

bool NamedLock::Open(const char* baseName)
{
    Close();
    semaphore = CreateSemaphoreA(nullptr, 1, 1, NamedObjectName(baseName).c_str());
    return semaphore != nullptr;
}

void NamedLock::Close()
{
    if (semaphore != nullptr)
        CloseHandle(semaphore);
    semaphore = nullptr;
}

bool NamedLock::IsOpen() const
{
    return semaphore != nullptr;
}

LockResult NamedLock::Lock()
{
    if (semaphore == nullptr)
        return LockResult::Failed;
    return WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0 ? LockResult::Acquired : LockResult::Failed;
}

void NamedLock::Unlock()
{
    if (semaphore != nullptr)
        ReleaseSemaphore(semaphore, 1, nullptr);
}

QueueJournal& NamedLock::Journal()
{
    return localJournal;
}

void* NamedArea::Open(const char* baseName, std::size_t size, bool& created)
{
    Close();
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                 NamedObjectName(baseName).c_str());
    if (mapping == nullptr)
        return nullptr;
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
    if (view == nullptr) {
        Close();
        return nullptr;
    }
    viewSize = size;
    return view;
}

void NamedArea::Close()
{
    if (view != nullptr)
        UnmapViewOfFile(view);
    if (mapping != nullptr)
        CloseHandle(mapping);
    view = nullptr;
    mapping = nullptr;
    viewSize = 0;
}

bool ProcessMembership::BeginAttach(const char* const*, int)
{
    return true;
}

void ProcessMembership::EndAttach() {}

void ProcessMembership::Leave() {}

} // namespace orvex
