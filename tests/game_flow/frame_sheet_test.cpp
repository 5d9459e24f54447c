/*
 * Stores balls for the first three frames of a pack in the bowling edition, then checks the sheet
 * on the levels screen, plays the fourth frame and checks the sheet in the finish panel. The test
 * is a list of script steps that run() works through; a step that returns a condition waits for
 * it, and the others act and return true. The pack record found in the second step is shared with
 * the later ones, so the steps depend on their order.
 */
#include "tests/game_flow/game_harness.h"

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/pages.h"
#include "engine/gui/window_manager.h"
#include "game/logic/pack_list.h"
#include "game/logic/pack_progress.h"
#include "game/logic/scoring.h"
#include "game/screens/finish_panel.h"
#include "game/screens/levels_window.h"
#include "tests/support/window_rest.h"

namespace flowtest
{
namespace
{

// The bowling edition's frame sheet: the levels screen and the finish panel
// show a pack's stored balls frame by frame, with the running score.
class FrameSheet : public GameHarness
{
  protected:
    // A skip during SetUp keeps the test body from running, so the test needs no check of its own.
    void SetUp() override { prepareOrSkip("bowling", ""); }

    KCWindowManager& screens() { return *gGameContext::getWindowManager(); }

    // The three texts of one frame as shown, so an expected line can be written as a short list.
    struct Line
    {
        std::wstring number, throws, score;
    };

    // A missing label gives a marker text instead of a crash, so the comparison fails with a
    // readable message.
    static std::wstring textOf(KCPagesItem* item, int id)
    {
        auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(item->getGui()->findById(id));
        return label != nullptr ? label->getText() : L"<no label>";
    }

    // A null sheet gives no lines, and expectLine then reports the missing index. Labels 1, 2 and
    // 3 of an item are number, throws and score.
    static std::vector<Line> linesOf(KCPages* sheet)
    {
        std::vector<Line> lines;
        if (sheet == nullptr)
            return lines;
        for (KCPagesItem* item : sheet->getItems())
            lines.push_back({textOf(item, 1), textOf(item, 2), textOf(item, 3)});
        return lines;
    }

    // The index check is fatal and leaves this function before the line is read, so a short sheet
    // is reported rather than read past its end.
    static void expectLine(const std::vector<Line>& lines, size_t index, const Line& expected,
                           const char* where)
    {
        ASSERT_LT(index, lines.size()) << where;
        EXPECT_EQ(lines[index].number, expected.number) << where << ", frame " << index + 1;
        EXPECT_EQ(lines[index].throws, expected.throws) << where << ", frame " << index + 1;
        EXPECT_EQ(lines[index].score, expected.score) << where << ", frame " << index + 1;
    }
};

TEST_F(FrameSheet, ShowsTheStoredBallsOnTheLevelsScreenAndInTheFinishPanel)
{
    gPackProgress* record = nullptr;
    std::vector<int> played;

    m_script = {
        [&] { return windowAtRest(screens().findOpen("title")); },
        // A strike, a spare and an open frame stored in the first pack.
        [&]
        {
            const int list = gPlayer_Solitaire::kListCurrent;
            profile().ensurePackProgress("pack01", list);
            record = profile().findPackProgress("pack01", list);
            // The step returns a bool, so a fatal ASSERT, which returns nothing, cannot be used
            // here. The null case is left by hand instead.
            EXPECT_NE(record, nullptr);
            if (record == nullptr)
                return true;
            record->getLevel(0)->setValues({10});
            for (const std::vector<int>& balls : {std::vector<int>{7, 3}, std::vector<int>{4, 2}})
            {
                // The new level has to be appended before it can be filled, and the last index is
                // the one just added: 1 for the spare and 2 for the open frame.
                record->appendOpenLevel();
                record->getLevel(int(record->getLevelCount()) - 1)->setValues(balls);
            }
            // Opens the fourth frame without any balls, so that it can be clicked on the levels
            // screen.
            record->appendOpenLevel();
            gGameContext::getPackList()->setCurrentPackName("pack01");
            screens().hide("title");
            screens().show("levels");
            return true;
        },
        [&] { return windowAtRest(screens().findOpen("levels")); },
        [&]
        {
            auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(screens().find("levels"));
            EXPECT_NE(levels, nullptr);
            const std::vector<Line> lines = linesOf(levels ? levels->getScorePages() : nullptr);
            EXPECT_EQ(lines.size(), 10u) << "ten frames";
            // The score runs on from frame to frame with bowling bonuses. The strike counts 10 + 7
            // + 3 = 20, the spare adds 10 + 4 for 34, and the open frame adds 4 + 2 for 40.
            expectLine(lines, 0, {L"1", L"X", L"20"}, "levels screen");
            expectLine(lines, 1, {L"2", L"7 /", L"34"}, "levels screen");
            expectLine(lines, 2, {L"3", L"4 2", L"40"}, "levels screen");
            expectLine(lines, 3, {L"4", L"", L"0"}, "levels screen: a frame not yet played");
            // The fourth frame, played from the screen's own button.
            KCPagesItem* fourth = levels->getShownGrid()->getItems()[3];
            KES::KS_TRANSFORM3 at;
            // The widget's position is relative to its parents, so the transforms are combined to
            // get the point on screen for the click.
            fourth->getTopWidget()->getTransform()->composeWithParents(at);
            clickAt(at.position.x, at.position.y);
            return true;
        },
        [&] { return gameplay().isLevelLoaded() && gGameContext::getPackList()->getCurrentLevel() == 3; },
        [&] { return attach(); },
        [&] { return playToTheEnd(); },
        [&] { return windowAtRest(screens().findOpen("gameplay_finish")); },
        [&]
        {
            auto* panel = dynamic_cast<SG_FINISH_PANEL*>(screens().find("gameplay_finish"));
            EXPECT_NE(panel, nullptr);
            // The balls come from the game just played and are not fixed by the test. The expected
            // text is therefore built with the game's own formatter from the stored values, and
            // the score is the total up to index 3.
            played = record->getLevel(3)->getValues();
            EXPECT_FALSE(played.empty()) << "the frame is stored before the panel shows";
            std::wstring balls;
            gcScoring::formatProgressValues(balls, played, 0, L"/", true);
            const std::vector<Line> lines = linesOf(panel ? panel->getScorePages() : nullptr);
            expectLine(lines, 0, {L"1", L"X", L"20"}, "finish panel");
            expectLine(lines, 2, {L"3", L"4 2", L"40"}, "finish panel");
            expectLine(
                lines, 3,
                {L"4", gLevel_Score_Item::blankSeparators(balls), std::to_wstring(record->getScoreUpTo(3))},
                "finish panel: the frame just played");
            return true;
        },
    };
    run();
}

} // namespace
} // namespace flowtest
