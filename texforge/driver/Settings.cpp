/*
 * Defines the single, program-wide instances of the options, names and pictures.
 */
#include "driver/Settings.h"

Settings settings;
std::string maskName;
std::string waterName;
Picture maskPicture;
Picture waterPicture;
