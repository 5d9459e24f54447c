#include "engine/gui/window_editbox.h"

#include <pugixml.hpp>

#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/line_box.h"
#include "engine/gui/window_manager.h"

const wchar_t* const KCWindow_Editbox::kRefusedCharacters = L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

void KCWindow_Editbox::setValidator(void* user, ValidatorFunction function)
{
    m_validatorUser = user;
    m_validatorFunction = function;
}

void KCWindow_Editbox::setResultCallback(void* user, ResultFunction function)
{
    m_resultUser = user;
    m_resultFunction = function;
}

void KCWindow_Editbox::setMaxLength(int characters)
{
    if (m_inputLine)
        m_inputLine->setMaxLength(characters);
}

int KCWindow_Editbox::getMaxLength() const
{
    if (!m_inputLine || m_inputLine->getMaxLength() < 0)
        return 0;
    return m_inputLine->getMaxLength();
}

std::wstring KCWindow_Editbox::getText() const
{
    return m_inputLine ? m_inputLine->getText() : std::wstring();
}

void KCWindow_Editbox::onGuiLoaded(const pugi::xml_node&)
{
    m_okButton = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kOkId));
    m_inputLine = dynamic_cast<KES::KC_GUI_LINEBOX*>(m_guiRoot->findById(kInputLineId));
    m_errorLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kErrorLabelId));
    if (m_inputLine)
    {
        m_inputLine->setKeyboardOnly(true);
        m_inputLine->setExcludedCharacters(kRefusedCharacters);
    }
}

void KCWindow_Editbox::onSettings(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute a = element.attribute("text_color"))
        m_textColor.setFromHex(a.as_string());
    if (const pugi::xml_attribute a = element.attribute("text_color_error"))
        m_errorColor.setFromHex(a.as_string());
}

void KCWindow_Editbox::onShowBegin()
{
    if (m_inputLine)
    {
        m_inputLine->setFontColor(m_textColor);
        m_inputLine->setText(std::wstring());
    }
    setOkState(false);
}

void KCWindow_Editbox::onShown()
{
    if (m_inputLine)
        m_inputLine->setActive(true);
}

void KCWindow_Editbox::setOkState(bool valid)
{
    if (!m_okButton)
        return;
    if (m_errorLabel)
        m_errorLabel->setVisible(false);
    if (valid)
    {
        m_okButton->setNormalState();
        return;
    }
    m_okButton->setDisabledState();
    if (m_errorLabel && !getText().empty())
        m_errorLabel->setVisible(true);
}

bool KCWindow_Editbox::judge()
{
    if (!m_inputLine)
        return false;
    const std::wstring text = m_inputLine->getText();
    bool valid = false;
    if (text.empty())
    {
        valid = false;
    }
    else if (!m_validatorFunction)
    {
        valid = true;
    }
    else
    {
        valid = m_validatorFunction(m_validatorUser, text);
        m_inputLine->setFontColor(valid ? m_textColor : m_errorColor);
    }
    setOkState(valid);
    return valid;
}

int KCWindow_Editbox::onPress(int button)
{
    const std::wstring before = getText();
    const int result = KCWindow::onPress(button);
    // Judged as it is typed, OK lights up for an accepted name at once: a
    // first click on it after typing is then a click, not the release that
    // would only have judged the text.
    if (m_inputLine && !m_busy && m_shown && getText() != before)
        judge();
    return result;
}

KES::KS_GUI_EVENT* KCWindow_Editbox::onRelease(int button)
{
    KES::KS_GUI_EVENT* hit = KCWindow::onRelease(button);
    // Key releases come here too; only the pointer's are a moment to judge.
    const bool pointer = button == 1 || button == 2 || button == 4;
    if (m_inputLine && pointer && !m_busy && m_shown)
    {
        judge();
        // The entry keeps the keyboard whatever the pointer pressed: a press
        // on a button takes the focus off its siblings.
        m_inputLine->setActive(true);
    }
    return hit;
}

void KCWindow_Editbox::onButton(int widgetId)
{
    bool accepted = false;
    if (widgetId == kOkId)
    {
        // The text may have changed since the last release judged it.
        if (m_inputLine && !judge())
            return;
        accepted = true;
    }
    else if (widgetId != kCancelId)
    {
        return;
    }
    const std::wstring text = getText();
    if (m_resultFunction)
        m_resultFunction(m_resultUser, accepted, text);
    if (m_manager)
        m_manager->hide(m_name);
    else
        hide();
}
