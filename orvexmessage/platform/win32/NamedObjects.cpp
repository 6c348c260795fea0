// The Win32 named objects: a file mapping backed by the paging file, and one
// semaphore and one event per queue, opened by name so that other programs on
// the machine can share them. Windows itself drops the mapping with its last handle, when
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

std::string LastSystemError()
{
    const DWORD error = GetLastError();
    char text[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        text[--length] = '\0';
    return std::string(text) + (length > 0 ? " " : "") + "(Win32 error " + std::to_string(error) + ")";
}

bool NamedLock::Open(const char* baseName)
{
    Close();
    const std::string name = NamedObjectName(baseName);
    semaphore = CreateSemaphoreA(nullptr, 1, 1, name.c_str());
    if (semaphore == nullptr) {
        RecordObjectFailure(name, LastSystemError());
        return false;
    }
    // Readers waiting for a message sleep on an auto-reset event named after
    // the lock; writers set it after every put.
    const std::string arrivalName = name + "Arrival";
    arrival = CreateEventA(nullptr, FALSE, FALSE, arrivalName.c_str());
    if (arrival == nullptr) {
        RecordObjectFailure(arrivalName, LastSystemError());
        Close();
        return false;
    }
    return true;
}

void NamedLock::Close()
{
    if (semaphore != nullptr)
        CloseHandle(semaphore);
    if (arrival != nullptr)
        CloseHandle(arrival);
    semaphore = nullptr;
    arrival = nullptr;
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

// An event set while nobody sleeps stays set, so a put between the reader's
// look at the queue and its sleep is never missed.
uint32_t NamedLock::BeginWait()
{
    return 0;
}

void NamedLock::Sleep(uint32_t, int timeoutMs)
{
    WaitForSingleObject(arrival, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
}

void NamedLock::EndWait() {}

void NamedLock::Announce()
{
    SetEvent(arrival);
}

void GiveWay()
{
    SwitchToThread();
}

void* NamedArea::Open(const char* baseName, std::size_t size, bool& created)
{
    Close();
    const std::string name = NamedObjectName(baseName);
    mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), name.c_str());
    if (mapping == nullptr) {
        RecordObjectFailure(name, LastSystemError());
        return nullptr;
    }
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
    if (view == nullptr) {
        RecordObjectFailure(name, LastSystemError());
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
