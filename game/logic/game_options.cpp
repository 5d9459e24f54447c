// The game object's answers to the option events, its ad placements and
// banners, the ad delegate's operations and the leaderboard report.
#include <utility>

#include "engine/core/app_window.h"
#include "engine/core/application.h"
#include "engine/core/frame_timer.h"
#include "engine/core/random.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/card_sheet.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/gameplay.h"
#include "game/logic/screen_views.h"

namespace
{
// Each draw reseeds the engine's generator from the frame timer, so the
// order depends on when the list is refilled, not on earlier draws.
void shuffleProviders(std::vector<int>& ids)
{
    // Swaps each element with one at or before it, itself included; a list of no or one id is left
    // as it is and draws nothing.
    for (size_t i = 1; i < ids.size(); ++i)
    {
        const unsigned ms = gFrameTimer != nullptr ? gFrameTimer->m_now : 0u;
        KCRandom::instance()->setSeed(ms);
        // Modulo i + 1 keeps j within 0 to i: with i = 2 and a draw of 7, j is 1, so ids[2] and
        // ids[1] change places.
        const size_t j = size_t(KCRandom::instance()->next()) % (i + 1);
        std::swap(ids[i], ids[j]);
    }
}

void addWhenRegistered(std::vector<int>& ids, int id)
{
    if (KCAdManager::instance()->hasProvider(id))
        ids.push_back(id);
}

// Takes ids off the back until one shows.
void showFirst(std::vector<int>& ids, int kind, const std::string& placement)
{
    // An id is removed before it is tried, so a refusal also uses it up; those in front of the one
    // that shows stay in the caller's list for the next call.
    while (!ids.empty())
    {
        const int id = ids.back();
        ids.pop_back();
        if (KCAdManager::instance()->showAd(id, kind, placement))
            return;
    }
}
} // namespace

void gcGame::onWindowMode()
{
    gGameContext::applyWindowMode();
}

void gcGame::onCursor()
{
    if (gGameContext::isMobilePlatform())
    {
        m_cursor.enabled = false;
        return;
    }
    const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    // With no profile the game's own cursor is used. The window's cursor gets the opposite value
    // so that the two do not show together.
    const bool use = profile == nullptr || profile->m_gameCursor;
    if (gAppWindow != nullptr)
        gAppWindow->setCursorVisible(!use);
    m_cursor.enabled = use;
}

void gcGame::onCardFaces()
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile != nullptr && profile->getCardFaces() != nullptr)
        m_cardSheet->setTexture(profile->getCardFaces());
}

void gcGame::onCardBack()
{
    if (const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
        m_cardSheet->setBackIndex(profile->getProperty("player_back_id"));
}

void gcGame::showAd(const std::string& placement)
{
    if (gGameContext::isFirstRun() && gGameContext::getPlatform() == 2)
        return;
    // Refilled only when used up, so with ids 2 and 1 registered, one shown now leaves the other
    // to be tried first next time.
    if (m_placementOrder.empty())
    {
        if (placement == "BeforeMainMenu")
            addWhenRegistered(m_placementOrder, 3);
        else
        {
            addWhenRegistered(m_placementOrder, 2);
            addWhenRegistered(m_placementOrder, 1);
        }
        shuffleProviders(m_placementOrder);
    }
    showFirst(m_placementOrder, 2, placement);
}

void gcGame::showBanner()
{
    hideBanners();
    if (m_bannerOrder.empty())
    {
        addWhenRegistered(m_bannerOrder, 2);
        shuffleProviders(m_bannerOrder);
        // Added after the shuffle, so 0 sits at the back, where showFirst() starts, and is tried
        // before provider 2; it skips the registration check.
        if (gGameContext::getPlatform() == 2)
            m_bannerOrder.push_back(0);
    }
    showFirst(m_bannerOrder, 0, "");
}

void gcGame::hideBanners()
{
    KCAdManager::instance()->prepareAd(2, 0, "");
    KCAdManager::instance()->prepareAd(0, 0, "");
}

void gcGame::onAdReward(int amount, int)
{
    // players.xml follows with the next save; the settings go now.
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
    {
        profile->addProperty("player_money", amount);
        gGameContext::writeSettings();
    }
}

void gcGame::onAdClosed()
{
    if (gGameContext::getPlatform() != 3)
        hideBanners();
}

void gcGame::onAdFailed()
{
    onAdClosed();
}

void gcGame::onProviderClosed(int provider)
{
    // m_gameplay may be empty; there is then no level to resume, but the provider is still closed
    // and the banner still asked for.
    if (m_gameplay)
        m_gameplay->doAction("level_resume");
    KCAdManager::instance()->closeProvider(provider);
    showBanner();
    KCAdManager::instance()->prepareProviderPlacement(5, "");
}

void gcGame::onAdResult(int a, int b, int c)
{
    // With b at 0 the result is forwarded at any time, with 2 only while no level is loaded; any
    // other value is dropped.
    if (b == 0)
        KCAdManager::instance()->forwardAdResult(a, 0, c);
    else if (b == 2 && !(m_gameplay && m_gameplay->isLevelLoaded()))
        KCAdManager::instance()->forwardAdResult(a, 2, c);
}

void gcGame::onOfferWallAvailable(int provider)
{
    KCWindowManager* windows = gGameContext::getWindowManager();
    // The lookup may give null or another kind of window; dynamic_cast turns both into null, and
    // the provider is then ignored.
    if (auto* offerwall =
            dynamic_cast<gcOfferwallView*>(windows != nullptr ? windows->find("offerwall") : nullptr))
        offerwall->addProvider(provider);
}

void gcGame::reportScores()
{
    const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    const KCLeaderboardTable* boards = gGameContext::getLeaderboards();
    if (profile == nullptr || boards == nullptr)
        return;
    KCGameCenter* center = KCGameCenter::instance();
    center->reportScore(boards->getLeaderboardId("money"), profile->getProperty("player_money_counter"));
    // Easy and hard scores go out as one sum: 300 and 200 are reported as 500.
    center->reportScore(boards->getLeaderboardId("score"), profile->getEasyScore() + profile->getHardScore());
}
