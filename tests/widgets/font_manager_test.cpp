/*
 * Loads font lists and font style attributes from small XML strings and checks what a
 * KCFontManager then hands out. The fixture writes two font documents and two textures, starts the
 * resource manager, and feeds lists through loadList. Reference counts on the manager's entries
 * show who still holds a document or a texture. The style test resolves names against fonts loaded
 * the same way.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/graphics/font_manager.h"
#include "engine/graphics/text_mesh.h"
#include "tests/widgets/widget_test_support.h"

using KES::G_TEXT_MESH;

namespace
{

class Fonts : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        // The line heights 20 and 30 differ on purpose: they show which document a font was built
        // from.
        writeFile("ui/one.xml", makeFontXml(20, 64, 64, {{'A', 0, 0, 8, 8, 0, 0, 9}}));
        writeFile("ui/two.xml", makeFontXml(30, 64, 64, {{'B', 0, 0, 8, 8, 0, 0, 9}}));
        writeFile("ui/one.tga", makeTga(64, 64, [](int, int) { return 0xFFFFFFFFu; }));
        writeFile("ui/two.tga", makeTga(64, 64, [](int, int) { return 0xFFFFFFFFu; }));
        startManager();
    }

    void loadList(KCFontManager& fonts, const char* xml)
    {
        // The parsed list dies when this helper returns, so the later lookups work without it.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        EXPECT_EQ(fonts.load(doc.first_child()), 1);
    }
};

} // namespace

TEST_F(Fonts, ListKeepsTheFirstOfANameAndSkipsIncompleteEntries)
{
    KCFontManager fonts;
    loadList(fonts, "<fonts><font name='a' texture='one.tga' xml='one.xml'/>"
                    "<other name='a' texture='two.tga' xml='two.xml'/>"
                    "<font name='b' texture='two.tga' xml='two.xml'/>"
                    "<font name='c' texture='two.tga'/><font texture='two.tga' xml='two.xml'/>"
                    "<font name='d' xml='two.xml'/></fonts>");
    EXPECT_EQ(fonts.fontCount(), 2u);
    G_TEXT_MESH* a = fonts.getFont("a");
    ASSERT_NE(a, nullptr);
    // A height of 20 means one.xml won; the later entry with the same name would have given 30.
    EXPECT_EQ(a->getLineHeight(), 20u);
    EXPECT_EQ(a->getCapacity(), KCFontManager::kFontCapacity);
    EXPECT_NE(a->getTexture(), defaultTexture());
    ASSERT_NE(fonts.getFont("b"), nullptr);
    EXPECT_EQ(fonts.getFont("b")->getLineHeight(), 30u);
    // Lookup is case-sensitive, so "A" does not find "a".
    EXPECT_EQ(fonts.getFont("A"), nullptr);
    EXPECT_EQ(fonts.getFont("c"), nullptr);
    // The documents went back; the textures are held by the fonts.
    EXPECT_EQ(m_manager->findEntry("one.xml")->m_referenceCount, 0);
    EXPECT_EQ(m_manager->findEntry("one.tga")->m_referenceCount, 1);
    // Several rejected entries also name two.tga, yet the count is 1: just font b holds it, and a
    // skipped entry leaves no reference behind.
    EXPECT_EQ(m_manager->findEntry("two.tga")->m_referenceCount, 1);

    fonts.releaseTextures();
    EXPECT_EQ(m_manager->findEntry("one.tga")->m_referenceCount, 0);
    // Dropping the last reference unloads the texture at once.
    EXPECT_FALSE(m_manager->findEntry("one.tga")->m_loaded);
}

TEST_F(Fonts, StyleNamesFontColourAndAlignment)
{
    KCFontManager fonts;
    loadList(fonts, "<fonts><font name='a' texture='one.tga' xml='one.xml'/></fonts>");
    struct Case
    {
        const char* xml;
        bool found;
        const char* name;
        uint32_t color;
        int hotSpot;
    };
    // An unknown or missing hot spot gives 4. An unknown font keeps its name in the style, while a
    // missing name stops the load before the colour, which stays opaque white although 80FF0000
    // was given.
    const Case cases[] = {
        {"<s fntName='a' fntColor='80FF0000' fntHotSpot='HS_UL'/>", true, "a", 0x80FF0000u, 0},
        {"<s fntName='a'/>", true, "a", 0xFFFFFFFFu, 4},
        {"<s fntName='a' fntHotSpot='HS_DR'/>", true, "a", 0xFFFFFFFFu, 8},
        {"<s fntName='a' fntHotSpot='bogus'/>", true, "a", 0xFFFFFFFFu, 4},
        {"<s fntName='zz'/>", false, "zz", 0xFFFFFFFFu, 4},
        {"<s fntColor='80FF0000'/>", false, "", 0xFFFFFFFFu, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        KS_FONT_STYLE style;
        EXPECT_EQ(style.load(doc.first_child(), &fonts), c.found);
        EXPECT_EQ(style.hasFont(), c.found);
        EXPECT_EQ(style.fontName, c.name);
        EXPECT_EQ(style.color.toUint32(), c.color);
        EXPECT_EQ(style.hotSpot, c.hotSpot);
    }
    KS_FONT_STYLE style;
    EXPECT_FALSE(style.load(pugi::xml_node(), &fonts));
    pugi::xml_document doc;
    doc.load_string("<s fntName='a'/>");
    EXPECT_FALSE(style.load(doc.first_child(), nullptr));
}
