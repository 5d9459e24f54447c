#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/hit_zone.h"

namespace KES
{

class G_SIMPLE_FONT;
class KC_QUAD_MESH;

// A one-line text entry: a background picture, an input area inside it, a
// wide text drawn glyph by glyph, a blinking caret and editing keys. The
// active flag is the focus: only a focused line box takes typing. Characters
// arrive through the press pass, read from the input state (the pressed key
// and the character it typed).
class KC_GUI_LINEBOX : public KC_GUI_OBJECT
{
  public:
    static constexpr int32_t kNoLengthLimit = -1;
    static constexpr int32_t kNoWidthLimit = 2147483647;

    KC_GUI_LINEBOX(int32_t id, const std::string& textureName, const std::string& fontTextureName,
                   const std::string& fontName);
    ~KC_GUI_LINEBOX() override;

    KS_GUI_EVENT* update() override;
    void draw() override;
    KS_GUI_EVENT* onRelease() override { return nullptr; }
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onPointerMove() override { return nullptr; }
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    // Insets of the input area inside the background.
    void setInputArea(float left, float top, float right, float bottom);
    // Hot spot 0..8: the columns give left, centre and right. A value given
    // before the font exists is kept and applied once it does.
    void setAlignment(int32_t hotSpot);
    // 1 when the text was taken (caret at 0); 0 when it does not fit the
    // limits or the input area. Before the font exists the text is kept and
    // applied once it does.
    int setText(const std::wstring& text);
    std::wstring getText() const { return m_text; }
    // n characters; 0 means no limit.
    void setMaxLength(int32_t n) { m_maxLength = n == 0 ? kNoLengthLimit : n; }
    int32_t getMaxLength() const { return m_maxLength; }
    // n pixels of the first line; 0 means no limit.
    void setMaxWidth(int32_t n) { m_maxWidth = n == 0 ? kNoWidthLimit : n; }
    int32_t getMaxWidth() const { return m_maxWidth; }
    void setBlinkPeriod(float seconds);
    void setExcludedCharacters(const std::wstring& characters) { m_excluded = characters; }
    const std::wstring& getExcludedCharacters() const { return m_excluded; }
    // The pointer neither takes nor drops the focus.
    void setKeyboardOnly(bool on) { m_keyboardOnly = on; }
    bool isKeyboardOnly() const { return m_keyboardOnly; }
    void setFontColor(const KS_COLOR& color);
    const KS_COLOR& getFontColor() const { return m_fontColor; }
    void setLetterSpacing(int32_t pixels);

    int32_t getCaret() const { return m_caret; }
    bool isCaretVisible() const { return m_caretVisible; }
    int32_t getAlignment() const { return m_alignment; }
    bool isLoaded() const { return m_loaded; }
    G_SIMPLE_FONT* getFont() const { return m_font; }
    KC_QUAD_MESH* getBackground() const { return m_background; }
    const KC_HIT_ZONE* getInputArea() const { return m_inputArea; }
    const KS_TRANSFORM3& getTextTransform() const { return m_textTransform; }
    // The x of each character's start in the text transform's frame, and
    // one more for the end of the text: where the caret is drawn.
    float caretPosition(int32_t index) const;

  private:
    // The checks a typed character must pass before it goes in at the caret.
    bool canInsert(int key, wchar_t ch) const;
    int firstLineWidth(const std::wstring& text) const;
    float inputWidth() const;
    void restartBlink();

    float m_insetLeft = 4.0f;
    float m_insetTop = 4.0f;
    float m_insetRight = 4.0f;
    float m_insetBottom = 4.0f;
    int32_t m_letterSpacing = 0;
    std::wstring m_text;
    std::wstring m_excluded;
    KC_HIT_ZONE* m_inputArea = nullptr;
    KS_TRANSFORM3 m_inputTransform;
    G_SIMPLE_FONT* m_font = nullptr;
    KC_QUAD_MESH* m_background = nullptr;
    std::string m_textureName;
    std::string m_fontTextureName;
    std::string m_fontName;
    KS_COLOR m_fontColor{0xFFFFFFFFu};
    KS_TRANSFORM3 m_textTransform;
    int32_t m_alignment = 3;
    int32_t m_caret = 0;
    int32_t m_maxLength = kNoLengthLimit;
    int32_t m_maxWidth = kNoWidthLimit;
    bool m_keyboardOnly = false;
    bool m_caretVisible = true;
    float m_blinkPeriod = 0.5f;
    float m_blinkCountdown = 0.5f;
    bool m_loaded = false;
    // What the layout asked for before the font existed.
    bool m_hasPendingText = false;
    std::wstring m_pendingText;
    int32_t m_pendingAlignment = -1;
};

} // namespace KES
