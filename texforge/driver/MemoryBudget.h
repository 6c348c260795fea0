#pragma once

#include <cstdint>
#include <string>

// How much memory the conversions running side by side may take together. A
// worker starts a conversion only while the estimates of those running leave
// room for it; one larger than the whole budget runs alone. So a run at any
// thread count stays near max(budget, the largest single conversion), and
// succeeds whenever the same run on one thread would.

// The bytes converting source is expected to take at its peak, foreseen from
// its header: its picture at the shape the conversion gives it, times the
// working copies a conversion holds. A source whose header does not tell its
// size counts as the largest picture allowed; one that cannot be opened fails
// at once and counts as small.
uint64_t EstimateConversionMemory(const std::string& source);

// The bytes a conversion of a width x height picture is expected to take at
// its peak: what the estimate above gives for a header of that size.
uint64_t ConversionMemoryFor(int64_t width, int64_t height);

// TEXFORGE_MEMORY when it holds a size such as 4G, 512M or 2000000000 (K, M,
// G and T are powers of 1024, letter case ignored), else half the physical
// memory (a warning says when the variable is set but unusable).
uint64_t ConversionMemoryBudget();
