#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/canvas.h"

struct stbtt_fontinfo;

namespace kestools
{

// One glyph's coverage bitmap and its placement relative to the pen on the
// baseline.
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    int offsetX = 0; // left edge relative to the pen
    int offsetY = 0; // top edge relative to the baseline (negative above)
    float advance = 0.0f;
    std::vector<uint8_t> coverage;
};

// A TrueType font file at one pixel height.
class TrueTypeFace
{
  public:
    TrueTypeFace();
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    bool load(const std::string& path);
    void setPixelHeight(float pixels);

    bool hasGlyph(uint32_t codepoint) const;
    GlyphBitmap render(uint32_t codepoint) const;
    // Kerning in pixels between two characters, already scaled.
    float kerning(uint32_t first, uint32_t second) const;
    int ascent() const;  // pixels above the baseline
    int descent() const; // pixels below the baseline (positive)
    int lineGap() const;
    std::string familyName() const;

    // Width in pixels of a UTF-8 text set on one line.
    float textWidth(const std::string& utf8) const;
    // Draws a UTF-8 text with its baseline at y, starting at x.
    void drawText(Canvas& canvas, const std::string& utf8, float x, float baseline, const Rgba& colour) const;
    // Draws centred horizontally on cx, with the cap height centred on cy.
    void drawCentred(Canvas& canvas, const std::string& utf8, float cx, float cy, const Rgba& colour) const;

  private:
    std::vector<unsigned char> m_data;
    std::unique_ptr<stbtt_fontinfo> m_info;
    float m_scale = 1.0f;
};

std::vector<uint32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(uint32_t codepoint);

// Path of a DejaVu font file by its file name ("DejaVuSans-Bold.ttf").
std::string dejaVuPath(const std::string& fileName);
// The build passes the folder it found the fonts in.
void setDejaVuFolder(const std::string& folder);

} // namespace kestools
