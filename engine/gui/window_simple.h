#pragma once

#include <set>

#include "engine/gui/window.h"

// A window whose buttons do nothing by themselves: its owner listens to the
// clicks through the manager's event texts. A window file may name buttons
// that hide the window, as attribute "hide_buttons" of its settings element
// (widget ids separated by blanks), so that a plain notice or a stand-in
// screen can always be left.
class KCWindow_Simple : public KCWindow
{
  public:
    const std::set<int>& getHideButtons() const { return m_hideButtons; }

  protected:
    void onSettings(const pugi::xml_node& element) override;
    void onButton(int widgetId) override;

  private:
    std::set<int> m_hideButtons;
};
