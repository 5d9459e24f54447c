/*
 * Plays scripted steps inside a loaded level and checks what scoring a pair, taking it back, the
 * multiplier's clock and the tutorial limits do to values, profile, effects and HUD. A test fills
 * m_script with lambdas and then calls run(); a step that returns true is finished, and one that
 * returns false is entered again on a later frame. Frames pass between steps, so a later step sees
 * what the updates made of an earlier one's changes.
 */
#include "tests/game_flow/game_harness.h"

#include "engine/core/input.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles_font.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"

namespace flowtest
{
namespace
{

// The scoring and the tutorial limits on a level the real game loaded.
class ScoringFlow : public GameHarness
{
  protected:
    void SetUp() override { prepareOrSkip("pairs", "Pack01/level01.xml"); }

    // Collects up to count cards still on the board, in board order. The result can be shorter,
    // even empty, so a caller that indexes it relies on the level holding enough cards of that
    // kind.
    std::vector<gcCard*> boardCards(bool special, size_t count)
    {
        std::vector<gcCard*> out;
        for (gcCard* c : board().cards())
            if (c->isSpecial() == special && !c->isRemoved() && out.size() < count)
                out.push_back(c);
        return out;
    }
};

TEST_F(ScoringFlow, PairScoresTimesTheMultiplierAndSaves)
{
    m_script = {
        [&]
        {
            // With the scores set below, two specials at multiplier 2 earn 30 * 2 = 60, one at 1
            // earns 20 and none at 3 earns 10 * 3 = 30.
            struct Case
            {
                int specials;
                int multiplier;
                int score;
            } cases[] = {{2, 2, 60}, {1, 1, 20}, {0, 3, 30}};
            gameplay().getScores().setInt("no_special", 10);
            gameplay().getScores().setInt("special_one", 20);
            gameplay().getScores().setInt("special_two", 30);
            for (const Case& c : cases)
            {
                std::vector<gcCard*> targets = boardCards(true, size_t(c.specials));
                std::vector<gcCard*> others = boardCards(false, size_t(2 - c.specials));
                targets.insert(targets.end(), others.begin(), others.end());
                EXPECT_EQ(targets.size(), 2u);
                // A bonus card would also change a profile property, so the flag is cleared to
                // leave the plain score.
                for (gcCard* t : targets)
                    t->setBonus(false);
                // Read before scoring, because the checks compare growth: the level and the
                // profile may start with amounts of their own.
                const int earned = gameplay().getValues().getInt("score_earned");
                const int money = profile().getProperty("player_money");
                gameplay().multiplier().value = c.multiplier;
                gameplay().scorePair(targets[0], targets[1]);
                EXPECT_EQ(gameplay().getValues().getInt("score_earned"), earned + c.score) << c.specials;
                EXPECT_EQ(profile().getProperty("player_money"), money + c.score) << c.specials;
                // Read back from disk at once, so the save has to be complete when scorePair
                // returns. The search finds the new total in any integer element, not under a
                // particular key.
                const std::string saved = readFile(gGameContext::getSaveFolder() + "players.xml");
                EXPECT_NE(saved.find("<integer>" + std::to_string(money + c.score) + "</integer>"),
                          std::string::npos)
                    << "saved after every scored pair";
                // Both totals must return to where they were, 60 less in the first case, which
                // also gives the next case the same start.
                gameplay().takeBackScore();
                EXPECT_EQ(gameplay().getValues().getInt("score_earned"), earned);
                EXPECT_EQ(profile().getProperty("player_money"), money);
            }
            return true;
        },
    };
    run();
}

// A scored pair starts the score's text at the cursor, placed by the text
// effect's own position in the list, and the burst on the cursor itself.
TEST_F(ScoringFlow, APairStartsItsScoreTextAndBurstAtTheCursor)
{
    // Set by the first step and read by the second, so they live outside both lambdas. If either
    // stays null, the second step ends at once.
    KCParticlesFont* text = nullptr;
    KCParticles* burst = nullptr;
    KES::KS_POINTf offset;
    m_script = {
        [&]
        {
            KCParticleLibrary* effects = gGameContext::getParticleLibrary();
            EXPECT_NE(effects, nullptr);
            // EXPECT records a failure but does not leave the lambda, and ASSERT can't be used in
            // a function that returns bool, hence the explicit return.
            if (effects == nullptr)
                return true;
            text = dynamic_cast<KCParticlesFont*>(effects->getEffect("pair_font"));
            burst = effects->getEffect("pair_sprite");
            EXPECT_NE(text, nullptr);
            EXPECT_NE(burst, nullptr);
            if (text == nullptr || burst == nullptr)
                return true;
            // Read before the first pair moves the effect. Taken later, it would already contain a
            // cursor position and the expected place would count the cursor twice.
            offset = text->getPosition();
            // Equal scores make the text read 10 * 3 = 30 whichever kind of cards the pair below
            // consists of.
            gameplay().getScores().setInt("no_special", 10);
            gameplay().getScores().setInt("special_one", 10);
            gameplay().getScores().setInt("special_two", 10);
            gameplay().multiplier().value = 3;
            // The second position shows that the offset is applied to the cursor afresh and does
            // not add up from pair to pair.
            for (const auto& at : {KES::KS_POINT(300, 400), KES::KS_POINT(500, 200)})
            {
                gInput->m_pointer = at;
                std::vector<gcCard*> pair = boardCards(false, 2);
                if (pair.size() < 2)
                    pair = boardCards(true, 2);
                gameplay().scorePair(pair[0], pair[1]);
                EXPECT_EQ(text->fontSystem()->getText(), L"30");
                EXPECT_EQ(text->getPosition(), KES::KS_POINTf(at.x + offset.x, at.y + offset.y));
                EXPECT_EQ(burst->getPosition(), KES::KS_POINTf(float(at.x), float(at.y)));
                EXPECT_EQ(text->getSystem()->getState(), KES::KC_APARTICLE_SYSTEM::kRunning);
                EXPECT_EQ(burst->getSystem()->getState(), KES::KC_APARTICLE_SYSTEM::kRunning);
                // The next step still expects live particles, so taking the score back must not
                // stop the two effects.
                gameplay().takeBackScore();
            }
            return true;
        },
        [&]
        {
            // The next frame's update emitted, and the effects hold textures.
            if (text == nullptr || burst == nullptr)
                return true;
            EXPECT_GE(text->getSystem()->getLiveCount(), 1);
            EXPECT_GE(burst->getSystem()->getLiveCount(), 1);
            EXPECT_NE(text->textMesh().getTexture(), gRenderer->getDefaultTexture());
            return true;
        },
    };
    run();
}

TEST_F(ScoringFlow, UndoingABonusPairTakesTheBonusBack)
{
    m_script = {
        [&]
        {
            gcGameplaySettings& settings = gameplay().settings();
            // With a single entry left in the table the bonus type is certain. It is worth 2, so
            // the property goes from 1 to 3 and back to 1.
            settings.bonusTable.clear();
            settings.bonusTable.add("player_joker_amount", 1.0f);
            settings.bonusValues["player_joker_amount"] = 2;
            profile().setProperty("player_joker_amount", 1);
            std::vector<gcCard*> pair = boardCards(false, 2);
            pair[0]->setBonus(true);
            const int money = profile().getProperty("player_money");
            gameplay().scorePair(pair[0], pair[1]);
            EXPECT_EQ(profile().getProperty("player_joker_amount"), 3);
            EXPECT_EQ(gameplay().scoreHistory().back().bonusType, "player_joker_amount");
            gameplay().takeBackScore();
            EXPECT_EQ(profile().getProperty("player_joker_amount"), 1);
            EXPECT_EQ(profile().getProperty("player_money"), money);
            EXPECT_TRUE(gameplay().scoreHistory().empty());
            return true;
        },
    };
    run();
}

TEST_F(ScoringFlow, TheMultiplierRisesWithMovesAndRunsDownWithTime)
{
    // Kept outside the script because the waiting step is entered anew on each frame and would
    // lose a local count.
    int frames = 0;
    m_script = {
        [&]
        {
            gcMultiplier& m = gameplay().multiplier();
            // These settings make the first block 2 s long, the next 2 - 1 = 1 s and the third 1 -
            // 1 = 0.
            m.actionToMultiplier = 1;
            m.timeDecrease = 2.0f;
            m.timeReduction = 1.0f;
            std::vector<gcCard*> pair = boardCards(false, 2);
            for (gcCard* c : pair)
                c->setBonus(false);
            gameplay().scorePair(pair[0], pair[1]);
            EXPECT_FLOAT_EQ(m.time, 2.0f) << "a move at 1 adds u(1)";
            // No frame has passed since the first pair, so the multiplier is still 1 and this move
            // adds 2 s again. At a multiplier of 2 it would add 1 s and give 3.
            gameplay().scorePair(pair[0], pair[1]);
            EXPECT_FLOAT_EQ(m.time, 4.0f);
            return true;
        },
        [&]
        {
            // Blocks of 2 s and 1 s fit into what is left after a frame; the
            // empty third block ends the search there.
            EXPECT_EQ(gameplay().getValues().getInt("multipler_value"), 3);
            auto* hud = gameplay().hud().find("HUD_multiplier");
            EXPECT_NE(hud, nullptr);
            if (hud != nullptr)
            {
                auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(hud->getGuiRoot()->findById(2));
                EXPECT_TRUE(label != nullptr && label->getText() == L"3") << "the HUD shows the value";
            }
            return true;
        },
        [&]
        {
            // Time runs out at 1/60 s a frame: back to 1 after about 2 s.
            if (gameplay().getValues().getInt("multipler_value") != 1 && ++frames < 200)
                return false;
            // Reached when the value is back at 1 or after 200 frames; in the second case the
            // checks fail instead of the script waiting for ever.
            EXPECT_EQ(gameplay().getValues().getInt("multipler_value"), 1);
            // The clock starts near 4 s and the value is 1 once the 2 s block no longer fits, so
            // the wait is about 2 * 60 = 120 frames.
            EXPECT_GE(frames, 100);
            EXPECT_LE(frames, 130);
            return true;
        },
    };
    run();
}

TEST_F(ScoringFlow, TutorialStepLimitsInput)
{
    m_script = {
        [&]
        {
            // Early steps change nothing.
            gameplay().applyTutorialLimits(2, {"add_deck"});
            // The same list blocks the board when it comes with step 3 further down; with step 2
            // it must not.
            EXPECT_FALSE(board().isInputBlocked());
            EXPECT_FALSE(board().cardsDeck().isDisabled());

            clickDraw();
            return true;
        },
        [&]
        {
            gcCard* slotTop = board().cardsDeck().firstTopCard();
            EXPECT_NE(slotTop, nullptr) << "a draw put a card in a slot";
            if (slotTop == nullptr)
                return true;
            gcCard* named = boardCards(false, 1)[0];
            // The id -1 means the card on the slot: it takes the named card's value, so the two
            // are equal whatever was drawn, and both ids become the allowed ones in list order.
            gameplay().applyTutorialLimits(
                5, {"card_" + std::to_string(named->getId()), "card_-1", "HUD_buttons"});
            EXPECT_EQ(slotTop->getValue(), named->getValue()) << "the slot card takes the named card's value";
            EXPECT_EQ(board().deck().getAllowed(), (std::vector<int>{named->getId(), slotTop->getId()}));
            EXPECT_FALSE(board().isInputBlocked()) << "cards were named";
            EXPECT_TRUE(board().cardsDeck().isDisabled()) << "the add deck was not";
            for (KCWindow* window : gameplay().hud().getAllWindows())
                EXPECT_EQ(window->isInputLocked(), window->getName() != "HUD_buttons") << window->getName();

            // No card is named now, so the board is blocked, while the deck disabled by the
            // previous call is enabled again: a call replaces the earlier limits.
            gameplay().applyTutorialLimits(3, {"add_deck"});
            EXPECT_TRUE(board().isInputBlocked());
            EXPECT_FALSE(board().cardsDeck().isDisabled());
            gameplay().applyTutorialLimits(3, {"all_card"});
            EXPECT_FALSE(board().isInputBlocked());

            gGameContext::getGame()->doAction("level_unblock_input");
            EXPECT_TRUE(board().deck().getAllowed().empty());
            for (KCWindow* window : gameplay().hud().getAllWindows())
                EXPECT_FALSE(window->isInputLocked());
            return true;
        },
    };
    run();
}

} // namespace
} // namespace flowtest
