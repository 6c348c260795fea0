#include "driver/SizeLimits.h"

#include "driver/Conversion.h"

void LoadTexInfo()
{
}

int32_t ConvertNamed(const std::string& destination, const std::string& source, int32_t commandLimit)
{
    return UpdateFile(destination, source, commandLimit);
}
