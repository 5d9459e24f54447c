#pragma once

#include <string>

// The game's localised text of a key; empty without a string table.
std::wstring localizedText(const std::string& key);

// The same, but without a string table the key itself, as wide text.
std::wstring localizedOrKey(const std::string& key);
