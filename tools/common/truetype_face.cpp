/*
 * Reads a font through stb_truetype and measures, rasterises and draws its text. A successful load
 * must come first and setPixelHeight second, because the metrics and bitmaps depend on the parsed
 * tables and on m_scale, which turns font units into pixels. Text arrives as UTF-8 and is decoded
 * to code points before it is measured or drawn. The font folder is one value for the whole
 * process, separate from the face objects.
 */
#include "tools/common/truetype_face.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace kestools
{

TrueTypeFace::TrueTypeFace() : m_info(std::make_unique<stbtt_fontinfo>()) {}

// Defined here because unique_ptr needs the complete stbtt_fontinfo to delete it, and the header
// only declares that type.
TrueTypeFace::~TrueTypeFace() = default;

bool TrueTypeFace::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // stb_truetype keeps pointing into this buffer and does not copy it, so m_data must stay
    // unchanged for as long as m_info is used.
    m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m_data.empty())
        return false;
    const int offset = stbtt_GetFontOffsetForIndex(m_data.data(), 0);
    return offset >= 0 && stbtt_InitFont(m_info.get(), m_data.data(), offset) != 0;
}

void TrueTypeFace::setPixelHeight(float pixels)
{
    // The height spans ascent to descent, not the em or the capitals. With an ascent of 1900 and a
    // descent of -500 units, 24 pixels give a scale of 0.01, so ascent() is 19 and descent() is 5.
    m_scale = stbtt_ScaleForPixelHeight(m_info.get(), pixels);
}

bool TrueTypeFace::hasGlyph(uint32_t codepoint) const
{
    // Index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(m_info.get(), static_cast<int>(codepoint)) != 0;
}

GlyphBitmap TrueTypeFace::render(uint32_t codepoint) const
{
    GlyphBitmap glyph;
    const int cp = static_cast<int>(codepoint);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(m_info.get(), cp, &advance, &bearing);
    glyph.advance = advance * m_scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(m_info.get(), cp, m_scale, m_scale, &x0, &y0, &x1, &y1);
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.offsetX = x0;
    glyph.offsetY = y0;
    // A blank glyph such as a space keeps its advance but gets zero size and no coverage; the
    // packer skips it by its zero width.
    if (glyph.width > 0 && glyph.height > 0)
    {
        glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
        stbtt_MakeCodepointBitmap(m_info.get(), glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                                  m_scale, m_scale, cp);
    }
    else
    {
        glyph.width = 0;
        glyph.height = 0;
    }
    return glyph;
}

float TrueTypeFace::kerning(uint32_t first, uint32_t second) const
{
    return stbtt_GetCodepointKernAdvance(m_info.get(), static_cast<int>(first), static_cast<int>(second)) *
           m_scale;
}

int TrueTypeFace::ascent() const
{
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(m_info.get(), &a, &d, &g);
    return static_cast<int>(std::lround(a * m_scale));
}

int TrueTypeFace::descent() const
{
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(m_info.get(), &a, &d, &g);
    // The font stores the descent as a negative number, so the sign is turned.
    return static_cast<int>(std::lround(-d * m_scale));
}

int TrueTypeFace::lineGap() const
{
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(m_info.get(), &a, &d, &g);
    return static_cast<int>(std::lround(g * m_scale));
}

std::string TrueTypeFace::familyName() const
{
    // Name id 1 (family) in the Microsoft Unicode table is UTF-16BE.
    int length = 0;
    const char* name = stbtt_GetFontNameString(m_info.get(), &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
    std::string out;
    // The name is not null-terminated and its length is in bytes. A missing record gives an empty
    // result, and an odd last byte is ignored.
    for (int i = 0; name && i + 1 < length; i += 2)
    {
        const uint32_t c =
            (static_cast<unsigned char>(name[i]) << 8) | static_cast<unsigned char>(name[i + 1]);
        out += encodeUtf8(c);
    }
    return out;
}

// Adds kerning and advances in the same way as drawText, so a measured width matches where the pen
// ends up. It counts advances, not ink.
float TrueTypeFace::textWidth(const std::string& utf8) const
{
    float width = 0.0f;
    uint32_t previous = 0;
    for (uint32_t c : decodeUtf8(utf8))
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(m_info.get(), static_cast<int>(c), &advance, &bearing);
        if (previous)
            width += kerning(previous, c);
        width += advance * m_scale;
        previous = c;
    }
    return width;
}

void TrueTypeFace::drawText(Canvas& canvas, const std::string& utf8, float x, float baseline,
                            const Rgba& colour) const
{
    float pen = x;
    uint32_t previous = 0;
    for (uint32_t c : decodeUtf8(utf8))
    {
        if (previous)
            pen += kerning(previous, c);
        // The fraction goes into the rasteriser and the whole part into the pixel position. A pen
        // at 12.3 renders with shift 0.3 from column 12; floor keeps the shift in 0..1 for
        // negative positions too.
        const float shiftX = pen - std::floor(pen);
        const float shiftY = baseline - std::floor(baseline);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const int cp = static_cast<int>(c);
        stbtt_GetCodepointBitmapBoxSubpixel(m_info.get(), cp, m_scale, m_scale, shiftX, shiftY, &x0, &y0, &x1,
                                            &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w > 0 && h > 0)
        {
            std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmapSubpixel(m_info.get(), cov.data(), w, h, w, m_scale, m_scale, shiftX,
                                              shiftY, cp);
            const int ox = static_cast<int>(std::floor(pen)) + x0;
            const int oy = static_cast<int>(std::floor(baseline)) + y0;
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    canvas.blend(ox + i, oy + j, colour, cov[static_cast<size_t>(j) * w + i] / 255.0f);
        }
        // Runs for blank glyphs as well, so spaces still move the pen.
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(m_info.get(), cp, &advance, &bearing);
        pen += advance * m_scale;
        previous = c;
    }
}

void TrueTypeFace::drawCentred(Canvas& canvas, const std::string& utf8, float cx, float cy,
                               const Rgba& colour) const
{
    // Cap height from the glyph box of 'H' keeps digits and capitals centred.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(m_info.get(), 'H', m_scale, m_scale, &x0, &y0, &x1, &y1);
    // The box top is negative above the baseline. With an 'H' 20 pixels tall and cy 100, the
    // baseline lands at 110 and the capitals reach up to 90.
    const float capHeight = static_cast<float>(-y0);
    drawText(canvas, utf8, cx - textWidth(utf8) * 0.5f, cy + capHeight * 0.5f, colour);
}

// The lead byte tells how many bytes follow, and each of those adds six bits: E2 82 AC becomes
// 0x2, 0x82, then 0x20AC. The input is not validated: a sequence cut off by the end of the text
// yields a code from the bytes present. Every round consumes at least one byte, so the loop ends.
std::vector<uint32_t> decodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = c;
        if (c >= 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
        }
        else if (c >= 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
        }
        else if (c >= 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// Picks the shortest form that holds the code: 0xE9 needs two bytes and becomes C3 A9.
std::string encodeUtf8(uint32_t cp)
{
    std::string out;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

namespace
{
// Returns a reference so the setter can replace the value that dejaVuPath reads. A change affects
// only paths built afterwards.
std::string& fontFolder()
{
    static std::string folder = "/usr/share/fonts/truetype/dejavu";
    return folder;
}
} // namespace

void setDejaVuFolder(const std::string& folder)
{
    // An empty argument keeps the current folder.
    if (!folder.empty())
        fontFolder() = folder;
}

std::string dejaVuPath(const std::string& fileName)
{
    return fontFolder() + "/" + fileName;
}

} // namespace kestools
