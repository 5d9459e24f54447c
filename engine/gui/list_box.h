#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/hit_zone.h"

namespace KES
{

class G_SIMPLE_FONT;
class KC_GUI_PANEL;
class KC_QUAD_MESH;

// A list of wide-text rows on a background panel with one row highlighted
// as the selection. The pointer picks a row; the up and down arrows move the
// selection while the pointer rests over the list. The list does not scroll:
// only the first visible-count rows are drawn.
class KC_GUI_LISTBOX : public KC_GUI_OBJECT
{
  public:
    static constexpr uint32_t kNoRowLimit = 0xFFFFFFFFu;
    static constexpr int32_t kUnlimitedDrawCount = 99999;

    KC_GUI_LISTBOX(int32_t id, const std::string& selectionTexture, const std::string& panelTexture,
                   const std::string& sliderTexture, const std::string& fontTexture,
                   const std::string& fontName, float sliderButtonDistance);
    ~KC_GUI_LISTBOX() override;

    void draw() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onRelease() override;
    KS_GUI_EVENT* onPointerMove() override;
    void setSize(int32_t width, int32_t height) override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    void addRowUtf8(const std::string& text);
    // Refused once the row count has reached the maximum.
    void addRow(const std::wstring& text);
    void clear();
    // Empty for an index outside the rows.
    std::wstring getRowText(int32_t index) const;
    // Null when no row is selected or the selection lies outside the rows.
    const std::wstring* getSelectedText() const;
    // The last row equal to the text; unchanged when none is.
    void selectRowByText(const std::wstring& text);
    void setSelected(int32_t index) { m_selected = index; }
    int32_t getSelected() const { return m_selected; }
    size_t getRowCount() const { return m_rows.size(); }

    void setVisibleCount(int32_t n);
    int32_t getVisibleCount() const { return m_visibleCount; }
    // The row background and how many rows are drawn (0: all of them).
    void setRowTexture(const std::string& name, int32_t drawCount);
    void setFontColor(const KS_COLOR& color);
    void setSelectedColor(const KS_COLOR& color) { m_selectedColor = color; }
    const KS_COLOR& getFontColor() const { return m_fontColor; }
    const KS_COLOR& getSelectedColor() const { return m_selectedColor; }
    void setLeftMargin(int32_t pixels) { m_leftMargin = pixels; }
    void setUpperMargin(int32_t pixels) { m_upperMargin = pixels; }
    void setMaxRows(uint32_t n) { m_maxRows = n; }
    uint32_t getMaxRows() const { return m_maxRows; }
    int32_t getRowHeight() const { return m_rowHeight; }
    bool isLoaded() const { return m_loaded; }
    KC_GUI_PANEL* getPanel() const { return m_panel; }
    G_SIMPLE_FONT* getFont() const { return m_font; }
    const std::string& getSliderTextureName() const { return m_sliderTextureName; }
    float getSliderButtonDistance() const { return m_sliderButtonDistance; }

  private:
    float panelHeight() const;
    float panelWidth() const;
    void updateRowHeight();

    std::string m_rowTextureName;
    std::string m_selectionTextureName;
    std::string m_fontTextureName;
    std::string m_fontName;
    std::string m_sliderTextureName;
    std::string m_panelTextureName;
    KC_HIT_ZONE* m_hitZone = nullptr;
    bool m_loaded = false;
    uint32_t m_maxRows = kNoRowLimit;
    int32_t m_visibleCount = 3;
    int32_t m_selected = 0;
    int32_t m_textInsetDivisor = 20;
    int32_t m_rowHeight = 0;
    KC_GUI_PANEL* m_panel = nullptr;
    G_SIMPLE_FONT* m_font = nullptr;
    KS_COLOR m_fontColor{0xFF000000u};
    KS_COLOR m_selectedColor{0xFF000000u};
    KC_QUAD_MESH* m_selectionQuad = nullptr;
    KC_QUAD_MESH* m_rowQuad = nullptr;
    KS_TRANSFORM3 m_selectionTransform;
    KS_TRANSFORM3 m_rowTransform;
    float m_sliderButtonDistance = 1.5f;
    std::vector<std::wstring> m_rows;
    int32_t m_leftMargin = 0;
    int32_t m_upperMargin = 0;
};

} // namespace KES
