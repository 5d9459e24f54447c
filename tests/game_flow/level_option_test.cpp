/*
 * Plays a level opened by its path to the end, then walks through the finish panel, the pause menu
 * and the options, checking texts and buttons at each stop. A click takes two script steps:
 * clickWidget moves the pointer and remembers the place, and finishClick presses and releases
 * there. Steps that call shownAndIdle wait until a window has come to rest before its widgets are
 * measured or clicked. The order is fixed, as each click opens or closes a window that the steps
 * after it rely on.
 */
#include "tests/game_flow/game_harness.h"

#include "engine/core/text.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "tests/support/window_rest.h"

namespace flowtest
{
namespace
{

// A level opened with "-level", the README's own example: it knows its pack
// and number, fills every text it shows, and offers only buttons that lead
// somewhere.
class LevelOption : public GameHarness
{
  protected:
    void SetUp() override { prepareOrSkip("pairs", "Pack01/level01.xml"); }

    // Walks the widget tree depth first and appends to out, a parent before its children. A hidden
    // widget ends the walk for its whole branch, even if its children are marked visible.
    static void shownTexts(KES::KC_GUI_OBJECT* widget, std::vector<std::wstring>& out)
    {
        if (!widget->isVisible())
            return;
        if (auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(widget))
            out.push_back(label->getText());
        for (KES::KC_GUI_OBJECT* child : widget->getChildren())
            shownTexts(child, out);
    }

    // No "%" directive left in any text that an open window draws.
    void expectFilledTexts(KCWindowManager& windows, const char* what)
    {
        // Any percent sign counts, so a finished text such as "50%" would fail here just like a
        // leftover "%d".
        for (KCWindow* window : windows.getOpenWindows())
        {
            std::vector<std::wstring> texts;
            shownTexts(window->getGuiRoot()->getRoot(), texts);
            for (const std::wstring& text : texts)
                EXPECT_EQ(text.find(L'%'), std::wstring::npos)
                    << what << ": " << window->getName() << " shows \"" << wideToUtf8(text) << "\"";
        }
    }

    KCWindowManager& screens() { return *gGameContext::getWindowManager(); }

    // Gives null when the window is not found. offered() uses its argument unchecked, so hand it
    // only widgets that the window really has.
    KES::KC_GUI_OBJECT* widgetOf(const char* window, int id)
    {
        KCWindow* w = screens().find(window);
        return w != nullptr ? w->getGuiRoot()->findById(id) : nullptr;
    }

    bool shownAndIdle(const char* window) { return windowAtRest(screens().findOpen(window)); }

    void clickWidget(const char* window, int id)
    {
        KES::KC_GUI_OBJECT* widget = widgetOf(window, id);
        // A failure returns with no click pending, and the finishClick step that follows then
        // sends nothing.
        ASSERT_NE(widget, nullptr) << window << "." << id;
        KES::KS_TRANSFORM3 world;
        // A widget's own transform is relative to its parent, so the parents are composed in to
        // get the point for the mouse event.
        widget->getTransform()->composeWithParents(world);
        // The button lights under the pointer before the press.
        plat::Event move;
        move.type = plat::EventType::MouseMove;
        move.x = int(std::lround(world.position.x));
        move.y = int(std::lround(world.position.y));
        plat::injectEvent(move);
        m_pendingClick = {move.x, move.y};
        // Holds back the next step, so that the pointer's move has taken effect before finishClick
        // presses.
        m_wait = 8;
    }

    // The press and release of a click that clickWidget aimed.
    bool finishClick()
    {
        // A negative x means that no click is waiting.
        if (m_pendingClick.first < 0)
            return true;
        plat::Event event;
        event.x = m_pendingClick.first;
        event.y = m_pendingClick.second;
        event.key = 1;
        event.type = plat::EventType::ButtonDown;
        plat::injectEvent(event);
        event.type = plat::EventType::ButtonUp;
        plat::injectEvent(event);
        // Cleared so that another call cannot repeat the click; the short wait lets the game take
        // it in before the next step looks.
        m_pendingClick = {-1, -1};
        m_wait = 2;
        return true;
    }

    static bool offered(KES::KC_GUI_OBJECT* widget) { return widget->isVisible() && widget->isEnabled(); }

