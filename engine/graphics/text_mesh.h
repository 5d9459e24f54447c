#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/value_types.h"
#include "engine/graphics/vertex.h"

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

namespace KES
{

struct KS_TEXTURE;
class G_TEXT_MESH;

// One glyph of a bitmap font: its rectangle in the page (as texture
// coordinates), its placement offsets and advance, and the kerning amounts
// to add before it, keyed by the character that precedes it. `font` is the
// font that owns the glyph: the one glyph table every text mesh loaded from
// the same font document draws with (see G_TEXT_MESH::getGlyphOwner).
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
//
// The glyphs and kerning pairs are read once per font: every mesh loaded
// from a document of the same content (every label in one font, say) holds
// the same immutable glyph owner, which goes when the last mesh using it is
// cleared, reloaded or destroyed. Meshes may load on one thread while
// others draw on another.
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
    // Room for n characters. The vertex and index arrays are grown by the
    // first layout that needs them (a label that is never shown holds
    // none) and then kept, so drawing the same text again allocates
    // nothing.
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
    size_t glyphCount() const { return glyphs().size(); }
    // The font that owns the glyphs this mesh draws with (null when not
    // loaded); shared by every mesh loaded from the same font content.
    const G_TEXT_MESH* getGlyphOwner() const { return m_glyphOwner.get(); }
    // Fonts whose glyphs are held by some mesh now.
    static size_t sharedFontCount();
    // Characters of room for a formatted text.
    unsigned getCapacity() const { return m_capacity; }
    const std::vector<KS_VERTEX>& getVertices() const { return m_vertices; }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }

  private:
    using GlyphMap = std::map<unsigned, KS_FONT_GLYPH*>;
    class FontCache;

    const GlyphMap& glyphs() const { return m_glyphOwner ? m_glyphOwner->m_glyphs : m_glyphs; }
    // Fills this mesh, as a glyph owner, from the document's root element.
    void readFont(const pugi::xml_node& root);
    void copyMetrics(const G_TEXT_MESH& font);
    // Vertex and index room for n quads.
    void growQuads(size_t n);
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
    // Filled only in a glyph owner, which owns the glyphs; a mesh that
    // draws holds its owner instead.
    GlyphMap m_glyphs;
    std::shared_ptr<const G_TEXT_MESH> m_glyphOwner;
    bool m_loaded = false;
    KS_COLOR m_color;
    int m_hotSpot = 4;
    uint32_t m_stateWord = kDefaultStateWord;
    KS_TRANSFORM3 m_transform;
    std::vector<KS_VERTEX> m_vertices;
    std::vector<uint16_t> m_indices;
    unsigned m_capacity = 0;
    std::vector<wchar_t> m_textBuffer;
};

} // namespace KES
