/*
 * Narrows play to what a tutorial step allows and later gives back the helpers the tutorial used
 * up. The limits start from everything locked and are lifted name by name, so a name that matches
 * no case opens nothing. The refunds are read from the command history and paid once per
 * gcGameplay object at most.
 */
#include "game/logic/gameplay.h"

#include "engine/core/begins_with.h"
#include "engine/core/text.h"
#include "engine/gui/window_manager.h"
#include "game/logic/card.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"

void gcGameplay::applyTutorialLimits(int stepIndex, const std::vector<std::string>& enableNames)
{
    if (stepIndex < 3)
        return;
    // The general lock must come first; the "HUD_" names below then free single items from it.
    m_hud->setInputLocked(true);
    bool addDeckBlocked = true;
    bool boardBlocked = true;
    gcCard* firstOfPair = nullptr;
    for (const std::string& name : enableNames)
    {
        if (beginsWith(name, "card_"))
        {
            // Skips the five characters of "card_", so "card_12" gives 12. An id of -1 after a
            // first card means the top card of the first slot that is not empty.
            int id = stringToInt(name.substr(5));
            if (id == -1 && firstOfPair != nullptr)
            {
                gcCardsDeck& cards = m_board->cardsDeck();
                for (int i = 0; i < cards.slotCount(); ++i)
                {
                    gcCard* top = cards.slot(i).top();
                    if (top != nullptr)
                    {
                        // Gives the slot's card the first card's value, so that the two make an
                        // equal pair whatever was dealt there.
                        top->setValue(firstOfPair->getValue());
                        id = top->getId();
                        break;
                    }
                }
            }
            gcCard* allowed = m_board->deck().allowCard(id);
            // Card names are read in twos: the first is remembered, the second clears it, and a
            // third starts a new pair.
            firstOfPair = firstOfPair == nullptr ? allowed : nullptr;
            boardBlocked = false;
        }
        else if (beginsWith(name, "HUD_"))
        {
            m_hud->setInputLocked(false, name.c_str());
        }
        else if (name == "add_deck")
        {
            addDeckBlocked = false;
        }
        else if (name == "all_card")
        {
            boardBlocked = false;
        }
    }
    m_board->setInputBlocked(boardBlocked);
    m_board->cardsDeck().setDisabled(addDeckBlocked);
}

void gcGameplay::payRefunds()
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile == nullptr || profile->m_passedTutorial || m_refundsPaid)
        return;
    // Set before paying, so a repeated call adds nothing.
    m_refundsPaid = true;
    for (const std::unique_ptr<KICommandBase>& command : m_history.getCommands())
    {
        // Pays one per command found: two "joker_use" commands give back two jokers.
        const std::string& name = command->getName();
        if (name == "joker_use")
            profile->addProperty("player_joker_amount", 1);
        else if (name == "shuffle_use")
            profile->addProperty("player_shuffle_amount", 1);
    }
    // Undos are not counted from the history; a player left with 0 simply gets 1.
    if (profile->getProperty("player_undo_amount") == 0)
        profile->setProperty("player_undo_amount", 1);
}
