/*
 * Picks one of the picture's two halving methods and returns its result.
 */
#include "formats/engine/MipHalving.h"

#include "picture/Picture.h"

bool HalveForNextLevel(Picture& picture, bool byOpacity)
{
    return byOpacity ? picture.HalveMipByOpacity() : picture.HalveMip();
}
