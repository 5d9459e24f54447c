#pragma once

#include <string>

#include "engine/gui/window_confirm.h"

// A yes/no window whose label 2 is a template filled with one text.
class SG_WINDOW_CONFIRM_EX : public KCWindow_Confirm
{
  public:
    static constexpr size_t kBufferSize = 512;

    void setText(const std::wstring& text);
    const std::wstring& getTemplate() const { return m_template; }

  private:
    std::wstring m_template;
};
