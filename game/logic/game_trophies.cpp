// The game object's side of the trophies: the silent recomputation when a
// profile is selected and the popup for one earned during play.
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/pack_list.h"
#include "game/logic/screen_views.h"
#include "game/logic/trophy.h"

namespace
{
// The arrays group the names that are measured by the same number; checkTrophies passes one record
// to a whole group, and no threshold stands here. The groups fed by a profile counter are repeated
// in kTrophyTests in gameplay_events.cpp, which reports them during play, so a name added to one
// of those belongs in both places.
const char* const kReshuffle[] = {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
                                  "achievements_txt_reshuffle03_name"};
const char* const kJoker[] = {"achievements_txt_joker01_name", "achievements_txt_joker02_name",
                              "achievements_txt_joker03_name"};
const char* const kScoreMax[] = {"achievements_txt_score_max01_name", "achievements_txt_score_max02_name",
                                 "achievements_txt_score_max03_name"};
const char* const kScore[] = {"achievements_txt_score01_name", "achievements_txt_score02_name",
                              "achievements_txt_score03_name"};
// Measured by countPacksWithScore on the easy list, although the names say "normalmode".
const char* const kPacksEasy[] = {"trophy_packs_normalmode_01", "trophy_packs_normalmode_02",
                                  "trophy_packs_normalmode_03"};
const char* const kPacksHard[] = {"trophy_packs_hardmode_01", "trophy_packs_hardmode_02",
                                  "trophy_packs_hardmode_03"};
// Measured by countPerfectPacks, a different count from the one behind kPacksEasy and kPacksHard.
const char* const kPerfectEasy[] = {"achievements_txt_easy_score01_name",
                                    "achievements_txt_easy_score02_name",
                                    "achievements_txt_easy_score03_name"};
const char* const kPerfectHard[] = {"achievements_txt_hard_score01_name",
                                    "achievements_txt_hard_score02_name",
                                    "achievements_txt_hard_score03_name"};

// Taking the array by reference keeps its length N, so a group can grow by a fourth name without a
// change here. A plain pointer would lose the length and the loop would not compile.
template <size_t N>
void updateAll(KCTrophyManager& trophies, const char* const (&names)[N], const KS_TROPHY_VALUE& value)
{
    for (const char* name : names)
        trophies.update(name, value);
}
} // namespace

// Rebuilds the state of the trophies from the selected profile: it resets them all, then feeds
// each group the counter or pack count that it depends on.
void gcGame::checkTrophies()
{
    const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    KCTrophyManager* trophies = gGameContext::getTrophyManager();
    // This check comes before resetAll, so without a profile the trophies keep the state they had.
    if (profile == nullptr || trophies == nullptr)
        return;
    trophies->resetAll();
    // One record for every name, filled as it goes: a field keeps what an
    // earlier name set, as the data may rely on.
    KS_TROPHY_VALUE value;
    value.setCount(profile->getProperty("player_shuffle_counter"));
    updateAll(*trophies, kReshuffle, value);
    value.setCount(profile->getProperty("player_joker_counter"));
    updateAll(*trophies, kJoker, value);
    value.setCount(profile->getProperty("player_slots_amount"));
    trophies->update("trophy_slots", value);
    value.setCount(profile->getProperty("player_undo_bought"));
    trophies->update("achievements_txt_mulligan_name", value);
    value.setCount(profile->getProperty("player_strike_counter_max"));
    updateAll(*trophies, kScoreMax, value);
    value.setCount(profile->getProperty("player_money"));
    updateAll(*trophies, kScore, value);
    const gPackList* packs = gGameContext::getPackList();
    // A missing pack list counts as "not all won"; the trophy is still updated, with false.
    value.boolValue = packs != nullptr && packs->areAllPacksWon(gPlayer_Solitaire::kListEasy);
    trophies->update("achievements_txt_easy_all_levels_name", value);
    value.boolValue = packs != nullptr && packs->areAllPacksWon(gPlayer_Solitaire::kListHard);
    trophies->update("achievements_txt_hard_all_levels_name", value);
    // The easy and the hard count use the same 300. Changing one call alone would measure the two
    // groups differently.
    value.setCount(profile->countPacksWithScore(300, gPlayer_Solitaire::kListEasy));
    updateAll(*trophies, kPacksEasy, value);
    value.setCount(profile->countPacksWithScore(300, gPlayer_Solitaire::kListHard));
    updateAll(*trophies, kPacksHard, value);
    value.setCount(profile->countPerfectPacks(gPlayer_Solitaire::kListEasy));
    updateAll(*trophies, kPerfectEasy, value);
    value.setCount(profile->countPerfectPacks(gPlayer_Solitaire::kListHard));
    updateAll(*trophies, kPerfectHard, value);
}

void gcGame::onTrophyEarned(KES::G_TROPHY* trophy)
{
    if (trophy == nullptr)
        return;
    // Done before the window manager is looked up, so the scores are reported even when no popup
    // can be shown.
    reportScores();
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (windows == nullptr)
        return;
    // One queued show per trophy, so trophies earned together come one
    // after another.
    if (auto* popup = dynamic_cast<gcTrophyPopup*>(windows->find(kTrophyPopup)))
    {
        // The popup gets the trophy before its show is queued, so it already holds the trophy when
        // its turn comes.
        popup->addTrophy(trophy);
        windows->enqueue(kTrophyPopup);
    }
}
