/*
 * Draws a bonus from the settings' table and pays it out. A type that names a player property is
 * added to the profile and announced in the score popup; another type pairs cards on the board,
 * once the tutorial is passed.
 */
#include "game/logic/gameplay.h"

#include "engine/core/text.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/level_end_windows.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"

std::string gcGameplay::drawBonus()
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    const bool passed = profile != nullptr && profile->m_passedTutorial;
    const std::string type = gcScoring::drawBonusType(m_settings.bonusTable, passed);
    auto value = m_settings.bonusValues.find(type);
    // A type without an entry in the values is worth 0, yet it is still announced.
    const int amount = value != m_settings.bonusValues.end() ? value->second : 0;
    if (gcScoring::isPlayerProperty(type))
    {
        if (profile != nullptr)
            profile->addProperty(type, amount);
        std::wstring text;
        auto format = m_settings.bonusTexts.find(type);
        if (format != m_settings.bonusTexts.end())
            formatWString(text, format->second, amount);
        trace("bonus_popup " + wideToUtf8(text));
        if (KCWindowManager* screens = gGameContext::getWindowManager())
        {
            KCWindow* window = screens->find("gameplay_score");
            if (auto* popup = dynamic_cast<gcScorePopup*>(window))
            {
                popup->setBonusText(text);
                // Takes off a hidden callback left from an earlier use of this popup, so that
                // closing the bonus text sets nothing else going.
                window->setPhaseCallback(KCWindow::kPhaseHidden, nullptr, nullptr);
                screens->enqueue("gameplay_score");
            }
        }
    }
    else if (passed)
    {
        m_board->autoPair();
    }
    return type;
}
