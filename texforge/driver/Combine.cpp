#include "driver/Combine.h"

int32_t CombineIfOutdated(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&, int32_t, const std::string&, const std::string&)
{
    return -1;
}
