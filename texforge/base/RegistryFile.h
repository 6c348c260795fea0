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

// The text of a registry export file from its bytes. The registry editor saves
// UTF-16 LE with a byte-order mark by default; that becomes UTF-8. UTF-8 with a
// byte-order mark loses the mark; anything else is taken as 8-bit text. False
// for bytes that start with the mark of UTF-16 BE or UTF-32.
bool DecodeRegistryFile(const std::string& bytes, std::string& text);

// True when text can be a registry export: it holds the registry editor's
// header line ("Windows Registry Editor Version 5.00" or "REGEDIT4") or a key
// line ("[...]"), or nothing at all (an empty file holds no settings).
bool IsRegistryExport(const std::string& text);
