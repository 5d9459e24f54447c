/*
 * Turns moves into points and a finished level into a stored result. A move is priced by its
 * target cards and the multiplier, then added to the shown values, to the player's money and to a
 * history, from which takeBackScore later removes it again. The shown total and the money must
 * move by the same amount in both directions, or they drift apart. At the end of a level the
 * board's throws are judged through gcScoring, kept if they beat the stored ones, and followed by
 * the trophy reports.
 */
#include "game/logic/gameplay.h"

#include <string>

#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/text.h"
#include "engine/data/string_table.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particles_font.h"
#include "game/logic/card.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"
#include "game/logic/target_cards.h"

void gcGameplay::publishLevelValues()
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile == nullptr)
        return;
    setJokerArmed(false);
    gPackList* packs = gGameContext::getPackList();
    // Levels are counted from 0 and shown from 1: index 4 gives 5. Without a pack list the -1
    // makes the shown number 0.
    const int levelIndex = packs != nullptr ? packs->getCurrentLevel() : -1;

    std::wstring format;
    if (const KCStringTable* table = gGameContext::getStringTable())
        table->getWide(format, "game_txt_level_number");
    std::wstring levelName;
    formatWString(levelName, format, levelIndex + 1);
    // Cut while still wide text, so the limit counts wide characters and cannot fall between the
    // bytes of one UTF-8 sequence.
    if (levelName.size() > 256)
        levelName.resize(256);
    m_values.setString("name_level", wideToUtf8(levelName));

    std::string packName;
    if (packs != nullptr)
        if (gPackInfo* pack = packs->getCurrentPack())
        {
            std::wstring localised;
            if (const KCStringTable* table = gGameContext::getStringTable())
                table->getWideFromString(localised, pack->getNameInGame());
            packName = wideToUtf8(localised);
        }
    m_values.setString("name_pack", packName);
    m_values.setInt("score_start", profile->getProperty("player_money"));
    m_values.setInt("score_earned", 0);
    m_values.setInt("actions", 0);
    m_values.setFloat("multipler_percent", m_multiplier.percent);
    m_values.setInt("multipler_value", m_multiplier.value);

    // Sent although no property has changed here, so that listeners get the current amounts at the
    // start of a level.
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        for (const char* name : {"player_joker_amount", "player_shuffle_amount", "player_slots_amount",
                                 "player_money", "player_undo_amount"})
            d->sendNamePlist(kEventPropertyChanged, name, &profile->getProperties());
}

void gcGameplay::publishMultiplier()
{
    m_values.setFloat("multipler_percent", m_multiplier.percent);
    // The value published last serves as the old value, so no separate field is needed. Going from
    // 2 to 3 plays the sound; going from 3 to 2 only updates the number.
    const int shown = m_values.getInt("multipler_value");
    if (shown != m_multiplier.value)
    {
        m_values.setInt("multipler_value", m_multiplier.value);
        if (m_multiplier.value > shown)
            playSound("multiplier");
    }
}

void gcGameplay::addScore(int score, bool bonusMark)
{
    m_values.setInt("score_earned", m_values.getInt("score_earned") + score);
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
        profile->addProperty("player_money", score);
    saveGame();
    // This adds time and leaves the multiplier's value alone; the value follows in its next step.
    // The score was worked out by the caller, so a move never profits from the time it earns
    // itself.
    m_multiplier.addActionTime();
    ScoreEntry entry;
    entry.score = score;
    if (bonusMark)
        entry.bonusType = drawBonus();
    // One entry per call, also when there is no bonus, so that each takeBackScore undoes exactly
    // one addScore.
    m_scoreHistory.push_back(entry);
    showScoreEffects(score);
}

void gcGameplay::showScoreEffects(int score)
{
    KCParticleLibrary* effects = gGameContext::getParticleLibrary();
    if (effects == nullptr)
        return;
    const float x = gPointerPosition != nullptr ? float(gPointerPosition->x) : 0.0f;
    const float y = gPointerPosition != nullptr ? float(gPointerPosition->y) : 0.0f;
    if (effects->hasEffect("pair_font"))
        if (auto* text = dynamic_cast<KCParticlesFont*>(effects->getEffect("pair_font")))
        {
            // The effect's position as loaded is its offset from the pointer. It is read only
            // once, because setPosition below overwrites it. With an offset of (10, -20) and the
            // pointer at (100, 200) the text goes to (110, 180); reading the position again would
            // take that point as the offset and the text would wander off.
            if (!m_scoreTextOffsetKept)
            {
                const KES::KS_POINTf offset = text->getPosition();
                m_scoreTextOffsetX = offset.x;
                m_scoreTextOffsetY = offset.y;
                m_scoreTextOffsetKept = true;
            }
            text->setText(std::to_string(score));
            text->setPosition(x + m_scoreTextOffsetX, y + m_scoreTextOffsetY);
            text->start();
        }
    if (effects->hasEffect("pair_sprite"))
    {
        KCParticles* burst = effects->getEffect("pair_sprite");
        burst->setPosition(x, y);
        burst->start();
    }
}

