#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/value_types.h"
#include "engine/graphics/vertex.h"

namespace pugi
{
class xml_document;
}

namespace KES
{

struct KS_TEXTURE;
class G_TEXT_MESH;

// One glyph of a bitmap font: its rectangle in the page (as texture
// coordinates), its placement offsets and advance, and the kerning amounts
// to add before it, keyed by the character that precedes it.
struct KS_FONT_GLYPH
{
    G_TEXT_MESH* font = nullptr;
    unsigned width = 10;
    unsigned height = 10;
    int xOffset = 0;
    int yOffset = 0;
    unsigned xAdvance = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    std::map<unsigned, int> kerning;
};

// One loaded bitmap font that lays out and draws wide text. Each draw
// rewrites the vertex array, so one font serves every text drawn with it in
// sequence. A text is laid out with kerning, line breaks and a 3x3
// alignment (hot spot) and handed to the renderer as one indexed batch (a
// text too long for the renderer's buffers goes in several).
class G_TEXT_MESH
{
  public:
    static constexpr uint32_t kDefaultStateWord = 0x2432;

    G_TEXT_MESH();
    ~G_TEXT_MESH();
    G_TEXT_MESH(const G_TEXT_MESH&) = delete;
    G_TEXT_MESH& operator=(const G_TEXT_MESH&) = delete;

    // Reads a BMFont XML document. False without a document or texture.
    // Colour and hot spot set before the load are kept: a layout sets them
    // on a label before its font is read.
    bool load(const pugi::xml_document* document, KS_TEXTURE* texture, unsigned capacity);
    // Drops the glyphs; colour white, hot spot 4, not loaded.
    void clear();
    // Room for n characters.
    void reserve(unsigned n);

    // Formats with typed arguments (a directive that does not fit its
    // argument is printed as it stands) and draws at (x, y). Returns 0 when
    // not loaded, the formatting result when it is 0 or -1 (a text longer
    // than the capacity draws nothing), else the number of characters.
    template <class... Args> int drawFormat(float x, float y, const wchar_t* format, const Args&... args)
    {
        const KCFormatArg list[] = {makeFormatArg(args)..., KCFormatArg()};
        return drawFormatList(x, y, format, list, sizeof...(Args));
    }
    int drawFormatList(float x, float y, const wchar_t* format, const KCFormatArg* args, size_t argCount);
    // Draws the text as it stands: no character is taken as a directive.
    // Grows the room when the text needs more. Returns the number of quads.
    int drawText(float x, float y, const std::wstring& text);

    // Lays the text out into the vertex array with the pen starting at the
    // aligned origin, without drawing; returns the number of quads.
    int layout(const wchar_t* text, size_t length);

    // Width of the first line: the sum of its advances.
    unsigned lineWidth(const std::wstring& text) const;
    unsigned lineWidth(const wchar_t* text, size_t length) const;

    void setColor(const KS_COLOR& color) { m_color = color; }
    void setColorf(const KS_COLORf& color) { m_color = KS_COLOR(color.toUint32()); }
    const KS_COLOR& getColor() const { return m_color; }
    void setHotSpot(int code) { m_hotSpot = code; }
    int getHotSpot() const { return m_hotSpot; }
    void setTexture(KS_TEXTURE* texture) { m_texture = texture; }
    KS_TEXTURE* getTexture() const { return m_texture; }
    void setParentTransform(KS_TRANSFORM3* parent) { m_transform.parent = parent; }
    KS_TRANSFORM3& getTransform() { return m_transform; }
    void setLineHeight(unsigned height) { m_lineHeight = height; }
    unsigned getLineHeight() const { return m_lineHeight; }
    unsigned getBase() const { return m_base; }
    unsigned getScaleWidth() const { return m_scaleWidth; }
    unsigned getScaleHeight() const { return m_scaleHeight; }
    const std::string& getFace() const { return m_face; }
    bool isLoaded() const { return m_loaded; }
    uint32_t getStateWord() const { return m_stateWord; }
    void setStateWord(uint32_t word) { m_stateWord = word; }
    const KS_FONT_GLYPH* findGlyph(unsigned code) const;
    size_t glyphCount() const { return m_glyphs.size(); }
    // Characters of room (the text buffer holds one more).
    unsigned getCapacity() const { return m_textBuffer.empty() ? 0u : unsigned(m_textBuffer.size() - 1); }
    const std::vector<KS_VERTEX>& getVertices() const { return m_vertices; }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }

  private:
    void clearGlyphs();
    float lineStartX(const wchar_t* line, size_t length) const;
    // Colours the laid-out quads, places the block at (x, y) and hands it
    // to the renderer.
    void submit(float x, float y, int quads);

    std::string m_face;
    unsigned m_lineHeight = 0;
    unsigned m_base = 0;
    unsigned m_scaleWidth = 0;
    unsigned m_scaleHeight = 0;
    KS_TEXTURE* m_texture = nullptr;
    std::map<unsigned, KS_FONT_GLYPH*> m_glyphs;
    bool m_loaded = false;
    KS_COLOR m_color;
    int m_hotSpot = 4;
    uint32_t m_stateWord = kDefaultStateWord;
    KS_TRANSFORM3 m_transform;
    std::vector<KS_VERTEX> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<wchar_t> m_textBuffer;
};

} // namespace KES
