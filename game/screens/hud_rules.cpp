/*
 * Holds the per-widget rules of a HUD and applies them when a named value changes. readElements
 * stores an id with its property map for each element, apply goes through that list to update
 * labels, enabled state and visibility, and actionsFor answers what a click should run. Widgets
 * are reached through a lookup function, so the rules hold no widget pointers of their own.
 */
#include "game/screens/hud_rules.h"

#include <pugixml.hpp>

#include "engine/data/plist.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/label.h"

namespace
{
// A missing dictionary reads as 0, so "show" hides its widget and "disable" enables it.
int intOf(const KES::gPlist* dictionary, const std::string& name)
{
    return dictionary != nullptr ? dictionary->getInt(name) : 0;
}
} // namespace

// Empty parts are skipped: "a||b" gives "a" and "b", and an empty text gives no names.
std::vector<std::string> gcHudRules::splitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('|', start);
        // The end must become the text's size here, because npos + 1 wraps to 0 and the loop would
        // start over forever.
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void gcHudRules::readElements(const pugi::xml_node& elements)
{
    for (pugi::xml_node element = elements.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        KCPropertyMap rules;
        rules.loadFromXml(element);
        // Elements are appended in document order and ids may repeat. An element without an id
        // gets 0.
        m_elements.emplace_back(element.attribute("id").as_int(0), rules);
    }
}

void gcHudRules::apply(const std::string& name, const KES::gPlist* dictionary, const WidgetLookup& widgets,
                       const KES::gPlist* player, const KES::gPlist* levelValues) const
{
    for (const Element& element : m_elements)
    {
        KES::KC_GUI_OBJECT* widget = widgets ? widgets(element.first) : nullptr;
        if (widget == nullptr)
            continue;
        const KCPropertyMap& rules = element.second;

        if (rules.has("link") && rules.get("link").getText() == name &&
            widget->getTypeId() == KES::kGuiTypeLabel && dictionary != nullptr)
            static_cast<KES::KC_GUI_WLABEL*>(widget)->setTextUtf8(dictionary->getValue(name).toString());

        if (rules.has("enable"))
        {
            // The one rule that looks at several values at once. For "player_gold|bombs" a change
            // of either name rereads both, "player_gold" from the player and "bombs" from the
            // level values, and the widget is enabled only if both are above 0. A change of an
            // unlisted name leaves the widget as it is.
            const std::vector<std::string> names = splitNames(rules.get("enable").getText());
            bool listed = false;
            bool allPositive = true;
            for (const std::string& listedName : names)
            {
                if (listedName == name)
                    listed = true;
                const KES::gPlist* source = listedName.compare(0, 7, "player_") == 0 ? player : levelValues;
                if (intOf(source, listedName) <= 0)
                    allPositive = false;
            }
            if (listed)
                widget->setEnabled(allPositive);
        }
        // These rules use only the changed value. They run after "enable", so "disable" has the
        // last word when a name is in both lists, just as "hide" does over "show".
        if (rules.has("disable"))
            for (const std::string& listedName : splitNames(rules.get("disable").getText()))
                if (listedName == name)
                    widget->setEnabled(intOf(dictionary, name) == 0);
        if (rules.has("show"))
            for (const std::string& listedName : splitNames(rules.get("show").getText()))
                if (listedName == name)
                    widget->setVisible(intOf(dictionary, name) != 0);
        if (rules.has("hide"))
            for (const std::string& listedName : splitNames(rules.get("hide").getText()))
                if (listedName == name)
                    widget->setVisible(intOf(dictionary, name) == 0);
    }
}

std::vector<std::string> gcHudRules::actionsFor(int id) const
{
    std::vector<std::string> actions;
    // Elements that share the id each add their action, so one click can run several.
    for (const Element& element : m_elements)
        if (element.first == id && element.second.has("action"))
            actions.push_back(element.second.get("action").getText());
    return actions;
}
