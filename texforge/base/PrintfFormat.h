#pragma once

// Marks a function whose parameter number formatAt is a printf format for the
// arguments from number argumentsAt on, so that the compiler checks every call.
#if defined(__GNUC__)
#define TEXFORGE_PRINTF_FORMAT(formatAt, argumentsAt) __attribute__((format(printf, formatAt, argumentsAt)))
#else
#define TEXFORGE_PRINTF_FORMAT(formatAt, argumentsAt)
#endif
