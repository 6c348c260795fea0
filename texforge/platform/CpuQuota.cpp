#include "platform/CpuQuota.h"

#include <cstdint>

namespace {

// A decimal number of at most 18 digits at text[at], which stops at the first
// character that is not a digit; false when there is no digit.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& number)
{
    const size_t start = at;
    number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 18)
        number = number * 10 + static_cast<uint64_t>(text[at++] - '0');
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

} // namespace

int ProcessorsOfCpuMax(const std::string& text)
{
    constexpr uint64_t kMostProcessors = 1 << 20;
    size_t at = 0;
    uint64_t quota = 0;
    uint64_t period = 0;
    if (!ReadNumber(text, at, quota) || at >= text.size() || text[at++] != ' ' || !ReadNumber(text, at, period))
        return 0;
    if (at < text.size() && text.compare(at, std::string::npos, "\n") != 0)
        return 0;
    if (quota == 0 || period == 0)
        return 0;
    const uint64_t processors = quota / period + (quota % period != 0);
    return static_cast<int>(processors < kMostProcessors ? processors : kMostProcessors);
}