void gcGameplay::scorePair(gcCard* a, gcCard* b)
{
    playSound("card_match");
    playSound("card_fly");
    // The number of target cards in the pair picks the entry in the score table. An entry of 50
    // with a multiplier of 3 scores 150. The pair counts as a bonus if either card carries the
    // mark, and one call draws at most one bonus even if both do.
    const int score = m_scores.getInt(gcScoring::scoreKey(targetCardCount(a, b))) * m_multiplier.value;
    addScore(score, (a != nullptr && a->isBonus()) || (b != nullptr && b->isBonus()));
}

void gcGameplay::scoreOpenPileMove(gcCard* card)
{
    playSound("card_match");
    playSound("card_fly");
    // The other half of the pair is whichever card is open at the time of the call. It counts
    // towards the target cards, but only the played card's bonus mark is looked at.
    gcCard* open = m_board->deck().getOpenCard();
    const int score = m_scores.getInt(gcScoring::scoreKey(targetCardCount(open, card))) * m_multiplier.value;
    addScore(score, card != nullptr && card->isBonus());
}

void gcGameplay::takeBackScore()
{
    if (m_scoreHistory.empty())
        return;
    // Copied, because a reference to the last element would dangle after pop_back.
    const ScoreEntry entry = m_scoreHistory.back();
    m_scoreHistory.pop_back();
    m_values.setInt("score_earned", m_values.getInt("score_earned") - entry.score);
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile != nullptr)
        profile->subtractProperty("player_money", entry.score);
    saveGame();
    // Only a bonus that is a player property can be taken back from the profile. The amount comes
    // from the settings table, and a type without an entry there takes back 0.
    if (profile != nullptr && gcScoring::isPlayerProperty(entry.bonusType))
    {
        auto it = m_settings.bonusValues.find(entry.bonusType);
        profile->subtractProperty(entry.bonusType, it != m_settings.bonusValues.end() ? it->second : 0);
    }
}

int gcGameplay::throwKind() const
{
    // The last argument tells whether the add pile is still in its first pass or has not been
    // passed at all.
    return gcScoring::throwKind(m_board->getThrows(), m_board->getTargetCount(), isBowling(),
                                m_board->getLevelNumber(), m_board->cardsDeck().getPasses() <= 1);
}

bool gcGameplay::frameGoesOn() const
{
    gPackList* packs = gGameContext::getPackList();
    // Frames are counted from 1, so level index 9 is frame 10. Without a pack list the frame is 1.
    const int frame = (packs != nullptr ? packs->getCurrentLevel() : 0) + 1;
    return gcScoring::frameGoesOn(isBowling(), frame, m_board->getThrows());
}

void gcGameplay::storeResult()
{
    gPackList* packs = gGameContext::getPackList();
    gLevelInfo* info = packs != nullptr ? packs->getCurrentLevelInfo() : nullptr;
    // Without a level record nothing is stored or reported. Past this point packs cannot be null,
    // which is why the trophy code below uses it unchecked.
    if (info == nullptr)
        return;
    // A worse attempt leaves the stored values alone, but the level still counts as won and the
    // game is still saved.
    if (gcScoring::isBetterResult(info->getValues(), m_board->getThrows()))
        info->setValues(m_board->getThrows());
    if (gcGame* g = gGameContext::getGame())
        g->onLevelWon();
    saveGame();

    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile == nullptr)
        return;
    struct AfterLevel
    {
        const char* trophies[3];
        int value;
    };
    // The counts are taken here, after the result is stored, so they can include the level just
    // finished. Each count is then reported to the three trophies of its row.
    const AfterLevel tests[] = {
        {{"trophy_packs_normalmode_01", "trophy_packs_normalmode_02", "trophy_packs_normalmode_03"},
         profile->countPacksWithScore(300, gPlayer_Solitaire::kListEasy)},
        {{"trophy_packs_hardmode_01", "trophy_packs_hardmode_02", "trophy_packs_hardmode_03"},
         profile->countPacksWithScore(300, gPlayer_Solitaire::kListHard)},
        {{"achievements_txt_easy_score01_name", "achievements_txt_easy_score02_name",
          "achievements_txt_easy_score03_name"},
         profile->countPerfectPacks(gPlayer_Solitaire::kListEasy)},
        {{"achievements_txt_hard_score01_name", "achievements_txt_hard_score02_name",
          "achievements_txt_hard_score03_name"},
         profile->countPerfectPacks(gPlayer_Solitaire::kListHard)},
    };
    for (const AfterLevel& test : tests)
        for (const char* trophy : test.trophies)
            gGameContext::reportTrophyValue(trophy, test.value);
    gGameContext::reportTrophyFlag("achievements_txt_easy_all_levels_name",
                                   packs->areAllPacksWon(gPlayer_Solitaire::kListEasy));
    gGameContext::reportTrophyFlag("achievements_txt_hard_all_levels_name",
                                   packs->areAllPacksWon(gPlayer_Solitaire::kListHard));
}
