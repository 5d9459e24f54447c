#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/value_types.h"

namespace pugi
{
class xml_node;
}

namespace KES
{

struct KS_TEXTURE;
class KC_QUAD_MESH;

// A bitmap font drawn glyph by glyph: every glyph is one draw of the same
// quad, whose texture region, size and place change per character. It reads
// the BMFont XML the text meshes read; a character without a glyph is drawn
// as '?' when the font has one. Consecutive glyphs share state and texture,
// so the renderer still batches them.
class G_SIMPLE_FONT
{
  public:
    static constexpr int kMinCapacity = 600;
    // Horizontal inset after a load: a line box places its text half of it
    // from the input area's edge.
    static constexpr int kLoadedMargin = 20;

    struct Glyph
    {
        int code = 0;
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
    };

    // node is the font element ("font") of the XML; the texture is the
    // glyph page (the page file named in the XML plays no part).
    G_SIMPLE_FONT(const pugi::xml_node& node, KS_TEXTURE* texture, int capacity);
    ~G_SIMPLE_FONT();
    G_SIMPLE_FONT(const G_SIMPLE_FONT&) = delete;
    G_SIMPLE_FONT& operator=(const G_SIMPLE_FONT&) = delete;

    // Formats with typed arguments into the wide buffer (cut to the
    // capacity) and draws the result at (x, y) truncated to integers.
    // Returns the formatting result.
    template <class... Args> int drawFormat(float x, float y, const wchar_t* format, const Args&... args)
    {
        const KCFormatArg list[] = {makeFormatArg(args)..., KCFormatArg()};
        return drawFormatList(x, y, format, list, sizeof...(Args));
    }
    int drawFormatList(float x, float y, const wchar_t* format, const KCFormatArg* args, size_t argCount);
    // Draws the text as it stands (no character is a directive).
    void drawText(int x, int y, const std::wstring& text);
    // One glyph; returns its x advance, 0 when nothing was drawn.
    int drawChar(wchar_t character, float x, float y);

    // Width of the first line, scaled by the quad's x scale.
    int lineWidth(const std::wstring& text) const;
    // Where a line starts for the hot spot: 0, -w/2 or -w.
    int lineOffsetX(const std::wstring& text) const;
    // Where the first line's top sits for the hot spot, for lines of text:
    // 0 for the top row, half the block up for the middle row, the whole
    // block up for the bottom row.
    int lineOffsetY(int lines = 1) const;
    // The glyph's x advance, 0 without a glyph.
    int charAdvance(wchar_t character) const;
    const Glyph* findGlyph(int code) const;

    void setColor(const KS_COLOR& color);
    void setAlpha(float alpha);
    void setTexture(KS_TEXTURE* texture);
    KS_TEXTURE* getTexture() const;
    // The glyph quad: its transform's scale scales the text, its parent
    // places it.
    KC_QUAD_MESH* getQuad() const { return m_quad; }
    KS_TRANSFORM3* getTransform() const;

    // 1, or -1 when no glyph was read.
    int getLoadResult() const { return m_loadResult; }
    int getGlyphCount() const { return m_glyphCount; }
    int getLineHeight() const { return m_lineHeight; }
    int getCapacity() const { return m_capacity; }

    int m_letterSpacing = 0;
    int m_lineSpacing = 0;
    int m_margin = 0;
    // Alignment code 0..8 of the drawn text.
    int m_hotSpot = 0;

  private:
    int load(const pugi::xml_node& node, KS_TEXTURE* texture);
    float scaleX() const;
    float scaleY() const;
    int lineOffsetFor(const wchar_t* line, size_t length) const;

    KC_QUAD_MESH* m_quad = nullptr;
    int m_glyphCount = 0;
    int m_lineHeight = 0;
    std::map<int, Glyph> m_glyphs;
    std::vector<wchar_t> m_wideBuffer;
    float m_textureWidth = 0.0f;
    float m_textureHeight = 0.0f;
    int m_capacity = kMinCapacity;
    int m_loadResult = -1;
};

} // namespace KES
