#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/property_map.h"

namespace KES
{
class KC_GUI_OBJECT;
class gPlist;
} // namespace KES
namespace pugi
{
class xml_node;
}

// The per-widget rules of a HUD window: each element ties one widget to
// named game values ("link" shows a value as the label's text; "enable",
// "disable", "show" and "hide" set its enabled and visible flags) and may
// name an "action" that a click on the widget runs.
class gcHudRules
{
  public:
    typedef std::pair<int, KCPropertyMap> Element;
    typedef std::function<KES::KC_GUI_OBJECT*(int id)> WidgetLookup;

    // One element per child of "elements", in file order; an id may repeat.
    void readElements(const pugi::xml_node& elements);
    void addElement(int id, const KCPropertyMap& rules) { m_elements.emplace_back(id, rules); }
    void clear() { m_elements.clear(); }

    // Property `name` of `dictionary` changed. "enable" reads names that
    // begin with "player_" from `player` and the rest from `levelValues`;
    // either may be null (read as 0). Elements whose widget is missing are
    // skipped; rules run in the order link, enable, disable, show, hide.
    void apply(const std::string& name, const KES::gPlist* dictionary, const WidgetLookup& widgets,
               const KES::gPlist* player, const KES::gPlist* levelValues) const;

    // The actions of every element with this id that has one, in order.
    std::vector<std::string> actionsFor(int id) const;

    const std::vector<Element>& elements() const { return m_elements; }

    // Splits a '|' list; empty pieces are dropped.
    static std::vector<std::string> splitNames(const std::string& text);

  private:
    std::vector<Element> m_elements;
};
