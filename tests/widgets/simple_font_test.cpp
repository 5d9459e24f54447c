/*
 * Checks a bitmap font that is built from generated XML and a texture: glyph lookup, the
 * replacement of missing characters, text measuring, alignment and formatted drawing. Each test
 * gets its fonts from load(), then compares the measured numbers with the number of quads drawn.
 * Measuring and drawing may differ on purpose, since a glyph without advance adds no width but
 * still gives a quad.
 */
#include <gtest/gtest.h>

#include <memory>

#include <pugixml.hpp>

#include "engine/graphics/mesh.h"
#include "engine/graphics/simple_font.h"
#include "tests/widgets/text_entry_support.h"

using KES::G_SIMPLE_FONT;

namespace
{

class SimpleFonts : public TextEntryWorld
{
  protected:
    // The document ends with this call, so the font has to take what it needs from the XML while
    // it is constructed. The capacity of 10 is below the minimum and is raised to kMinCapacity.
    std::unique_ptr<G_SIMPLE_FONT> load(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str()));
        return std::make_unique<G_SIMPLE_FONT>(document.child("font"), m_manager->getTexture("entry.tga"),
                                               10);
    }
    std::unique_ptr<G_SIMPLE_FONT> load() { return load(makeFontXml(kLineHeight, 256, 256, glyphs())); }
};

} // namespace

TEST_F(SimpleFonts, ReadsGlyphsAndTheirTextureRegions)
{
    auto font = load();
    EXPECT_EQ(font->getLoadResult(), 1);
    EXPECT_EQ(font->getCapacity(), G_SIMPLE_FONT::kMinCapacity);
    EXPECT_EQ(font->getLineHeight(), kLineHeight);
    EXPECT_EQ(font->m_margin, 20);
    EXPECT_EQ(font->m_hotSpot, 0);
    const G_SIMPLE_FONT::Glyph* a = font->findGlyph('A');
    ASSERT_NE(a, nullptr);
    // Regions are pixels divided by the texture size: the glyph lies at (8, 64) and is 8 x 16,
    // hence the edges 16 and 80.
    EXPECT_FLOAT_EQ(a->left, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->top, 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->right, 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->bottom, 80.0f / 256.0f);
    EXPECT_EQ(font->charAdvance(0x416), kAdvance);
    // Asking for the advance of an unknown character gives 0; the question mark steps in when
    // drawing, not here.
    EXPECT_EQ(font->charAdvance(0x4E9), 0);

    // No glyph at all: the load fails and nothing is measured or drawn.
    auto empty = load(makeFontXml(kLineHeight, 256, 256, {}));
    EXPECT_EQ(empty->getLoadResult(), -1);
    EXPECT_EQ(empty->lineWidth(L"abc"), 0);
    EXPECT_EQ(drawnQuads([&] { empty->drawText(0, 0, L"abc"); }), 0);
}

TEST_F(SimpleFonts, LaterGlyphReplacesAnEarlierOneWithTheSameCode)
{
    auto font =
        load(makeFontXml(kLineHeight, 256, 256, {{65, 0, 0, 8, 16, 0, 0, 10}, {65, 0, 0, 8, 16, 0, 0, 14}}));
    EXPECT_EQ(font->charAdvance('A'), 14);
    // Both entries are counted although the lookup finds just the later one.
    EXPECT_EQ(font->getGlyphCount(), 2);
}

TEST_F(SimpleFonts, MissingGlyphsDrawTheQuestionMarkOrNothing)
{
    auto font = load();
    EXPECT_EQ(drawnQuads([&] { EXPECT_EQ(font->drawChar(0x4E9, 0, 0), kAdvance); }), 1);
    EXPECT_EQ(drawnQuads([&] { font->drawText(0, 0, std::wstring(3, wchar_t(0x4E9))); }), 3);
    // Without the '?' glyph a missing character draws nothing and does not advance.
    auto bare = load(makeFontXml(kLineHeight, 256, 256, {{65, 0, 0, 8, 16, 0, 0, 10}}));
    EXPECT_EQ(drawnQuads([&] { EXPECT_EQ(bare->drawChar(0x4E9, 0, 0), 0); }), 0);
    EXPECT_EQ(drawnQuads([&] { bare->drawText(0, 0, L"A\x4E9"); }), 1);
}

TEST_F(SimpleFonts, WidthsSpacingAndAlignment)
{
    auto font = load(
        makeFontXml(kLineHeight, 256, 256,
                    {{65, 0, 0, 8, 16, 0, 0, 10}, {66, 0, 0, 8, 16, 0, 0, 0}, {67, 0, 0, 8, 16, 0, 0, 7}}));
    // A glyph with advance 0 adds nothing to the width but is drawn.
    EXPECT_EQ(font->lineWidth(L"ABC"), 17);
    EXPECT_EQ(drawnQuads([&] { font->drawText(0, 0, L"ABC"); }), 3);
    // Only the first line counts.
    EXPECT_EQ(font->lineWidth(L"AA\nAAAA"), 20);
    font->m_letterSpacing = 2;
    // The spacing is added after the last character too: 10 + 2 + 7 + 2 = 21. The horizontal scale
    // then doubles the whole sum to 42.
    EXPECT_EQ(font->lineWidth(L"AC"), 21);
    font->getTransform()->scale.x = 2.0f;
    EXPECT_EQ(font->lineWidth(L"AC"), 42);
    font->getTransform()->scale.x = 1.0f;
    font->m_letterSpacing = 0;

    struct Case
    {
        int hotSpot;
        int offsetX;
        int offsetY;
    };
    // The hot spot counts through a 3 x 3 grid row by row: the remainder by 3 picks left, middle
    // or right, the quotient top, middle or bottom. Half of the width 17 is cut to 8.
    const Case cases[] = {{0, 0, 0},     {1, -8, 0},  {2, -17, 0},  {3, 0, -10},  {4, -8, -10},
                          {5, -17, -10}, {6, 0, -20}, {7, -8, -20}, {8, -17, -20}};
    for (const Case& c : cases)
    {
        font->m_hotSpot = c.hotSpot;
        EXPECT_EQ(font->lineOffsetX(L"ABC"), c.offsetX) << c.hotSpot;
        EXPECT_EQ(font->lineOffsetY(), c.offsetY) << c.hotSpot;
    }
}

TEST_F(SimpleFonts, FormattedTextIsCutToTheCapacityAndPercentSignsOfArgumentsStay)
{
    auto font = load();
    // The percent sign comes in as an argument, so it is drawn as text and not read as a format:
    // "5%!" is 3 characters.
    EXPECT_EQ(drawnQuads([&] { EXPECT_EQ(font->drawFormat(0, 0, L"%s!", std::wstring(L"5%")), 3); }), 3);
    const std::wstring longText(700, L'a');
    // A text that does not fit returns -1, but its first kMinCapacity - 1 characters are still
    // drawn.
    EXPECT_EQ(drawnQuads([&] { EXPECT_EQ(font->drawFormat(0, 0, L"%s", longText), -1); }),
              G_SIMPLE_FONT::kMinCapacity - 1);
}
