/*
 * Checks the generated bitmap fonts: the list in fonts.xml, and for each listed font its glyph
 * table and its texture page. readFontList supplies both the test of the list and the parameters
 * of the SampleFont tests, so a font added to the list is tested without a change here. Each
 * parameterised test loads the font's XML again and checks the numbers in it, and the first one
 * also checks them against the decoded pixels.
 */
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stb_image.h>

#include "tests/sample/sample_files.h"

namespace
{
using sampletest::pathOfResourceName;
using sampletest::resourcePath;

// One entry of fonts.xml. texture and xml are resource names, which pathOfResourceName must turn
// into paths before a file is opened.
struct FontListEntry
{
    std::string name;
    std::string texture;
    std::string xml;
};

std::vector<FontListEntry> readFontList()
{
    std::vector<FontListEntry> list;
    pugi::xml_document doc;
    // An unreadable list gives no entries and so no SampleFont tests; the test of the list still
    // fails then, because the three required names are missing.
    if (!doc.load_file(resourcePath("data/share/font/fonts.xml").c_str()))
        return list;
    for (pugi::xml_node font : doc.child("fonts").children())
        list.push_back({font.attribute("name").value(), font.attribute("texture").value(),
                        font.attribute("xml").value()});
    return list;
}

struct Page
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    // Alpha is the fourth byte of a pixel. On a page 256 wide, x = 3 and y = 2 give (2 * 256 + 3)
    // * 4 + 3 = 2063. The coordinates are not checked.
    unsigned char alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

bool loadPage(const std::string& path, Page& page)
{
    int n = 0;
    // The last argument asks for four channels whatever the file holds, so the offsets in alpha()
    // fit every page.
    unsigned char* data = stbi_load(path.c_str(), &page.width, &page.height, &n, 4);
    if (!data)
        return false;
    page.rgba.assign(data, data + static_cast<size_t>(page.width) * page.height * 4);
    stbi_image_free(data);
    return true;
}

// A glyph's rectangle on the page, its drawing offsets and its advance, all in pixels. The signed
// type keeps a negative value negative, so the range checks can catch it.
struct Glyph
{
    long x, y, width, height, xoffset, yoffset, xadvance;
};

void PrintTo(const FontListEntry& e, std::ostream* os)
{
    *os << e.name;
}

class SampleFont : public ::testing::TestWithParam<FontListEntry>
{
};

TEST(SampleFontList, NamesTheBigMediumAndSmallFacesWithFilesThatExist)
{
    const std::vector<FontListEntry> list = readFontList();
    std::set<std::string> names;
    for (const FontListEntry& e : list)
    {
        EXPECT_FALSE(e.name.empty());
        // Names must also be unique because fontName uses them as test names, which GoogleTest
        // does not allow to repeat.
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate font " << e.name;
        std::string bytes;
        EXPECT_TRUE(sampletest::readFile(pathOfResourceName(e.texture), bytes)) << e.texture;
        EXPECT_TRUE(sampletest::readFile(pathOfResourceName(e.xml), bytes)) << e.xml;
    }
    for (const char* required : {"big", "medium", "small"})
        EXPECT_EQ(names.count(required), 1u) << required;
}

TEST_P(SampleFont, GlyphsLieInsideThePageWithoutOverlapAndCarryCoverage)
{
    const FontListEntry entry = GetParam();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(pathOfResourceName(entry.xml).c_str())) << entry.xml;
    // The engine reads from the document's first child element.
    const pugi::xml_node font = doc.first_child();
    ASSERT_STREQ(font.name(), "font");
    EXPECT_FALSE(std::string(font.child("info").attribute("face").value()).empty());

    const pugi::xml_node common = font.child("common");
    // pugixml reads a missing attribute as 0, so the checks for values above zero also catch a
    // missing lineHeight or base.
    const unsigned lineHeight = common.attribute("lineHeight").as_uint();
    const unsigned base = common.attribute("base").as_uint();
    EXPECT_GT(lineHeight, 0u);
    EXPECT_GT(base, 0u);
    EXPECT_LE(base, lineHeight);

    Page page;
    ASSERT_TRUE(loadPage(pathOfResourceName(entry.texture), page)) << entry.texture;
    // The page size stated in the XML must be the real one, or texture coordinates worked out from
    // it would miss the glyphs.
    EXPECT_EQ(common.attribute("scaleW").as_int(), page.width);
    EXPECT_EQ(common.attribute("scaleH").as_int(), page.height);

