#pragma once

#include <string>

#include "engine/gui/window.h"

namespace KES
{
class KC_GUI_BUTTON5;
class KC_GUI_LISTBOX;
class KC_GUI_OBJECT;
} // namespace KES

// The players screen ("player_list"): a list of every profile's name, a
// button that creates a profile through the name entry, one that deletes the
// selected profile after a question, and OK, which makes the selected
// profile current. The list is read fresh at every show and after every
// change. When it hides, the main menu comes back.
class SG_WINDOW_PLAYERS : public KCWindow
{
  public:
    enum Widget
    {
        kList = 4,
        kNew = 5,
        kDelete = 6,
        kSpare = 7,
        kOk = 8,
    };
    static constexpr int kNameErrorWidget = 58;
    static constexpr int kNameLength = 15;

    KES::KC_GUI_LISTBOX* getList() const { return m_list; }
    KES::KC_GUI_BUTTON5* getNewButton() const { return m_newButton; }
    KES::KC_GUI_BUTTON5* getDeleteButton() const { return m_deleteButton; }
    KES::KC_GUI_OBJECT* getNameErrorWidget() const { return m_nameError; }

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onShowStarted() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    void fillList();
    void selectCurrentRow();
    void setButtonStates();
    void newProfile();
    void deleteSelected();
    void choose();

    static bool acceptName(void* self, const std::wstring& name);
    static void onNameEntered(void* self, bool accepted, const std::wstring& name);
    static void onDeleteAnswer(void* self, bool yes);

    KES::KC_GUI_LISTBOX* m_list = nullptr;
    KES::KC_GUI_BUTTON5* m_newButton = nullptr;
    KES::KC_GUI_BUTTON5* m_deleteButton = nullptr;
    KES::KC_GUI_BUTTON5* m_spareButton = nullptr;
    KES::KC_GUI_OBJECT* m_nameError = nullptr;
    // The name entry's limit before this screen set its own; put back when
    // the entry answers, so other users of the entry keep theirs.
    int m_previousNameLength = 0;
};
