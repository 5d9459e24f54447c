/*
 * Reads a window's key/value elements into a string map and looks up localised texts through it.
 */
#include "game/screens/window_settings.h"

#include <pugixml.hpp>

#include "game/screens/localized_text.h"

void readKeyValueSettings(const pugi::xml_node& element, std::map<std::string, std::string>& out)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        // A key already in the map keeps its value, even one from an earlier call. A missing
        // attribute reads as "".
        out.emplace(child.attribute("key").as_string(), child.attribute("value").as_string());
    }
}

std::wstring localizedSetting(const std::map<std::string, std::string>& settings, const std::string& key)
{
    const auto it = settings.find(key);
    const std::string value = it == settings.end() ? std::string() : it->second;
    return localizedOrKey(value);
}