    std::map<unsigned, Glyph> glyphs;
    for (pugi::xml_node c : font.child("chars").children("char"))
    {
        const unsigned id = c.attribute("id").as_uint();
        const Glyph g{c.attribute("x").as_llong(),       c.attribute("y").as_llong(),
                      c.attribute("width").as_llong(),   c.attribute("height").as_llong(),
                      c.attribute("xoffset").as_llong(), c.attribute("yoffset").as_llong(),
                      c.attribute("xadvance").as_llong()};
        // emplace keeps the first entry when an id repeats, so its result tells whether the id was
        // new.
        EXPECT_TRUE(glyphs.emplace(id, g).second) << "glyph " << id << " listed twice";
        EXPECT_GE(g.x, 0) << id;
        EXPECT_GE(g.y, 0) << id;
        EXPECT_GE(g.width, 0) << id;
        EXPECT_GE(g.height, 0) << id;
        EXPECT_LE(g.x + g.width, page.width) << "glyph " << id << " runs off the page";
        EXPECT_LE(g.y + g.height, page.height) << "glyph " << id << " runs off the page";
        EXPECT_GT(g.xadvance, 0) << id;
        // A glyph may reach a little above the line, never far below it.
        EXPECT_LE(g.yoffset + g.height, static_cast<long>(lineHeight) + 2) << id;
    }

    // No two rectangles share pixels: overlapping glyphs would draw pieces
    // of each other.
    std::vector<std::pair<unsigned, Glyph>> boxes(glyphs.begin(), glyphs.end());
    // Starting j after i compares each pair once and no glyph with itself.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
        {
            const Glyph& a = boxes[i].second;
            const Glyph& b = boxes[j].second;
            // A glyph without area, as a space may be, covers no pixels and cannot overlap.
            if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0)
                continue;
            // Rectangles exclude their right and bottom edges, so touching ones are apart: x = 0
            // with width 10 ends where x = 10 begins, and 0 + 10 <= 10 holds.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "glyphs " << boxes[i].first << " and " << boxes[j].first << " overlap";
        }

    // Visible glyphs have ink inside their rectangle; the colour is white so
    // the text takes its tint from the vertex colour.
    for (unsigned id : {unsigned('A'), unsigned('?'), unsigned('|'), 0xE9u, 0x416u})
    {
        // The count comes first because operator[] would add an all-zero glyph for a missing id,
        // and the failure would then read as an empty glyph instead of an absent one.
        ASSERT_EQ(glyphs.count(id), 1u) << id;
        const Glyph& g = glyphs[id];
        int inked = 0;
        for (long y = g.y; y < g.y + g.height; ++y)
            for (long x = g.x; x < g.x + g.width; ++x)
                if (page.alpha(static_cast<int>(x), static_cast<int>(y)) > 128)
                    ++inked;
        EXPECT_GT(inked, 0) << "glyph " << id << " is empty";
    }
    // Fully transparent pixels may have any colour. The assertions stop at the first wrong pixel
    // instead of reporting thousands.
    for (size_t i = 0; i < page.rgba.size(); i += 4)
        if (page.rgba[i + 3] > 0)
        {
            ASSERT_EQ(page.rgba[i], 255) << "glyph pixels are not white";
            ASSERT_EQ(page.rgba[i + 1], 255);
            ASSERT_EQ(page.rgba[i + 2], 255);
        }

    // Kerning pairs name glyphs of the font.
    for (pugi::xml_node k : font.child("kernings").children("kerning"))
    {
        // A pair that names an id absent from the char list fails here; a missing attribute reads
        // as 0 and is looked up as id 0.
        EXPECT_EQ(glyphs.count(k.attribute("first").as_uint()), 1u);
        EXPECT_EQ(glyphs.count(k.attribute("second").as_uint()), 1u);
        EXPECT_NE(k.attribute("amount").as_int(), 0);
    }
}

TEST_P(SampleFont, CoversAsciiLatinOneAndCyrillic)
{
    const FontListEntry entry = GetParam();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(pathOfResourceName(entry.xml).c_str()));
    std::set<unsigned> ids;
    for (pugi::xml_node c : doc.first_child().child("chars").children("char"))
        ids.insert(c.attribute("id").as_uint());
    // Both ends belong to the range, so a single character has first equal to last.
    struct Range
    {
        unsigned first, last;
        const char* what;
    };
    // The two forms of Yo lie outside the block 0x410 to 0x44F and need entries of their own. The
    // Latin-1 range is unbroken, so it also asks for the multiplication and division signs at 0xD7
    // and 0xF7.
    const Range ranges[] = {
        {32, 126, "printable ASCII"},  {0xC0, 0xFF, "Latin-1 letters"}, {0x410, 0x44F, "Cyrillic letters"},
        {0x401, 0x401, "Cyrillic Yo"}, {0x451, 0x451, "Cyrillic yo"},
    };
    for (const Range& r : ranges)
        for (unsigned c = r.first; c <= r.last; ++c)
            EXPECT_EQ(ids.count(c), 1u) << r.what << ": missing " << c;
}

std::string fontName(const ::testing::TestParamInfo<FontListEntry>& info)
{
    // GoogleTest accepts only letters, digits and underscores here, which limits the names a font
    // in the list may have.
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryListedFont, SampleFont, ::testing::ValuesIn(readFontList()), fontName);
} // namespace
