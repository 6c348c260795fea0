#pragma once

#include <string>
#include <vector>

// Refuses, before anything is read, a destination named on the command line
// that texforge must not write: one whose extension names a picture format
// texforge does not write (the file would hold PAC bytes under a name no
// viewer opens), and one that already exists in the source's own picture
// format of any of its sources. The latter is how a shell pattern such as
// *.tga, expanded into "grass.tga sky.tga" (or into the five names of a
// combine), would otherwise replace a source picture; it holds for every frame
// of an animation too. False, with the reason written on standard error, when
// the destination is refused.
bool DestinationAllowed(const std::string& destination, const std::vector<std::string>& sources);
