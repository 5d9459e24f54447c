/*
 * Fills the confirm window's text label from a template.
 */
#include "game/screens/confirm_ex_window.h"

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "game/screens/format_into_buffer.h"

void SG_WINDOW_CONFIRM_EX::setText(const std::wstring& text)
{
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kTextLabelId));
    if (!label)
        return;
    // Saved before the first overwrite, so later calls format the template and not the previous
    // result.
    if (m_template.empty())
        m_template = label->getText();
    label->setText(formatIntoBuffer(kBufferSize, m_template, text));
}
