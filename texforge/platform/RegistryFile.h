#pragma once

#include <string>

// Finds a string value in the text of a registry export file:
//   [HKEY_LOCAL_MACHINE\Software\Tovin\Quillon]
//   "Final Txt Source"="D:\\Data\\Textures"
// Key and value names compare without letter case; \\ and \" are unescaped.
// False when the key, the value or a closing quote is missing, or the value is
// longer than 255 characters (as the Windows registry read would report).
bool FindRegistryValue(const std::string& text, const std::string& key, const std::string& valueName,
                       std::string& value);
