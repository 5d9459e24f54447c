#pragma once

#include <cstdint>
#include <string>

#include "engine/core/text.h"
#include "engine/graphics/text_mesh.h"
#include "engine/gui/gui_object.h"

namespace KES
{

// A text in a bitmap font. The font is read at the first resource load that
// finds its document; afterwards only the texture comes and goes. The text
// is always drawn as it stands (a player's name may hold a '%').
class KC_GUI_WLABEL : public KC_GUI_OBJECT
{
  public:
    KC_GUI_WLABEL(int32_t id, const std::string& fontName, const std::string& fontTextureName,
                  const std::wstring& text);
    ~KC_GUI_WLABEL() override;

    void draw() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    void setColor(uint32_t argb) { m_mesh.setColor(KS_COLOR(argb)); }
    void setHotSpot(int code) { m_mesh.setHotSpot(code); }
    // Applied by the first load that reads the font; 0 keeps the font's own.
    void setLineHeight(unsigned height) { m_lineHeight = height; }
    void setText(const std::wstring& text);
    void setTextUtf8(const std::string& text);
    // Fills a template (typically the label's first text, from data) with
    // typed arguments and shows the result; a directive that does not fit
    // its argument is shown as it stands. Returns the formatting result.
    template <class... Args> int formatText(const std::wstring& format, const Args&... args)
    {
        std::wstring text;
        const int result = formatWString(text, format, args...);
        setText(text);
        return result;
    }

    const std::wstring& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    const std::string& getFontTextureName() const { return m_fontTextureName; }
    unsigned getLineHeight() const { return m_lineHeight; }
    bool isLoaded() const { return m_loaded; }
    G_TEXT_MESH& getMesh() { return m_mesh; }

  private:
    std::wstring m_text;
    G_TEXT_MESH m_mesh;
    std::string m_fontName;
    std::string m_fontTextureName;
    unsigned m_lineHeight = 0;
    bool m_loaded = false;
};

} // namespace KES
