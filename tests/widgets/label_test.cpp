/*
 * Exercises KC_GUI_WLABEL against a test renderer: loading and releasing its font, sharing glyphs
 * between labels, and turning text into quads. The fixture writes one font document and its
 * texture before starting the manager. Each test then builds labels with those names, calls
 * loadResources, and looks at the mesh, at reference counts, or at the quads recorded in a frame.
 * Text set directly is shown literally; formatText is the path that reads directives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/gui/label.h"
#include "tests/widgets/widget_test_support.h"

using KES::KC_GUI_WLABEL;

namespace
{

class Labels : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        std::vector<TestGlyph> glyphs;
        // Printable ASCII laid out in rows of sixteen 8-pixel cells. 'A' is 65, so it sits at x =
        // 8 and y = 32.
        for (unsigned c = 32; c < 127; ++c)
            glyphs.push_back({c, (c % 16) * 8, (c / 16) * 8, 8, 8, 0, 0, 8});
        writeFile("ui/font.xml", makeFontXml(20, 128, 128, glyphs));
        writeFile("ui/font.tga", makeTga(128, 128, [](int, int) { return 0xFFFFFFFFu; }));
        startManager();
    }

    // Needs an entry for font.tga in the manager, since the result of findEntry is used directly.
    int textureReferences() { return m_manager->findEntry("font.tga")->m_referenceCount; }

    // Quads the label hands to the renderer in one frame.
    int drawnQuads(KC_GUI_WLABEL& label)
    {
        // Earlier records are dropped so that the sum covers this frame alone.
        device()->clearRecords();
        EXPECT_EQ(m_renderer->beginFrame(), 1);
        label.draw();
        m_renderer->endFrame();
        int vertices = 0;
        for (const auto& d : device()->draws())
            vertices += d.vertexCount;
        // Four vertices make one quad, and each drawn character takes one.
        return vertices / 4;
    }
};

} // namespace

TEST_F(Labels, MissingFontDocumentGivesItsTextureBackAtEveryTry)
{
    KC_GUI_WLABEL label(1, "missing.xml", "font.tga", L"Hi");
    // Repeated because a reference kept by a failed load would add up from try to try.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        label.loadResources();
        EXPECT_FALSE(label.isLoaded());
        EXPECT_EQ(textureReferences(), 0);
        EXPECT_EQ(label.getMesh().getTexture(), defaultTexture());
    }
    // Without glyphs the text "Hi" produces nothing to draw.
    EXPECT_EQ(drawnQuads(label), 0);
}

TEST_F(Labels, LoadsTheFontOnceThenOnlyRebindsItsTexture)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"Hi");
    EXPECT_EQ(label.getTypeId(), 13);
    EXPECT_EQ(label.getMesh().getTexture(), defaultTexture());
    label.loadResources();
    ASSERT_TRUE(label.isLoaded());
    EXPECT_NE(label.getMesh().getTexture(), defaultTexture());
    EXPECT_EQ(textureReferences(), 1);
    // The document is needed just while the glyphs are read and is given back right after.
    EXPECT_EQ(m_manager->findEntry("font.xml")->m_referenceCount, 0);
    EXPECT_EQ(drawnQuads(label), 2);

    label.releaseResources();
    EXPECT_EQ(label.getMesh().getTexture(), defaultTexture());
    EXPECT_EQ(textureReferences(), 0);
    label.loadResources();
    // A second load without a release in between must not take another reference.
    label.loadResources();
    EXPECT_EQ(textureReferences(), 1);
    EXPECT_EQ(drawnQuads(label), 2);
}

TEST_F(Labels, LabelsOfOneFontShareItsGlyphsAcrossACollectedDocument)
{
    // The count is shared by the whole process, so the test compares with its starting value
    // instead of assuming zero.
    const size_t before = KES::G_TEXT_MESH::sharedFontCount();
    auto first = std::make_unique<KC_GUI_WLABEL>(1, "font.xml", "font.tga", L"Hi");
    auto second = std::make_unique<KC_GUI_WLABEL>(2, "font.xml", "font.tga", L"There");
    first->loadResources();
    second->loadResources();
    const KES::G_TEXT_MESH* font = first->getMesh().getGlyphOwner();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(second->getMesh().getGlyphOwner(), font);
    EXPECT_EQ(KES::G_TEXT_MESH::sharedFontCount(), before + 1);

    // The document is unloaded and read anew for a later label: same font.
    m_manager->collectGarbage();
    ASSERT_FALSE(m_manager->findEntry("font.xml")->m_loaded);
    KC_GUI_WLABEL third(3, "font.xml", "font.tga", L"Again");
    third.loadResources();
    EXPECT_EQ(third.getMesh().getGlyphOwner(), font);
    EXPECT_EQ(drawnQuads(third), 5);

    first.reset();
    second.reset();
    // The glyphs do not belong to the label that loaded them first: they live on while another
    // label uses them.
    EXPECT_EQ(third.getMesh().getGlyphOwner(), font);
    EXPECT_EQ(drawnQuads(third), 5);
    EXPECT_EQ(KES::G_TEXT_MESH::sharedFontCount(), before + 1);
}

TEST_F(Labels, LayoutColourHotSpotAndLineHeightSurviveTheFirstLoad)
{
    struct Case
    {
        unsigned lineHeight;
        unsigned expected;
    };
    // A line height of 0 means the font's own, here 20; another value overrides it.
    for (const Case& c : {Case{0, 20}, Case{30, 30}})
    {
        KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"A");
        label.setColor(0xFF00FF00u);
        label.setHotSpot(0);
        label.setLineHeight(c.lineHeight);
        label.loadResources();
        EXPECT_EQ(label.getMesh().getColor().toUint32(), 0xFF00FF00u);
        EXPECT_EQ(label.getMesh().getHotSpot(), 0);
        EXPECT_EQ(label.getMesh().getLineHeight(), c.expected);
    }
}

TEST_F(Labels, TypedTextIsDrawnAsItStands)
{
    // A player's name is never read as a template.
    const std::wstring texts[] = {L"%s%s%s%n", L"100%", L"%d %x %p", L"%%"};
    for (const std::wstring& text : texts)
    {
        KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"");
        label.loadResources();
        label.setText(text);
        EXPECT_EQ(drawnQuads(label), int(text.size())) << wideToUtf8(text);
        EXPECT_EQ(label.getText(), text);
    }
}

TEST_F(Labels, VisibilityAndAlpha)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"Hello");
    label.loadResources();
    label.setVisible(false);
    EXPECT_EQ(drawnQuads(label), 0);
    label.setVisible(true);
    EXPECT_EQ(drawnQuads(label), 5);

    label.setColor(0xFF00FF00u);
    label.setAlpha(0.5f);
    // Half of 255 is 127.5, which becomes 0x80; the colour bytes stay untouched.
    EXPECT_EQ(label.getMesh().getColor().toUint32(), 0x8000FF00u);
}

TEST_F(Labels, TextChangesGrowTheRoom)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"");
    label.loadResources();
    // The label starts with empty text, so its mesh has to grow to take 700 characters.
    label.setText(std::wstring(700, L'x'));
    EXPECT_GE(label.getMesh().getCapacity(), 700u);
    EXPECT_EQ(drawnQuads(label), 700);
    // The two bytes D0 96 decode to the single character U+0416, so the text is two characters
    // long.
    label.setTextUtf8("\xD0\x96x");
    EXPECT_EQ(label.getText(), std::wstring(L"\u0416x"));
    EXPECT_GE(label.getMesh().getCapacity(), 3u);
}

TEST_F(Labels, TemplatesFromDataTakeTypedArguments)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.tga", L"Score: %d");
    // Copied out first, because formatting replaces the label's text and the template would be
    // gone.
    const std::wstring layout = label.getText();
    struct Case
    {
        std::function<int()> format;
        std::wstring shown;
    };
    const Case cases[] = {
        {[&] { return label.formatText(layout, 42); }, L"Score: 42"},
        {[&] { return label.formatText(L"%s scored %d", std::wstring(L"Ann%d"), 7); }, L"Ann%d scored 7"},
        // A directive that does not fit its argument is shown as it stands.
        {[&] { return label.formatText(L"%s!", 5); }, L"%s!"},
        {[&] { return label.formatText(L"%d %d", 1); }, L"1 %d"},
    };
    for (const Case& c : cases)
    {
        c.format();
        EXPECT_EQ(label.getText(), c.shown);
    }
}
