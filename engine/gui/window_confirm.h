#pragma once

#include <string>

#include "engine/gui/window.h"

namespace KES
{
class KC_GUI_WLABEL;
}

// A yes/no question. Widget 3 answers yes, 4 no and 5 closes; the answer
// goes to whichever callbacks are set, then the window hides itself through
// its manager. Clicks on any other widget do nothing at all.
class KCWindow_Confirm : public KCWindow
{
  public:
    typedef void (*AnswerFunction)(void* user, bool yes);
    typedef void (*ResultFunction)(void* user, int result);

    static constexpr int kTextLabelId = 2;
    static constexpr int kYesId = 3;
    static constexpr int kNoId = 4;
    static constexpr int kCloseId = 5;

    void setAnswerCallback(void* user, AnswerFunction function);
    void setResultCallback(void* user, ResultFunction function);
    KES::KC_GUI_WLABEL* getTextLabel() const { return m_textLabel; }

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onButton(int widgetId) override;

    void* m_answerUser = nullptr;
    AnswerFunction m_answerFunction = nullptr;
    void* m_resultUser = nullptr;
    ResultFunction m_resultFunction = nullptr;
    // Widget 2 when it is a label.
    KES::KC_GUI_WLABEL* m_textLabel = nullptr;
    // For subclasses that fill the label.
    std::wstring m_text;
};

// Enters a creator of KCWindow_Confirm into the window registry under the
// name; "G_WINDOW_CONFIRM" is registered before main.
void registerConfirmWindowCreator(const std::string& typeName);
