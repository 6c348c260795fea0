#include "formats/engine/MipHalving.h"

#include "picture/Picture.h"

namespace {

// Set once from the command line before any conversion starts, read only
// afterwards.
bool opacityWeightedMips = false;

} // namespace

void SetOpacityWeightedMips(bool enabled)
{
    opacityWeightedMips = enabled;
}

bool HalveForNextLevel(Picture& picture)
{
    return opacityWeightedMips ? picture.HalveMipByOpacity() : picture.HalveMip();
}
