#pragma once

#include <map>
#include <string>

namespace pugi
{
class xml_node;
}

// The key/value settings a window's file gives its class: each child element's
// "key" and "value"; the first of a repeated key is kept.
void readKeyValueSettings(const pugi::xml_node& element, std::map<std::string, std::string>& out);
// The localised wide text of a settings value ("" for a missing key).
std::wstring localizedSetting(const std::map<std::string, std::string>& settings, const std::string& key);
