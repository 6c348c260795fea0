#include "platform/CpuQuota.h"

#include <gtest/gtest.h>

namespace {

TEST(CpuQuota, ProcessorsOfCpuMaxText)
{
    struct Case {
        const char* text;
        int processors;
    };
    const Case cases[] = {
        {"max 100000\n", 0}, // no quota
        {"max 100000", 0},
        {"200000 100000\n", 2}, // two whole processors
        {"150000 100000\n", 2}, // one and a half keep two busy part of the time
        {"50000 100000\n", 1},  // half of one
        {"1000 1000000", 1},    // a thousandth
        {"1600000 100000\n", 16},
        {"99999999999999 1000\n", 1 << 20}, // beyond any machine: capped
        {"", 0},                            // what the kernel never writes counts as no quota
        {"100000", 0},
        {"100000 ", 0},
        {" 100000 100000", 0},
        {"100000  100000", 0},
        {"-100000 100000", 0},
        {"0 100000", 0},
        {"100000 0", 0},
        {"100000 100000x", 0},
        {"100000 100000\nmore", 0},
        {"1000000000000000000000 100000", 0}, // too many digits to be a quota
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessorsOfCpuMax(c.text), c.processors) << '"' << c.text << '"';
}

} // namespace
