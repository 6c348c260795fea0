#pragma once

#include <string>

// Refuses, before anything is read, a destination named on the command line
// that texforge must not write: one whose extension names a picture format
// texforge does not write (the file would hold PAC bytes under a name no
// viewer opens), and one that already exists in the source's own picture
// format. The latter is how a shell pattern such as *.tga, expanded into
// "grass.tga sky.tga", would otherwise replace a source picture. False, with
// the reason written on standard error, when the destination is refused.
bool DestinationAllowed(const std::string& destination, const std::string& source);
