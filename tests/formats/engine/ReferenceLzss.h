#pragma once

#include <cstdint>
#include <vector>

// A plain LZSS encoder written straight from the format's description, slow and
// simple on purpose: the oracle that the product's encoder must agree with,
// byte for byte, on any input.
std::vector<uint8_t> ReferenceLzssEncode(const std::vector<uint8_t>& input);
