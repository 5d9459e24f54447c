/*
 * Connects the game's events to the level in play. registerEvents binds each event to a static
 * handler, which gets the object back as self. Handlers for a player's move create a command and
 * give it to m_history; scores are handled separately, when the events for cards removed, restored
 * or moved arrive. The remaining handlers deal with the end and start of a level, profile counters
 * and the tutorial.
 */
#include "game/logic/gameplay.h"

#include "engine/core/event_dispatcher.h"
#include "engine/gui/tutorial_step.h"
#include "game/logic/card.h"
#include "game/logic/cards_deck.h"
#include "game/logic/commands.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"

namespace
{
// The trophies a change of a profile counter may earn.
struct TrophyTest
{
    const char* property;
    // Up to three names; unused places hold nullptr, which onPropertyChanged skips.
    const char* trophies[3];
};

// The same counters and names as in checkTrophies. The trophies for packs are not here, as they
// depend on counted packs and not on one property.
const TrophyTest kTrophyTests[] = {
    {"player_joker_counter",
     {"achievements_txt_joker01_name", "achievements_txt_joker02_name", "achievements_txt_joker03_name"}},
    {"player_shuffle_counter",
     {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
      "achievements_txt_reshuffle03_name"}},
    {"player_slots_amount", {"trophy_slots", nullptr, nullptr}},
    {"player_strike_counter_max",
     {"achievements_txt_score_max01_name", "achievements_txt_score_max02_name",
      "achievements_txt_score_max03_name"}},
    {"player_money",
     {"achievements_txt_score01_name", "achievements_txt_score02_name", "achievements_txt_score03_name"}},
    {"player_undo_bought", {"achievements_txt_mulligan_name", nullptr, nullptr}},
};
} // namespace

// Called from init before the object is added to the dispatcher. A new event needs its line here
// as well as its handler.
void gcGameplay::registerEvents()
{
    bindGameEvent<kEventCardSelected>(*this, this, &gcGameplay::onCardSelected);
    bindGameEvent<kEventPairMatched>(*this, this, &gcGameplay::onPairMatched);
    bindGameEvent<kEventChainCardClicked>(*this, this, &gcGameplay::onChainCardClicked);
    bindGameEvent<kEventChainMoveLegal>(*this, this, &gcGameplay::onChainMoveLegal);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcGameplay::onCardToOpenPile);
    bindGameEvent<kEventPairRemoved>(*this, this, &gcGameplay::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcGameplay::onPairRestored);
    bindGameEvent<kEventAddDeckExhausted>(*this, this, &gcGameplay::onAddDeckExhausted);
    bindGameEvent<kEventLevelComplete>(*this, this, &gcGameplay::onLevelComplete);
    bindGameEvent<kEventLevelStarted>(*this, this, &gcGameplay::onLevelStarted);
    bindGameEvent<kEventNextLevel>(*this, this, &gcGameplay::onNextLevel);
    bindGameEvent<kEventPropertyChanged>(*this, this, &gcGameplay::onPropertyChanged);
    bindGameEvent<kEventAddDeckTakeBegins>(*this, this, &gcGameplay::onTakeBegins);
    bindGameEvent<kEventBonusPoints>(*this, this, &gcGameplay::onBonusPoints);
    bindGameEvent<kEventTutorialStepStarted>(*this, this, &gcGameplay::onTutorialStepStarted);
    bindGameEvent<kEventTutorialStepHidden>(*this, this, &gcGameplay::onTutorialStepHidden);
    bindGameEvent<kEventTutorialFinished>(*this, this, &gcGameplay::onTutorialFinished);
}

void gcGameplay::onCardSelected(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    if (gameplay->m_jokerArmed)
    {
        // The joker is disarmed only when the command was carried out. If it is refused, the joker
        // stays armed and the player can pick another card.
        if (gameplay->m_history.execute(new sgCommand_JokerUse(card)))
            gameplay->setJokerArmed(false);
    }
    else
    {
        playSound("card_select");
    }
}

void gcGameplay::onPairMatched(void* self, gcCard* a, gcCard* b)
{
    // No score is given here. It follows in onPairRemoved, and onPairRestored takes it back, so
    // scoring keeps in step with what happens to the cards.
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_history.execute(new sgCommand_RemovePair(&gameplay->m_board->deck(), a, b));
}

