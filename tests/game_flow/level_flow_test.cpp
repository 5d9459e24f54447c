/*
 * Plays the level named by the option to its win, then the first level of a pack, and goes on to
 * the next level, once for each edition listed at the end. The play is a list of steps in m_script
 * that run() works through: a step returning true hands over to the next one, a step returning
 * false is tried again. The steps share locals captured by reference, and each leaves the expected
 * score, bonus and starting money as the next check needs them, so their order is fixed.
 */
#include "tests/game_flow/game_harness.h"

#include <algorithm>

#include "engine/gui/label.h"

namespace flowtest
{
namespace
{

class LevelFlow : public GameHarness, public ::testing::WithParamInterface<EditionCase>
{
  protected:
    // A skip raised here, in SetUp, keeps the test body from running at all.
    void SetUp() override { prepareOrSkip(GetParam().edition, GetParam().levelOption); }
};

// Both labels are centred on their place; the notice may run over lines.
void expectApart(KES::KC_GUI_WLABEL& counter, const std::wstring& count, KCGuiRoot& notice)
{
    // The notice's text is the widget with id 1. A failed ASSERT below leaves only this helper;
    // the step that called it goes on.
    auto* text = dynamic_cast<KES::KC_GUI_WLABEL*>(notice.findById(1));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(counter.isLoaded() && text->isLoaded());
    KES::KS_TRANSFORM3 at;
    counter.getTransform()->composeWithParents(at);
    // The label's place is the middle of its text, so half the width leads to the right edge: a
    // centre at 100 and a width of 20 end at 110.
    const float counterRight = at.position.x + 0.5f * float(counter.getMesh().lineWidth(count));
    unsigned widest = 0;
    std::wstring lines = text->getText();
    for (size_t start = 0; start <= lines.size();)
    {
        // At the last line find gives npos, which min turns into the text's end. "ab\ncd" is cut
        // as 0 to 2 and 3 to 5, then start becomes 6, past the size of 5, and the loop ends. An
        // empty text is measured once, as one empty line.
        const size_t end = std::min(lines.find(L'\n', start), lines.size());
        widest = std::max(widest, text->getMesh().lineWidth(lines.substr(start, end - start)));
        start = end + 1;
    }
    text->getTransform()->composeWithParents(at);
    const float noticeLeft = at.position.x - 0.5f * float(widest);
    // The gap has to be more than 4 units; the widest line decides, as it reaches furthest to the
    // left.
    EXPECT_LT(counterRight + 4.0f, noticeLeft)
        << "the counter runs into \"" << std::string(lines.begin(), lines.end()) << "\"";
}

TEST_P(LevelFlow, WinsTheLevelOptionThenAPackLevelAndOpensTheNext)
{
    const EditionCase& edition = GetParam();
    bool undoChecked = false;
    int moneyBeforeUndo = 0;
    int scoreBeforeUndo = 0;
    std::vector<int> removedBeforeUndo;
    int attempts = 0;

    m_script = {
        // The level named by the option is up, with its HUD.
        [&]
        {
            EXPECT_TRUE(gameplay().isLevelLoaded());
            EXPECT_FALSE(gameplay().hud().getOpenWindows().empty()) << "the HUD is shown";
            EXPECT_EQ(board().deck().getRule(), edition.chain ? gcDeck::kChainRule : gcDeck::kPairsRule);
            // The draw button stands over the add pile, which lies where
            // the edition's number of open piles puts it.
            const gcCard* top = board().cardsDeck().addPile().top();
            // A lambda that returns bool cannot use ASSERT, which returns nothing, so the pointer
            // is tested again before it is used.
            EXPECT_NE(top, nullptr);
            if (top != nullptr)
            {
                EXPECT_NEAR(drawButtonCentre().x, top->transform().position.x, 3.0f);
            }
            // Once no pass is left, the notice on the empty pile keeps clear
            // of the pass counter beside it.
            expectApart(*board().cardsDeck().getLabel(), L"0", board().cardsDeck().getFinishGui());
            m_moneyAtStart = profile().getProperty("player_money");
            return attach();
        },
        // Pairs: one move, then the HUD's undo button takes it back.
        [&]
        {
            if (edition.chain || std::string(edition.edition) == "bowling")
                return true;
            // On the first call the score is 0, so one move is played and the step is tried again;
            // once the score has risen, the state before the undo is recorded below.
            if (gameplay().getValues().getInt("score_earned") == 0)
            {
                playMove();
                return false;
            }
            // Exactly one undo is granted, so the next step can expect 0 left and 1 used.
            profile().setProperty("player_undo_amount", 1);
            moneyBeforeUndo = profile().getProperty("player_money");
            scoreBeforeUndo = gameplay().getValues().getInt("score_earned");
            // Cards are remembered by id and looked up again in the deck after the undo.
            for (const gcCard* c : board().cards())
                if (c->isRemoved())
                    removedBeforeUndo.push_back(c->getId());
            clickAt(60, 690);
            return true;
        },
        [&]
        {
            if (edition.chain || std::string(edition.edition) == "bowling")
                return true;
            undoChecked = true;
            EXPECT_EQ(gameplay().getValues().getInt("score_earned"), 0);
            EXPECT_EQ(gameplay().getValues().getInt("actions"), 0);
            // Less than before shows that the move had paid something, and equal to the start
            // shows that all of it went back: 100 at the start, 130 after the move, 100 again
            // after the undo.
            EXPECT_LT(profile().getProperty("player_money"), moneyBeforeUndo);
            EXPECT_EQ(profile().getProperty("player_money"), m_moneyAtStart) << "score and bonus taken back";
            EXPECT_GT(scoreBeforeUndo, 0);
            EXPECT_EQ(profile().getProperty("player_undo_amount"), 0);
            EXPECT_EQ(profile().getProperty("player_undo_counter"), 1);
            for (int id : removedBeforeUndo)
                EXPECT_FALSE(board().deck().findCard(id)->isRemoved()) << "card " << id << " is back";
            // The undone move must not count towards the win, so the totals restart at zero and
            // the money is read anew as the base.
            m_expectedScore = 0;
            m_bonusMoney = 0;
            m_moneyAtStart = profile().getProperty("player_money");
            return true;
        },
        [&]
        {
            // This step can be entered many times, so the number of attempts lives outside it; the
            // callback deals the same level again.
            return playUntilCleared(attempts, [&]
                                    { return gGameContext::getGame()->playLevelFile(edition.levelOption); });
        },
        [&]
        {
            checkWin("level option");
            attempts = 0;
            // The option's level belongs to no pack: nothing is stored.
            m_trace.clear();
            m_windowEvents.clear();
            m_expectedScore = 0;
            m_bonusMoney = 0;
            gPackList* packs = gGameContext::getPackList();
            const int list = gPlayer_Solitaire::kListCurrent;
            // The same list, kListCurrent, is read again after the win to find the stored result.
            profile().ensurePackProgress(edition.pack, list);
            EXPECT_TRUE(gGameContext::getGame()->playLevel(0, edition.pack));
            EXPECT_EQ(packs->getCurrentLevel(), 0);
            m_moneyAtStart = profile().getProperty("player_money");
            return true;
        },
        [&] {
            return playUntilCleared(attempts,
                                    [&] { return gGameContext::getGame()->playLevel(0, edition.pack); });
        },
        [&]
        {
            checkWin("pack level");
            // Levels count from 0 here: 0 is the one just won and 1 the one that the win has to
            // open.
            const gLevelInfo* won = profile().getLevelInfo(edition.pack, 0, gPlayer_Solitaire::kListCurrent);
            EXPECT_NE(won, nullptr);
            if (won != nullptr)
            {
                EXPECT_EQ(won->getValues(), board().getThrows()) << "the result is stored";
            }
            const gLevelInfo* next = profile().getLevelInfo(edition.pack, 1, gPlayer_Solitaire::kListCurrent);
            EXPECT_TRUE(next != nullptr && next->isOpen()) << "the next level is open";
            EXPECT_NE(readFile(gGameContext::getSaveFolder() + "players.xml").find("is_open"),
                      std::string::npos);
            gGameContext::getGame()->doAction("level_next_level");
            return true;
        },
        [&]
        {
            // Waits for both the new number and the loaded level, since the score below is to be
            // that of the freshly dealt level.
            if (gGameContext::getPackList()->getCurrentLevel() != 1 || !gameplay().isLevelLoaded())
                return false;
            EXPECT_EQ(gameplay().getValues().getInt("score_earned"), 0);
            return true;
        },
    };

    run();
    // The flag is set only in the step that checks the undo, so this fails if a pairs run ended
    // before reaching it.
    if (!edition.chain && std::string(edition.edition) != "bowling")
    {
        EXPECT_TRUE(undoChecked);
    }
}

// The last value of each case tells whether the chain rule is expected. The edition's name becomes
// the suffix of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Editions, LevelFlow,
                         ::testing::Values(EditionCase{"pairs", "Pack01/level01.xml", "pack01", false},
                                           EditionCase{"chain", "Pack03/level01.xml", "pack03", true},
                                           EditionCase{"bowling", "Pack01/level01.xml", "pack01", false}),
                         [](const ::testing::TestParamInfo<EditionCase>& info)
                         { return std::string(info.param.edition); });

} // namespace
} // namespace flowtest
