#pragma once

#include <string>
#include <vector>

#include "engine/gui/gui_root.h"

class KCStringTable;

namespace pugi
{
class xml_node;
}

// One step of a tutorial: its widgets (hints, arrows, the skip button with
// id 3), the event texts that open, complete or hide it, the interface
// elements the game disables, hides or enables while it runs, and whether it
// is a point the tutorial returns to.
class KCTutorialStep
{
  public:
    static constexpr int kSkipButtonId = 3;

    // "open", "compleat", "hide" (names split at '|'), "checkpoint", and the
    // children "enabled_elements" (each child's "name"), "disable_gui" and
    // "hide_gui" (each child's "value") and "GUI" (the widgets, their labels
    // translated with the table when one is given).
    KCTutorialStep(int index, const pugi::xml_node& element, const KCStringTable* strings);
    KCTutorialStep(const KCTutorialStep&) = delete;
    KCTutorialStep& operator=(const KCTutorialStep&) = delete;

    bool isOpenEvent(const std::string& name) const { return name == m_openEvent; }
    bool isCompleteEvent(const std::string& name) const { return name == m_completeEvent; }
    bool isHideEvent(const std::string& name) const;
    bool isCheckpoint() const { return m_checkpoint; }
    int getIndex() const { return m_index; }

    const std::vector<std::string>& getDisableList() const { return m_disableList; }
    const std::vector<std::string>& getHideList() const { return m_hideList; }
    const std::vector<std::string>& getEnabledElements() const { return m_enabledElements; }
    const std::string& getOpenEvent() const { return m_openEvent; }
    const std::string& getCompleteEvent() const { return m_completeEvent; }
    const std::vector<std::string>& getHideEvents() const { return m_hideEvents; }

    // True when a widget of the step reports a hit.
    bool onPress();
    bool onPointerMove();
    // True when the widget the release hit is the skip button, whatever the
    // kind of event it reported.
    bool onRelease();
    void update();
    void draw();

    void loadResources();
    void releaseResources();
    KCGuiRoot& getGui() { return m_gui; }

  private:
    std::vector<std::string> m_disableList;
    std::vector<std::string> m_hideList;
    std::vector<std::string> m_enabledElements;
    std::string m_openEvent;
    std::string m_completeEvent;
    std::vector<std::string> m_hideEvents;
    KCGuiRoot m_gui;
    int m_index = 0;
    bool m_checkpoint = false;
};
