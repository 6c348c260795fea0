#pragma once

#include <string>
#include <vector>

// Why texforge must not write destination, given the sources it is made from
// and whether it exists; empty when it may. Refused are a destination whose
// extension names a picture format texforge does not write (the file would
// hold PAC bytes under a name no viewer opens), and one that already exists
// in the picture format of any of its sources. The latter is how a shell
// pattern such as *.tga, expanded into "grass.tga sky.tga" (or into the five
// names of a combine), would otherwise replace a source picture; it holds for
// every frame of an animation too.
std::string DestinationRefusal(const std::string& destination, const std::vector<std::string>& sources, bool exists);