// Bound but empty on purpose of the split: a click alone changes nothing, and the chain move is
// made in onChainMoveLegal.
void gcGameplay::onChainCardClicked(void*, gcCard*) {}

void gcGameplay::onChainMoveLegal(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_history.execute(new sgCommand_RemoveChain(&gameplay->m_board->deck(), card));
}

void gcGameplay::onCardToOpenPile(void* self, gcCard* card)
{
    static_cast<gcGameplay*>(self)->scoreOpenPileMove(card);
}

void gcGameplay::onPairRemoved(void* self, gcCard* a, gcCard* b)
{
    static_cast<gcGameplay*>(self)->scorePair(a, b);
}

void gcGameplay::onPairRestored(void* self, gcCard*, gcCard*)
{
    static_cast<gcGameplay*>(self)->takeBackScore();
}

void gcGameplay::onAddDeckExhausted(void* self)
{
    // True tells endOfDeal that the add deck ran out; onLevelComplete passes false to the same
    // method.
    static_cast<gcGameplay*>(self)->endOfDeal(true);
}

void gcGameplay::onLevelComplete(void* self)
{
    static_cast<gcGameplay*>(self)->endOfDeal(false);
}

void gcGameplay::onLevelStarted(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    // The old commands go first, so an undo in the new deal cannot reach back into the one before.
    // The score history is emptied along with them, as its entries belong to the same moves.
    gameplay->m_history.clear();
    gameplay->m_scoreHistory.clear();
    gameplay->m_refundsPaid = false;
    gameplay->m_multiplier.reset();
    gameplay->publishMultiplier();
}

// Adds 1 without checking the end of the pack; "level_next_level" makes that check before it
// leaves the board.
void gcGameplay::onNextLevel(void*)
{
    gPackList* packs = gGameContext::getPackList();
    if (gcGame* g = gGameContext::getGame())
        if (packs != nullptr)
            g->playLevel(packs->getCurrentLevel() + 1, packs->getCurrentPackName());
}

// Runs for any property name, and names outside the table fall through. "player_money" reports its
// value to three trophies, "player_slots_amount" to one. The value is read from the current
// profile, not from the dictionary that came with the event.
void gcGameplay::onPropertyChanged(void*, const std::string& name, KES::gPlist*)
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile == nullptr)
        return;
    for (const TrophyTest& test : kTrophyTests)
        if (name == test.property)
            for (const char* trophy : test.trophies)
                if (trophy != nullptr)
                    gGameContext::reportTrophyValue(trophy, profile->getProperty(name));
}

// Gives a hint as the player begins to take from the add deck: if a top card there has a match on
// the board, that match shakes.
void gcGameplay::onTakeBegins(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    for (gcCard* top : gameplay->m_board->cardsDeck().topCards())
        if (gcCard* match = gameplay->m_board->findMatch(top))
        {
            match->shake();
            // One hint is enough, so the search stops at the first match and the other top cards
            // are not tried.
            return;
        }
}

void gcGameplay::onBonusPoints(void*, unsigned amount)
{
    // Without a profile the points are dropped, but the save below is still asked for.
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
        profile->addProperty("player_money", int(amount));
    saveGame();
}

void gcGameplay::onTutorialStepStarted(void* self, KCTutorialStep* step)
{
    // Without a step there are no limits to apply, so input stays as it was.
    if (step != nullptr)
        static_cast<gcGameplay*>(self)->applyTutorialLimits(step->getIndex(), step->getEnabledElements());
}

void gcGameplay::onTutorialStepHidden(void* self, KCTutorialStep*)
{
    // Goes through the action and so through blockInput, which frees the HUD, the add deck and the
    // board and clears the allowed cards.
    static_cast<gcGameplay*>(self)->doAction("level_unblock_input");
}

void gcGameplay::onTutorialFinished(void* self)
{
    // Frees the input here too, so the end of the tutorial does not depend on a step having been
    // hidden before it.
    static_cast<gcGameplay*>(self)->doAction("level_unblock_input");
    saveGame();
}
