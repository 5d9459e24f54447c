/*
 * Bakes a font into one texture page and an XML file of glyph positions and metrics. The glyphs
 * are rendered first, because packing needs their sizes, and packing decides the page height and
 * the coordinates used by both the pixel copy and the XML. The image is written before the XML,
 * and one TrueTypeFace at a fixed pixel height supplies the bitmaps, line metrics and kerning.
 */
#include "tools/fonts/bitmap_font_baker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <pugixml.hpp>
#include <stb_image_write.h>

#include "tools/common/canvas.h"
#include "tools/common/truetype_face.h"

namespace kestools
{

namespace
{
// Empty pixels between glyphs and along the page border, so filtered sampling does not pick up a
// neighbour. The "spacing" attribute repeats this number as text and must change with it.
constexpr int kPadding = 2;

struct PlacedGlyph
{
    uint32_t id = 0;
    GlyphBitmap bitmap;
    int x = 0;
    int y = 0;
};

// Rounds up: 300 gives 512, while 512 stays 512.
int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Shelf packing, tallest glyphs first; ties broken by code so the layout
// never depends on sort stability.
int packShelves(std::vector<PlacedGlyph>& glyphs, int pageWidth)
{
    // Sorting pointers leaves the glyphs themselves in character order for the XML. The vector
    // must not grow while they are in use.
    std::vector<PlacedGlyph*> order;
    for (PlacedGlyph& g : glyphs)
        order.push_back(&g);
    std::sort(order.begin(), order.end(),
              [](const PlacedGlyph* a, const PlacedGlyph* b)
              {
                  if (a->bitmap.height != b->bitmap.height)
                      return a->bitmap.height > b->bitmap.height;
                  return a->id < b->id;
              });
    int x = kPadding;
    int y = kPadding;
    int shelf = 0;
    for (PlacedGlyph* g : order)
    {
        // Blank glyphs take no room and keep position (0, 0).
        if (g->bitmap.width == 0)
            continue;
        // On a 512 page, a glyph 22 wide at x = 490 would need 514, so it opens a new shelf.
        // Wrapping is the only remedy, so a glyph must fit within pageWidth minus both paddings.
        if (x + g->bitmap.width + kPadding > pageWidth)
        {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->bitmap.width + kPadding;
        shelf = std::max(shelf, g->bitmap.height);
    }
    // Height used, including the bottom border; the caller rounds it up.
    return y + shelf + kPadding;
}

std::string fileStem(const std::string& path)
{
    // The extension stays: "a/big.png" gives "big.png". A path without a slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

// The ranges do not overlap, so each code appears once, 95 + 96 + 96 + 11 = 298 in all. The baker
// writes one char entry per code it keeps and does not remove duplicates.
std::vector<uint32_t> sampleCharacterSet()
{
    std::vector<uint32_t> set;
    for (uint32_t c = 32; c <= 126; ++c)
        set.push_back(c);
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        set.push_back(c);
    for (uint32_t c = 0x400; c <= 0x45F; ++c)
        set.push_back(c);
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu, 0x2116u})
        set.push_back(c);
    return set;
}

bool bakeBitmapFont(const BitmapFontSpec& spec, const std::vector<uint32_t>& characters,
                    const std::string& folder)
{
    TrueTypeFace face;
    if (!face.load(dejaVuPath(spec.ttfFile)))
    {
        std::fprintf(stderr, "cannot read font %s\n", dejaVuPath(spec.ttfFile).c_str());
        return false;
    }
    face.setPixelHeight(spec.pixelHeight);

    std::vector<PlacedGlyph> glyphs;
    for (uint32_t c : characters)
    {
        // The no-break space has no outline of its own in some faces but
        // must still advance like a space.
        if (!face.hasGlyph(c) && c != 0xA0)
            continue;
        PlacedGlyph g;
        g.id = c;
        // The entry keeps id 0xA0 even when the bitmap and advance come from the plain space.
        g.bitmap = face.render(c == 0xA0 && !face.hasGlyph(c) ? 0x20 : c);
        glyphs.push_back(std::move(g));
    }

    const int pageWidth = spec.pageWidth;
    // Packing also fills in each glyph's x and y, so it must run before the copy and the XML.
    const int pageHeight = nextPowerOfTwo(packShelves(glyphs, pageWidth));

    // White everywhere, coverage in alpha: tinting by vertex colour then
    // gives clean edges at any colour.
    std::vector<uint8_t> page(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (size_t i = 0; i < page.size(); i += 4)
        page[i] = page[i + 1] = page[i + 2] = 255;
    // Writes only the alpha byte. Plain assignment is enough because packed glyphs do not overlap.
    for (const PlacedGlyph& g : glyphs)
        for (int j = 0; j < g.bitmap.height; ++j)
            for (int i = 0; i < g.bitmap.width; ++i)
                page[(static_cast<size_t>(g.y + j) * pageWidth + g.x + i) * 4 + 3] =
                    g.bitmap.coverage[static_cast<size_t>(j) * g.bitmap.width + i];

    const std::string pngPath = folder + "/" + spec.name + ".png";
    const std::string xmlPath = folder + "/" + spec.name + ".xml";
    // The folder must exist before the image is opened for writing; the XML then uses the same
    // one.
    if (!makeParentFolders(pngPath) ||
        !stbi_write_png(pngPath.c_str(), pageWidth, pageHeight, 4, page.data(), pageWidth * 4))
        return false;

    const int base = face.ascent();
    const int lineHeight = face.ascent() + face.descent() + face.lineGap();

    pugi::xml_document doc;
    pugi::xml_node font = doc.append_child("font");
    pugi::xml_node info = font.append_child("info");
    info.append_attribute("face") = face.familyName().c_str();
    info.append_attribute("size") = static_cast<int>(std::lround(spec.pixelHeight));
    // Taken from the file name, not from the font's own tables.
    info.append_attribute("bold") = spec.ttfFile.find("Bold") != std::string::npos ? 1 : 0;
    info.append_attribute("italic") = 0;
    info.append_attribute("charset") = "";
    info.append_attribute("unicode") = 1;
    info.append_attribute("padding") = "0,0,0,0";
    info.append_attribute("spacing") = "2,2";
    pugi::xml_node common = font.append_child("common");
    common.append_attribute("lineHeight") = lineHeight;
    common.append_attribute("base") = base;
    common.append_attribute("scaleW") = pageWidth;
    common.append_attribute("scaleH") = pageHeight;
    common.append_attribute("pages") = 1;
    common.append_attribute("packed") = 0;
    pugi::xml_node page0 = font.append_child("pages").append_child("page");
    page0.append_attribute("id") = 0;
    page0.append_attribute("file") = fileStem(pngPath).c_str();

    pugi::xml_node chars = font.append_child("chars");
    chars.append_attribute("count") = static_cast<unsigned>(glyphs.size());
    for (const PlacedGlyph& g : glyphs)
    {
        pugi::xml_node c = chars.append_child("char");
        c.append_attribute("id") = g.id;
        c.append_attribute("x") = g.x;
        c.append_attribute("y") = g.y;
        c.append_attribute("width") = g.bitmap.width;
        c.append_attribute("height") = g.bitmap.height;
        c.append_attribute("xoffset") = g.bitmap.offsetX;
        // BMFont measures down from the top of the line, while offsetY is relative to the
        // baseline: base 19 and offsetY -15 give 4.
        c.append_attribute("yoffset") = base + g.bitmap.offsetY;
        // Whole pixels only, so text set from this file can differ slightly from textWidth.
        c.append_attribute("xadvance") = static_cast<int>(std::lround(g.bitmap.advance));
        c.append_attribute("page") = 0;
        c.append_attribute("chnl") = 15;
    }

    // Kerning between printable ASCII characters; pairs that round to zero
    // are left out.
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, int>> pairs;
    // Starts after the space, so no pair includes it. Pairs are gathered first because their count
    // is written ahead of them.
    for (uint32_t a = 33; a <= 126; ++a)
        for (uint32_t b = 33; b <= 126; ++b)
        {
            const int amount = static_cast<int>(std::lround(face.kerning(a, b)));
            if (amount != 0)
                pairs.push_back({{a, b}, amount});
        }
    pugi::xml_node kernings = font.append_child("kernings");
    kernings.append_attribute("count") = static_cast<unsigned>(pairs.size());
    for (const auto& p : pairs)
    {
        pugi::xml_node k = kernings.append_child("kerning");
        k.append_attribute("first") = p.first.first;
        k.append_attribute("second") = p.first.second;
        k.append_attribute("amount") = p.second;
    }
    // If this fails, the image is already on disk.
    return doc.save_file(xmlPath.c_str(), "  ", pugi::format_default, pugi::encoding_utf8);
}

} // namespace kestools
