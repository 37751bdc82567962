// Profile (INI) files read and written one value at a time: GBK text with CRLF lines.
#pragma once

#include "text/text.h"

namespace vazoz {

// The stored value (at most 10,239 bytes), or the empty text when file, section or key is missing.
Text ReadSetting(const Text& file, const Text& section, const Text& key);
// The keys of the section's lines, in file order (a key that repeats, as often as it does);
// none when file or section is missing.
TextArray SettingKeys(const Text& file, const Text& section);
// Creates the file and the section when missing and replaces the key's line when present;
// every other line stays as it was. A failed write is not reported.
void WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value);

}  // namespace vazoz
