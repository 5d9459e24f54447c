#pragma once

#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/window.h"

namespace KES
{
class KC_GUI_BUTTON5;
class KC_GUI_LINEBOX;
class KC_GUI_WLABEL;
} // namespace KES

// A one-line text entry with OK and Cancel: widget 2 the input line, 3 OK,
// 4 Cancel, 5 the error label. A validator judges the text whenever typing
// changes it, at every pointer release and again when OK is pressed; OK is
// offered only for a non-empty accepted text. The answer goes to the result callback, then the window
// hides itself through its manager.
class KCWindow_Editbox : public KCWindow
{
  public:
    typedef void (*ResultFunction)(void* user, bool accepted, const std::wstring& text);
    typedef bool (*ValidatorFunction)(void* user, const std::wstring& text);

    static constexpr int kInputLineId = 2;
    static constexpr int kOkId = 3;
    static constexpr int kCancelId = 4;
    static constexpr int kErrorLabelId = 5;
    // The characters a name may not hold, the blank first.
    static const wchar_t* const kRefusedCharacters;

    void setValidator(void* user, ValidatorFunction function);
    void setResultCallback(void* user, ResultFunction function);
    // Characters; 0 means no limit. Nothing without an input line.
    void setMaxLength(int characters);
    // The input line's limit, 0 for none or without an input line.
    int getMaxLength() const;
    // "" without an input line.
    std::wstring getText() const;

    KES::KC_GUI_LINEBOX* getInputLine() const { return m_inputLine; }
    KES::KC_GUI_BUTTON5* getOkButton() const { return m_okButton; }
    KES::KC_GUI_WLABEL* getErrorLabel() const { return m_errorLabel; }
    const KES::KS_COLOR& getTextColor() const { return m_textColor; }
    const KES::KS_COLOR& getErrorColor() const { return m_errorColor; }

    int onPress(int button) override;
    KES::KS_GUI_EVENT* onRelease(int button) override;

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onShown() override;
    void onButton(int widgetId) override;

  private:
    // Judges the current text and sets the OK state; true when valid.
    bool judge();
    void setOkState(bool valid);

    KES::KC_GUI_LINEBOX* m_inputLine = nullptr;
    KES::KC_GUI_BUTTON5* m_okButton = nullptr;
    KES::KC_GUI_WLABEL* m_errorLabel = nullptr;
    KES::KS_COLOR m_textColor{0xFFFFFFFFu};
    KES::KS_COLOR m_errorColor{0xFFFF0000u};
    void* m_resultUser = nullptr;
    ResultFunction m_resultFunction = nullptr;
    void* m_validatorUser = nullptr;
    ValidatorFunction m_validatorFunction = nullptr;
};
