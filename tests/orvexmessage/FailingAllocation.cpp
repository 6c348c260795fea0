/*
 * Replaces the global nothrow operator new, which returns null while the flag is set and otherwise
 * forwards to the throwing form.
 */
#include "FailingAllocation.h"

#include <new>

namespace orvextest {

bool failNothrowAllocations = false;

} // namespace orvextest

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (orvextest::failNothrowAllocations)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