    std::pair<int, int> m_pendingClick{-1, -1};
};

TEST_F(LevelOption, KnowsItsPackFillsItsTextsAndOffersOnlyWorkingButtons)
{
    m_script = {
        [&]
        {
            EXPECT_TRUE(gameplay().isLevelLoaded());
            // The shown name counts from 1 while getCurrentLevel counts from 0, so "Level 1" goes
            // with index 0.
            EXPECT_EQ(gameplay().getValues().getString("name_level"), "Level 1");
            EXPECT_FALSE(gameplay().getValues().getString("name_pack").empty()) << "the pack's name";
            gPackList* packs = gGameContext::getPackList();
            EXPECT_EQ(packs->getCurrentLevel(), 0);
            EXPECT_NE(packs->getCurrentPack(), nullptr);
            expectFilledTexts(gameplay().hud(), "the HUD");
            return attach();
        },
        [&] { return playToTheEnd(); },
        [&] { return shownAndIdle("gameplay_finish"); },
        [&]
        {
            expectFilledTexts(screens(), "the finish panel");
            expectFinishWord("the finish panel");
            // A level opened by its path has no list behind it, so of the three buttons only 2,
            // which plays the level again, may be offered.
            EXPECT_FALSE(offered(widgetOf("gameplay_finish", 1))) << "no next level to go to";
            EXPECT_FALSE(offered(widgetOf("gameplay_finish", 3))) << "no level list to go back to";
            EXPECT_TRUE(offered(widgetOf("gameplay_finish", 2)));
            KES::KS_TRANSFORM3 button;
            widgetOf("gameplay_finish", 2)->getTransform()->composeWithParents(button);
            // With its neighbours gone, the button's composed x has to equal that of the window
            // itself.
            EXPECT_FLOAT_EQ(button.position.x,
                            screens().find("gameplay_finish")->getCurrentTransform()->position.x)
                << "the one button left stands in the middle";
            clickWidget("gameplay_finish", 2);
            return true;
        },
        [&] { return finishClick(); },
        [&]
        {
            // Tried again until the panel has closed; only then is the board looked at for the new
            // deal.
            if (screens().findOpen("gameplay_finish") != nullptr)
                return false;
            EXPECT_EQ(board().removedTargetCount(), 0) << "Play again dealt the level anew";
            gGameContext::getGame()->doAction("level_open gameplay_pause");
            return true;
        },
        [&] { return shownAndIdle("gameplay_pause"); },
        [&]
        {
            expectFilledTexts(screens(), "the pause menu");
            // Buttons 2, 4 and 5 may be hidden or disabled, either will do; 1 and 3 have to be
            // both visible and enabled.
            for (int id : {2, 4, 5})
                EXPECT_FALSE(offered(widgetOf("gameplay_pause", id))) << "pause button " << id;
            EXPECT_TRUE(offered(widgetOf("gameplay_pause", 1)));
            EXPECT_TRUE(offered(widgetOf("gameplay_pause", 3)));
            // The two left close up: no room for a button between them.
            KES::KS_TRANSFORM3 resume;
            KES::KS_TRANSFORM3 options;
            widgetOf("gameplay_pause", 1)->getTransform()->composeWithParents(resume);
            widgetOf("gameplay_pause", 3)->getTransform()->composeWithParents(options);
            EXPECT_GT(options.position.y, resume.position.y);
            auto* button = dynamic_cast<KES::KC_GUI_BUTTON5*>(widgetOf("gameplay_pause", 1));
            EXPECT_TRUE(button != nullptr && button->getQuad() != nullptr);
            if (button != nullptr && button->getQuad() != nullptr)
            {
                // The distance runs from centre to centre. With a height of 50, a distance of 60
                // passes, while 100 would leave room for one more button and fails.
                EXPECT_LT(options.position.y - resume.position.y, 2.0f * button->getQuad()->getHeight());
            }
            clickWidget("gameplay_pause", 3);
            return true;
        },
        [&] { return finishClick(); },
        [&] { return shownAndIdle("options"); },
        [&]
        {
            // The front of the list is the topmost window.
            EXPECT_EQ(screens().getOpenWindows().front()->getName(), "options") << "above the pause menu";
            clickWidget("options", 3);
            return true;
        },
        [&] { return finishClick(); },
        [&]
        {
            if (screens().findOpen("options") != nullptr)
                return false;
            // Checked without another try: the pause menu has to be at rest already when the
            // options are gone.
            EXPECT_TRUE(shownAndIdle("gameplay_pause"));
            clickWidget("gameplay_pause", 1);
            return true;
        },
        [&] { return finishClick(); },
        [&]
        {
            if (screens().findOpen("gameplay_pause") != nullptr)
                return false;
            // Zero shows that neither the pause menu nor the options opened over it left the game
            // paused.
            EXPECT_EQ(gameplay().getPauseCount(), 0);
            return true;
        },
    };
    run();
}

} // namespace
} // namespace flowtest
