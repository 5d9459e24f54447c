/*
 * Checks what a window takes from its XML document and how that shows once it runs: root
 * attributes, settings, sounds, bots, background and widgets. A test passes a short document to
 * make(), which builds a window held by the fixture. The tests then read the getters, or drive the
 * window by hand through show(), update() and hide(). Time moves only with update(), so effects
 * are waited out by counting frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/graphics/sprite.h"
#include "engine/gui/bot.h"
#include "engine/gui/gui_bots.h"
#include "tests/windows/window_test_support.h"

namespace
{

// Neither a resource manager nor a window manager is set up here, so textures are checked by name
// only and the tests step the window themselves.
class WindowXml : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both values are global, so they are set before every test and none depends on what ran
        // earlier.
        gFrameTime = kFrame;
        // Expected positions follow from this size: the centre is 512, 384, and a relative 0.25
        // 0.75 is 256, 576.
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
    }

    // Replaces the fixture's window, so a reference or widget pointer from an earlier call must
    // not be used afterwards. Text that does not parse is reported, but a window is still built.
    RecordingWindow& make(const std::string& text)
    {
        // The document dies on return while the window lives on, so later checks see only what the
        // window kept for itself.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        m_window.reset(static_cast<RecordingWindow*>(recordingWindowFromDocument(document)));
        return *m_window;
    }

    // Call make() first, since the probe joins the current window's root. Its square does not
    // matter, as no test here uses the pointer.
    ProbeWidget* addProbe(int id)
    {
        auto* probe = new ProbeWidget(id, 0, 0, 1);
        m_window->getGuiRoot()->addWidget(probe);
        return probe;
    }

    std::unique_ptr<RecordingWindow> m_window;
};

struct AttributeCase
{
    const char* attributes;
    // Effect codes as the rows show them: 0 is SH_MOMENTAL, 1 SH_FADE, 3 the default, 5
    // SH_MOVE_RIGHT and 6 the fallback for unknown names. Position codes: 0 is centred, 1 pixels,
    // 2 relative to the screen.
    int openType, closeType, positionType;
    float showTime, hideTime;
    unsigned layer;
    float x, y; // the position in pixels
};

TEST_F(WindowXml, RootAttributesFollowTheirReadingRules)
{
    // The order of attributes in the text does not count. With _timeHide='1' before _timeShow='2',
    // the show time first sets both to 2, then the hide time becomes 1. With a momental close,
    // _timeHide is skipped and 0.5 stays.
    const AttributeCase cases[] = {
        {"", 3, 3, 0, 0.5f, 0.5f, 0, 512, 384},
        // The show time is read only for a show that takes time, and then
        // sets the hide time too; a hide time of its own comes after it.
        {"_typeOpen='SH_MOMENTAL' _timeShow='2'", 0, 3, 0, 0.5f, 0.5f, 0, 512, 384},
        {"_timeShow='2'", 3, 3, 0, 2.0f, 2.0f, 0, 512, 384},
        {"_timeHide='1' _timeShow='2'", 3, 3, 0, 2.0f, 1.0f, 0, 512, 384},
        {"_typeClose='SH_MOMENTAL' _timeHide='1'", 3, 0, 0, 0.5f, 0.5f, 0, 512, 384},
        {"_typeClose='SH_MOMENTAL' _timeShow='1.5'", 3, 0, 0, 1.5f, 1.5f, 0, 512, 384},
        // Effect names are exact; anything else is the still move.
        {"_typeOpen='SH_FADE' _typeClose='SH_MOVE_RIGHT'", 1, 5, 0, 0.5f, 0.5f, 0, 512, 384},
        {"_typeOpen='sh_fade' _typeClose=''", 6, 6, 0, 0.5f, 0.5f, 0, 512, 384},
        // A position without its type is ignored: the window is centred.
        {"_position='100 200'", 3, 3, 0, 0.5f, 0.5f, 0, 512, 384},
        {"_typePos='POS_MIDDLE_SCREEN' _position='100 200'", 3, 3, 0, 0.5f, 0.5f, 0, 512, 384},
        {"_position='100 200' _typePos='POS_IN_PIX'", 3, 3, 1, 0.5f, 0.5f, 0, 100, 200},
        {"_typePos='POS_RELATIVE' _position='0.25 0.75'", 3, 3, 2, 0.5f, 0.5f, 0, 256, 576},
        // "_layer" wins over "layer" wherever it stands.
        {"layer='3'", 3, 3, 0, 0.5f, 0.5f, 3, 512, 384},
        {"layer='3' _layer='7'", 3, 3, 0, 0.5f, 0.5f, 7, 512, 384},
        {"_layer='7' layer='3'", 3, 3, 0, 0.5f, 0.5f, 7, 512, 384},
    };
    for (const AttributeCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const KCWindow& window = make(std::string("<w ") + c.attributes + "/>");
        EXPECT_EQ(window.getOpenType(), c.openType);
        EXPECT_EQ(window.getCloseType(), c.closeType);
        EXPECT_EQ(window.getPositionType(), c.positionType);
        EXPECT_FLOAT_EQ(window.getShowTime(), c.showTime);
        EXPECT_FLOAT_EQ(window.getHideTime(), c.hideTime);
        EXPECT_EQ(window.getLayer(), c.layer);
        EXPECT_FLOAT_EQ(window.getPosition().position.x, c.x);
        EXPECT_FLOAT_EQ(window.getPosition().position.y, c.y);
        // No row sets a name or the modal flag, so these are the defaults, compared letter for
        // letter.
        EXPECT_EQ(window.getName(), "gWidnow");
        EXPECT_FALSE(window.isModal());
    }
}

TEST_F(WindowXml, NameModalAndDelays)
{
    const KCWindow& window = make("<w _name='pause' _modal='true' _delayShow='0.25' _delayHide='1.5'/>");
    EXPECT_EQ(window.getName(), "pause");
    EXPECT_TRUE(window.isModal());
    EXPECT_FLOAT_EQ(window.getShowDelay(), 0.25f);
    EXPECT_FLOAT_EQ(window.getHideDelay(), 1.5f);
}

// The element name must be all lower or all upper case; the mixed one leaves the recorded value
// empty. A new window per case keeps an earlier value from leaking in.
TEST_F(WindowXml, LowerCaseSettingsHideTheUpperCaseOnes)
{
    const struct
    {
        const char* children;
        const char* seen;
    } cases[] = {
        {"<SETTINGS value='upper'/><settings value='lower'/>", "lower"},
        {"<SETTINGS value='upper'/>", "upper"},
        {"<Settings value='mixed'/>", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.children);
        EXPECT_EQ(make(std::string("<w>") + c.children + "</w>").m_settingsValue, c.seen);
    }
}

// The first "item" opens the list, so id 9 before it is dropped; after it any element name counts,
// and the comment is passed over. A missing id reads as 0 and a missing sound as empty text.
TEST_F(WindowXml, SoundsStartAtTheFirstItemAndLaterIdsReplaceEarlierOnes)
{
    const KCWindow& window = make("<w><sounds><x id='9' sound='before'/><item id='1' sound='a'/>"
                                  "<!-- note --><other id='2' sound='b'/><item id='1' sound='c'/>"
                                  "<item sound='no_id'/><item id='4'/></sounds></w>");
    const std::map<int, std::string> expected = {{0, "no_id"}, {1, "c"}, {2, "b"}, {4, ""}};
    EXPECT_EQ(window.getWidgetSounds(), expected);
    EXPECT_EQ(window.getSoundForWidget(1), "c");
    // An id that was never listed gives the same empty text as id 4, which is listed without a
    // sound.
    EXPECT_EQ(window.getSoundForWidget(9), "");
}

// Each child of "bots" gives one description whatever its name; only the key and value pairs
// inside it matter.
TEST_F(WindowXml, BotDescriptionsComeFromKeyValueGrandchildren)
{
    const KCWindow& window = make("<w><bots><anything><k key='type' value='move'/><k key='gui' value='3'/>"
                                  "<k key='loop' value='true'/></anything><b><k key='type' value='hide'/></b>"
                                  "</bots></w>");
    ASSERT_EQ(window.getBotDescriptions().size(), 2u);
    const KCPropertyMap& first = window.getBotDescriptions()[0];
    EXPECT_EQ(first.get("type").getText(), "move");
    EXPECT_EQ(first.get("gui").getInt(), 3);
    EXPECT_TRUE(first.get("loop").getBool());
    EXPECT_EQ(window.getBotDescriptions()[1].get("type").getText(), "hide");
}

TEST_F(WindowXml, BotsAreBuiltAtEveryShowOnePerListedWidget)
{
    const struct
    {
        const char* bot;
        size_t bots;
    } cases[] = {
        {"<k key='type' value='show'/><k key='gui' value='4|5|9'/>", 3},
        {"<k key='type' value='hide'/><k key='gui' value='5'/>", 1},
        {"<k key='type' value='move'/><k key='gui' value='9'/><k key='time' value='1'/>", 1},
        {"<k key='type' value='move_loop'/><k key='gui' value='4'/><k key='time' value='1'/>", 1},
        // Ids that name no widget, and unknown types, build nothing.
        {"<k key='type' value='show'/><k key='gui' value='4|77'/>", 1},
        {"<k key='type' value='move'/><k key='gui' value='77'/>", 0},
        {"<k key='type' value='animation'/><k key='gui' value='4'/>", 0},
        {"<k key='type' value='Show'/><k key='gui' value='4'/>", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bot);
        make(std::string("<w _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'><bots><b>") + c.bot +
             "</b></bots></w>");
        // The probes join after loading but before show(), which is when the ids in "gui" are
        // looked up.
        addProbe(4);
        addProbe(5);
        addProbe(9);
        EXPECT_EQ(m_window->getBots().size(), 0u);
        m_window->show();
        EXPECT_EQ(m_window->getBots().size(), c.bots);
        m_window->update();
        m_window->hide();
        m_window->update();
        m_window->show();
        // The same count again means the bots were replaced, not added to: '4|5|9' gives 3 after
        // the second show, not 6.
        EXPECT_EQ(m_window->getBots().size(), c.bots);
    }
}

TEST_F(WindowXml, AShowBotFadesInEachListedWidget)
{
    make("<w _typeOpen='SH_MOMENTAL'><bots><b><k key='type' value='show'/><k key='gui' value='4|5|9'/>"
         "<k key='time' value='0.25'/></b></bots></w>");
    ProbeWidget* probes[] = {addProbe(4), addProbe(5), addProbe(7), addProbe(9)};
    m_window->show();
    // Listed widgets are hidden by show() itself, before any update. Probe 7, at index 2, is not
    // listed and stays visible.
    for (ProbeWidget* probe : {probes[0], probes[1], probes[3]})
    {
        EXPECT_FALSE(probe->isVisible());
        EXPECT_FLOAT_EQ(probe->getAlpha(), 0.0f);
    }
    EXPECT_TRUE(probes[2]->isVisible());
    // The fade takes 0.25 s, two frames of 0.125 s; six frames leave room to spare.
    for (int i = 0; i < 6; ++i)
        m_window->update();
    for (ProbeWidget* probe : probes)
    {
        EXPECT_TRUE(probe->isVisible());
        EXPECT_FLOAT_EQ(probe->getAlpha(), 1.0f);
    }
}

// Colour texts run alpha, red, green, blue: '0 255 0 0' is 0x00FF0000 and '255 0 0 255' is
// 0xFF0000FF.
TEST_F(WindowXml, BackgroundStandsAtTheScreenCentreAndFadesBetweenItsColours)
{
    RecordingWindow& window =
        make("<w _typeOpen='SH_FADE' _timeShow='0.25'><background START_COLOR='0 255 0 0' "
             "END_COLOR='255 0 0 255' SIZE='200 100'>ui back.tga</background></w>");
    KES::G_SPRITE* background = window.getBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTextureName(), "ui back.tga");
    EXPECT_FLOAT_EQ(background->getWidth(), 200.0f);
    EXPECT_FLOAT_EQ(background->getHeight(), 100.0f);
    EXPECT_EQ(background->getHotSpot(), 4);
    EXPECT_FLOAT_EQ(background->getTransform()->position.x, 512.0f);
    EXPECT_FLOAT_EQ(background->getTransform()->position.y, 384.0f);
    EXPECT_EQ(background->getColor(), KES::KS_COLOR(0x00FF0000u));

    window.show();
    for (int i = 0; i < 6; ++i)
        window.update();
    EXPECT_EQ(background->getColor(), KES::KS_COLOR(0xFF0000FFu));
    // The background does not move with the window.
    EXPECT_EQ(background->getTransform()->parent, nullptr);

    // The hide starts from the end colour; the next show from the start one.
    window.hide();
    EXPECT_EQ(background->getColor(), KES::KS_COLOR(0xFF0000FFu));
    // The hide also lasts 0.25 s, because _timeShow sets both times, so six frames finish it.
    for (int i = 0; i < 6; ++i)
        window.update();
    ASSERT_TRUE(window.isHidden());
    window.show();
    EXPECT_EQ(background->getColor(), KES::KS_COLOR(0x00FF0000u));
}

// Three numbers are not enough for a colour, and a missing END_COLOR gives white as well.
TEST_F(WindowXml, ShortColourTextsLeaveTheBackgroundWhite)
{
    const KCWindow& window = make("<w><background START_COLOR='1 2 3'>b.tga</background></w>");
    EXPECT_EQ(window.getBackgroundStartColor(), KES::KS_COLOR(0xFFFFFFFFu));
    EXPECT_EQ(window.getBackgroundEndColor(), KES::KS_COLOR(0xFFFFFFFFu));
    EXPECT_EQ(window.getBackground()->getColor(), KES::KS_COLOR(0xFFFFFFFFu));
}

// The button nested in CONTEXT is found from the root by its id, while the unknown element makes
// no widget. The outer button's transform hangs from the root's.
TEST_F(WindowXml, GuiWidgetsBelongToTheWindow)
{
    RecordingWindow& window = make("<w><GUI><BUTTON5 ID='3' TEXTURE='b.tga'><CONTEXT><BUTTON5 ID='8' "
                                   "TEXTURE='b.tga'/></CONTEXT></BUTTON5><UNKNOWN ID='4'/></GUI></w>");
    KES::KC_GUI_OBJECT* outer = window.getGuiRoot()->findById(3);
    KES::KC_GUI_OBJECT* inner = window.getGuiRoot()->findById(8);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(window.getGuiRoot()->findById(4), nullptr);
    EXPECT_EQ(outer->getOwner(), &window);
    EXPECT_EQ(outer->getTransform()->parent, window.getGuiRoot()->getRoot()->getTransform());
}

} // namespace
