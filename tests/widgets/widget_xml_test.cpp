/*
 * Checks how loadGuiFromXml turns XML into a widget tree: which elements become widgets, which
 * defaults apply, how nesting sets parents and draw levels, and what a second load does to the old
 * tree. Tests pass markup to the fixture's load(), which builds into the one m_root, and then look
 * widgets up by id. Building the tree takes no texture references, so tests that need real
 * textures or image sizes call loadResources afterwards. Localizing and the button helpers are run
 * over trees built the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "engine/core/callback.h"
#include "engine/data/string_table.h"
#include "engine/gui/button.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/panel.h"
#include "engine/gui/widget_xml.h"
#include "tests/widgets/widget_test_support.h"

using KES::KC_GUI_OBJECT;

namespace
{

// Fixture with two images and a running manager. Its members are destroyed after TearDown, so
// m_root's destructor runs when gResourceManager is already null.
class WidgetXml : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("ui/strip.tga", makeTga(100, 20, [](int, int) { return 0xFFFFFFFFu; }));
        // The size matters: the image test expects a width of 30 and a centre pivot of 15, 5.
        writeFile("ui/pic.tga", makeTga(30, 10, [](int, int) { return 0xFFFFFFFFu; }));
        startManager();
    }

    // Loads a widget list given as the inside of a "GUI" element.
    void load(const std::string& widgets)
    {
        // The wrapper gives the document a single top element, which first_child() then hands to
        // the loader. A failed ASSERT here ends only load(), not the test that called it.
        m_doc.reset();
        ASSERT_TRUE(m_doc.load_string(("<GUI>" + widgets + "</GUI>").c_str()));
        loadGuiFromXml(&m_root, m_doc.first_child());
    }

    pugi::xml_document m_doc;
    KCGuiRoot m_root;
};

} // namespace

// Each case loads into the same root, so a skipped element also has to leave nothing of the widget
// built by the case before it.
TEST_F(WidgetXml, ElementNamesIgnoreCaseAttributeNamesDoNot)
{
    struct Case
    {
        const char* xml;
        int typeId; // -1: skipped
    };
    // Besides a known element name, each kind needs its own keys: BUTTON5 an ID and TEXTURE,
    // CHECKBOX_IOS both textures, WLABEL a font and its texture, IMAGE an ID beside its FILE
    // child. PANEL9 gets by with an ID alone.
    const Case cases[] = {
        {"<button5 ID='1' TEXTURE='strip.tga'/>", 1},
        {"<Button5 ID='1' TEXTURE='strip.tga'/>", 1},
        {"<BUTTON5 id='1' TEXTURE='strip.tga'/>", -1},
        {"<BUTTON5 ID='1' texture='strip.tga'/>", -1},
        {"<BUTTON5 ID='1'/>", -1},
        {"<checkbox ID='1' TEXTURE='strip.tga'/>", 2},
        {"<CHECKBOX_IOS ID='1' TX_PANEL='strip.tga' TX_BTN='pic.tga'/>", 16},
        {"<CHECKBOX_IOS ID='1' TX_PANEL='strip.tga'/>", -1},
        {"<wlabel ID='1' FONT='f.xml' FONT_TEXTURE='f.tga'/>", 13},
        {"<WLABEL ID='1' FONT='f.xml'/>", -1},
        {"<WLABEL FONT='f.xml' FONT_TEXTURE='f.tga'/>", -1},
        {"<image ID='1'><FILE>pic.tga</FILE></image>", 9},
        {"<IMAGE><FILE>pic.tga</FILE></IMAGE>", -1},
        {"<panel ID='1' TEXTURE='pic.tga'/>", 7},
        {"<PANEL ID='1'/>", -1},
        {"<PANEL9 ID='1'/>", 15},
        {"<PANEL9/>", -1},
        {"<NOSUCHWIDGET ID='1'/>", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        load(c.xml);
        KC_GUI_OBJECT* widget = m_root.findById(1);
        if (c.typeId < 0)
        {
            EXPECT_EQ(widget, nullptr);
            // findById would miss a widget that was added without its id, so the child list is
            // checked as well.
            EXPECT_TRUE(m_root.getRoot()->getChildren().empty());
        }
        else
        {
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->getTypeId(), c.typeId);
        }
    }
}

TEST_F(WidgetXml, SkippedElementsLeaveTheirSiblings)
{
    // No f.xml exists in the scratch folder, yet the label is expected: building asks only that
    // the attributes be present.
    load("<BUTTON5 ID='1' TEXTURE='strip.tga'/><BUTTON5 ID='2'/><FOO ID='3'/>"
         "<WLABEL ID='4' FONT='f.xml' FONT_TEXTURE='f.tga' TEXT='x'/>");
    EXPECT_NE(m_root.findById(1), nullptr);
    EXPECT_EQ(m_root.findById(2), nullptr);
    EXPECT_EQ(m_root.findById(3), nullptr);
    EXPECT_NE(m_root.findById(4), nullptr);
    EXPECT_EQ(m_root.getRoot()->getChildren().size(), 2u);
}

TEST_F(WidgetXml, ContextNestsOneDrawLevelDeeper)
{
    // The elements with ids 3 and 4 are skipped, one for its name and one for its missing TEXTURE,
    // so the panel ends up with two children, 2 and 5, in document order.
    load("<PANEL ID='1' TEXTURE='pic.tga'><CONTEXT>"
         "<BUTTON5 ID='2' TEXTURE='strip.tga'/><UNLISTED ID='3'/><BUTTON5 ID='4'/>"
         "<WLABEL ID='5' FONT='f.xml' FONT_TEXTURE='f.tga'><CONTEXT><BUTTON5 ID='6' "
         "TEXTURE='strip.tga'/></CONTEXT>"
         "</WLABEL></CONTEXT></PANEL><BUTTON5 ID='7' TEXTURE='strip.tga'/>");
    KC_GUI_OBJECT* panel = m_root.findById(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getChildren().size(), 2u);
    EXPECT_EQ(panel->getChildren()[0]->getId(), 2);
    EXPECT_EQ(panel->getChildren()[1]->getId(), 5);
    EXPECT_EQ(m_root.findById(2)->getParent(), panel);
    // The child's transform points at the panel's own transform object, which ties its position to
    // the panel.
    EXPECT_EQ(m_root.findById(2)->getTransform()->parent, panel->getTransform());
    EXPECT_EQ(m_root.findById(3), nullptr);
    EXPECT_EQ(m_root.findById(4), nullptr);

    const auto& levels = m_root.getDrawLevels();
    // At least three, since only the first three levels matter here.
    ASSERT_GE(levels.size(), 3u);
    auto idsOf = [](const std::vector<KC_GUI_OBJECT*>& level)
    {
        std::vector<int> ids;
        for (KC_GUI_OBJECT* w : level)
            ids.push_back(w->getId());
        return ids;
    };
    // The level is the nesting depth: 1 and 7 stand at the top, 2 and 5 in the context of panel 1,
    // and 6 in the context of label 5.
    EXPECT_EQ(idsOf(levels[0]), (std::vector<int>{1, 7}));
    EXPECT_EQ(idsOf(levels[1]), (std::vector<int>{2, 5}));
    EXPECT_EQ(idsOf(levels[2]), (std::vector<int>{6}));
}

TEST_F(WidgetXml, SharedSettings)
{
    load("<BUTTON5 ID='1' TEXTURE='strip.tga' ENABLE='false'/>"
         "<BUTTON5 ID='2' TEXTURE='strip.tga' ENABLE='yes' VISIBLE='0'>"
         "<TRANSFORM>1 2 3 4 5 6 0 0 0.5 2 3 1</TRANSFORM><POSITION>40 50</POSITION></BUTTON5>"
         "<BUTTON5 ID='3' TEXTURE='strip.tga'><TRANSFORM>1 2 3</TRANSFORM><POSITION>7</POSITION></BUTTON5>"
         "<PANEL ID='4' TEXTURE='pic.tga'><SIZE>5</SIZE></PANEL>"
         "<PANEL ID='5' TEXTURE='pic.tga'><SIZE>60 70</SIZE></PANEL>");
    auto* disabled = static_cast<KES::KC_GUI_BUTTON5*>(m_root.findById(1));
    EXPECT_FALSE(disabled->isEnabled());
    // State 4 is the disabled look; ENABLE='false' must set it along with the flag.
    EXPECT_EQ(disabled->getState(), 4);

    KC_GUI_OBJECT* second = m_root.findById(2);
    // The value 'yes' leaves the widget enabled, while VISIBLE='0' hides it.
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(second->isVisible());
    const KES::KS_TRANSFORM3* t = second->getTransform();
    // POSITION comes after TRANSFORM and replaces its position.
    EXPECT_EQ(t->position, KES::KS_VECTOR3f(40, 50, 0));
    // The twelve numbers are four triples: position, pivot, rotation, scale. So 4 5 6 is the
    // pivot, the ninth number 0.5 is the z rotation and 2 3 1 is the scale.
    EXPECT_EQ(t->pivot, KES::KS_VECTOR3f(4, 5, 6));
    EXPECT_FLOAT_EQ(t->rotation.z, 0.5f);
    EXPECT_EQ(t->scale, KES::KS_VECTOR3f(2, 3, 1));

    // Too few numbers: the transform stays, the position becomes 0 0.
    const KES::KS_TRANSFORM3* third = m_root.findById(3)->getTransform();
    EXPECT_EQ(third->scale, KES::KS_VECTOR3f(1, 1, 1));
    // A partial read would show here, as 1 2 3 from the short TRANSFORM or as 7 from the lone
    // POSITION number.
    EXPECT_EQ(third->position, KES::KS_VECTOR3f(0, 0, 0));

    // One number is not taken as a width of 5; a SIZE needs both.
    EXPECT_FLOAT_EQ(m_root.findById(4)->getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(m_root.findById(5)->getWidth(), 60.0f);
    EXPECT_FLOAT_EQ(m_root.findById(5)->getHeight(), 70.0f);
}

TEST_F(WidgetXml, LabelKeysAndLayoutColour)
{
    load("<WLABEL ID='1' FONT='f.xml' FONT_TEXTURE='f.tga' TEXT='Caf\xC3\xA9 100%' LINE_HEIGHT='33' "
         "HOT_SPOT='2'"
         " FONT_COLOR='FF00FF00'/><WLABEL ID='2' FONT='f.xml' FONT_TEXTURE='f.tga'/>");
    auto* label = static_cast<KES::KC_GUI_WLABEL*>(m_root.findById(1));
    // The attribute is UTF-8: the bytes C3 A9 become the single character U+00E9. The percent sign
    // is kept as plain text.
    EXPECT_EQ(label->getText(), std::wstring(L"Caf\u00e9 100%"));
    EXPECT_EQ(label->getLineHeight(), 33u);
    EXPECT_EQ(label->getMesh().getHotSpot(), 2);
    EXPECT_EQ(label->getMesh().getColor().toUint32(), 0xFF00FF00u);
    auto* plain = static_cast<KES::KC_GUI_WLABEL*>(m_root.findById(2));
    EXPECT_EQ(plain->getText(), std::wstring());
    // Without the keys the mesh keeps its own defaults, hot spot 4 and opaque white.
    EXPECT_EQ(plain->getMesh().getHotSpot(), 4);
    EXPECT_EQ(plain->getMesh().getColor().toUint32(), 0xFFFFFFFFu);
}

TEST_F(WidgetXml, PanelKeysAndScripts)
{
    load("<PANEL ID='1' TEXTURE='pic.tga'/><PANEL ID='2' TEXTURE='pic.tga' MOVABLE='false'/>"
         "<PANEL9 ID='3'/><PANEL9 ID='4' MOVABLE='true' TX_2_2='pic.tga'/>"
         "<PANEL ID='5' TEXTURE='pic.tga'><SCRIPTS><S EVENT='GRAB'></S></SCRIPTS></PANEL>"
         "<PANEL ID='6' TEXTURE='pic.tga'><SCRIPTS><S EVENT='GRAB'>first</S><S>none</S><S EVENT='OTHER'>x</S>"
         "<S EVENT='GRAB'>second</S></SCRIPTS></PANEL>");
    // The defaults differ: a PANEL can be moved unless MOVABLE says 'false', while a PANEL9 stays
    // fixed unless it says 'true'.
    EXPECT_TRUE(static_cast<KES::KC_GUI_PANEL*>(m_root.findById(1))->isMovable());
    EXPECT_FALSE(static_cast<KES::KC_GUI_PANEL*>(m_root.findById(2))->isMovable());
    auto* fixed9 = static_cast<KES::KC_GUI_PANEL9*>(m_root.findById(3));
    EXPECT_FALSE(fixed9->isMovable());
    EXPECT_EQ(fixed9->getTextureName(KES::KC_GUI_PANEL9::k22), "");
    auto* movable9 = static_cast<KES::KC_GUI_PANEL9*>(m_root.findById(4));
    EXPECT_TRUE(movable9->isMovable());
    EXPECT_EQ(movable9->getTextureName(KES::KC_GUI_PANEL9::k22), "pic.tga");
    EXPECT_EQ(movable9->getDragCallback(), nullptr);

    // A GRAB entry with no text names no function, so no callback is made.
    EXPECT_EQ(static_cast<KES::KC_GUI_PANEL*>(m_root.findById(5))->getDragCallback(), nullptr);
    auto* scripted = static_cast<KES::KC_GUI_PANEL*>(m_root.findById(6));
    ASSERT_NE(scripted->getDragCallback(), nullptr);
    // Entries with another event or none are passed over, and of the two GRAB entries the later
    // one wins.
    EXPECT_EQ(scripted->getDragCallback()->getName(), "second");
    // The user value carries the panel's address, which ties the callback to the widget it was
    // made for.
    EXPECT_EQ(scripted->getDragCallback()->getUserValue(), reinterpret_cast<intptr_t>(scripted));
    // This test registers no function called "second", and the call must still return 0.
    EXPECT_EQ(KCCallback::call(scripted->getDragCallback(), 0), 0);
}

TEST_F(WidgetXml, ImageReadsItsOwnElement)
{
    load("<IMAGE ID='1' HOT_SPOT='HS_UL'><FILE>pic.tga</FILE></IMAGE>"
         "<IMAGE ID='2' HOT_SPOT='hs_ul'><FILE>pic.tga</FILE></IMAGE>");
    // Width and centre pivot come from the texture, so they can be checked only after this call.
    m_root.loadResources();
    auto* corner = static_cast<KES::KC_GUI_IMAGE*>(m_root.findById(1));
    auto* centred = static_cast<KES::KC_GUI_IMAGE*>(m_root.findById(2));
    EXPECT_EQ(corner->getTextureName(), "pic.tga");
    EXPECT_FLOAT_EQ(corner->getWidth(), 30.0f);
    // Two images naming one file share one texture. The next check rules out that both merely fell
    // back to the default.
    EXPECT_EQ(corner->getTexture(), centred->getTexture());
    EXPECT_NE(corner->getTexture(), defaultTexture());
    EXPECT_EQ(corner->getTransform()->pivot, KES::KS_VECTOR3f(0, 0, 0));
    // The value is matched with case, so 'hs_ul' is not the corner and the pivot is the centre: 30
    // / 2 and 10 / 2.
    EXPECT_EQ(centred->getTransform()->pivot, KES::KS_VECTOR3f(15, 5, 0));
}

TEST_F(WidgetXml, ReloadingFreesTheOldTree)
{
    load("<BUTTON5 ID='1' TEXTURE='strip.tga'/><PANEL ID='2' TEXTURE='pic.tga'><CONTEXT>"
         "<BUTTON5 ID='3' TEXTURE='strip.tga'/></CONTEXT></PANEL>");
    m_root.loadResources();
    // One reference for each of buttons 1 and 3, the nested one included.
    EXPECT_EQ(m_manager->findEntry("strip.tga")->m_referenceCount, 2);
    load("<BUTTON5 ID='9' TEXTURE='strip.tga'/>");
    EXPECT_EQ(m_root.findById(1), nullptr);
    EXPECT_NE(m_root.findById(9), nullptr);
    // The second level stays in the list but must be emptied, or it would still hold a pointer to
    // the freed button 3.
    ASSERT_EQ(m_root.getDrawLevels().size(), 2u);
    EXPECT_EQ(m_root.getDrawLevels()[0].size(), 1u);
    EXPECT_TRUE(m_root.getDrawLevels()[1].empty());
    // Widgets that went with the old tree gave their textures back.
    EXPECT_EQ(m_manager->findEntry("strip.tga")->m_referenceCount, 0);
    // Passes if drawing copes with the emptied level and with a button whose texture was not
    // loaded.
    m_root.draw();
}

TEST_F(WidgetXml, NamedListIsChosenWithoutCase)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<WINDOWS><L NAME='one'><BUTTON5 ID='1' TEXTURE='t'/></L>"
                                "<L NAME='Two'><BUTTON5 ID='2' TEXTURE='t'/></L></WINDOWS>"));
    struct Case
    {
        const char* name;
        int id;
    };
    // "TWO" finds the list named 'Two', and a name that matches no list falls back to the first
    // one.
    for (const Case& c : {Case{"TWO", 2}, Case{"one", 1}, Case{"none", 1}})
    {
        loadGuiFromXml(&m_root, doc.first_child(), c.name);
        EXPECT_NE(m_root.findById(c.id), nullptr) << c.name;
        // Each load replaces the tree, so the widgets of earlier rounds do not pile up.
        EXPECT_EQ(m_root.getRoot()->getChildren().size(), 1u);
    }
}

TEST_F(WidgetXml, LocalizeReplacesLabelTextsInTheWholeTree)
{
    pugi::xml_document sheet;
    // The first cell of a row is the key and the second the text. The bytes E2 99 A0 are UTF-8 for
    // U+2660.
    ASSERT_TRUE(sheet.load_string(
        "<Workbook xmlns='urn:schemas-microsoft-com:office:spreadsheet'><Worksheet><Table>"
        "<Row><Cell><Data>key</Data></Cell><Cell><Data>value</Data></Cell></Row>"
        "<Row><Cell><Data>title</Data></Cell><Cell><Data>Solitaire \xE2\x99\xA0</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>"));
    KCStringTable table;
    table.load(&sheet);
    load("<WLABEL ID='1' FONT='f' FONT_TEXTURE='t' TEXT='title'/><PANEL ID='2' TEXTURE='pic.tga'><CONTEXT>"
         "<WLABEL ID='3' FONT='f' FONT_TEXTURE='t' TEXT='title'/><WLABEL ID='4' FONT='f' FONT_TEXTURE='t' "
         "TEXT='nokey'/>"
         "</CONTEXT></PANEL>");
    // A label's current text serves as its key. Label 3 sits inside the panel, so the walk has to
    // go below the top level.
    localizeGui(m_root.getRoot(), &table);
    EXPECT_EQ(static_cast<KES::KC_GUI_WLABEL*>(m_root.findById(1))->getText(), L"Solitaire \u2660");
    EXPECT_EQ(static_cast<KES::KC_GUI_WLABEL*>(m_root.findById(3))->getText(), L"Solitaire \u2660");
    // A text with no row in the table stays as it was.
    EXPECT_EQ(static_cast<KES::KC_GUI_WLABEL*>(m_root.findById(4))->getText(), L"nokey");
    // A null root or a null table must be accepted without a crash.
    localizeGui(nullptr, &table);
    localizeGui(m_root.getRoot(), nullptr);
}

TEST_F(WidgetXml, ButtonHelpersTouchOnlyButtons)
{
    load("<BUTTON5 ID='1' TEXTURE='strip.tga'/><WLABEL ID='2' FONT='f' FONT_TEXTURE='t'/>");
    auto* button = static_cast<KES::KC_GUI_BUTTON5*>(m_root.findById(1));
    KC_GUI_OBJECT* label = m_root.findById(2);

    disableButtonById(&m_root, 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getState(), 4);
    enableButtonById(&m_root, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getState(), 0);
    hideButtonById(&m_root, 1);
    EXPECT_FALSE(button->isVisible());
    // Hiding also disables the button, and showing it again enables it.
    EXPECT_FALSE(button->isEnabled());
    showButtonById(&m_root, 1);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());

    // Id 2 belongs to a label, so both calls must leave it as it is.
    hideButtonById(&m_root, 2);
    disableButtonById(&m_root, 2);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->isEnabled());
    // An id that is not in the tree and a null root are both ignored.
    hideButtonById(&m_root, 42);
    hideButtonById(nullptr, 1);
}

TEST_F(WidgetXml, LoadedImagesGroupByTextureInTheirLevel)
{
    writeFile("ui/other.tga", makeTga(8, 8, [](int, int) { return 0xFFFFFFFFu; }));
    // SetUp has already started the manager, so the folder is mounted again after the new file is
    // written.
    m_manager->mount("ui");
    load("<IMAGE ID='1'><FILE>pic.tga</FILE></IMAGE><WLABEL ID='2' FONT='f' FONT_TEXTURE='t'/>"
         "<IMAGE ID='3'><FILE>other.tga</FILE></IMAGE><IMAGE ID='4'><FILE>pic.tga</FILE></IMAGE>");
    m_root.loadResources();
    // The levels are rebuilt after loading because grouping needs the textures, which the images
    // get only in loadResources.
    m_root.rebuildDrawLevels();
    std::vector<int> ids;
    for (KC_GUI_OBJECT* w : m_root.getDrawLevels()[0])
        ids.push_back(w->getId());
    // Document order 1, 2, 3, 4 becomes 1, 4, 3, 2: image 4 moves up next to image 1, which shares
    // pic.tga, and the label comes after the images.
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 3, 2}));
}
