#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ad_manager.h"
#include "engine/core/game_center.h"
#include "game/logic/options_listener.h"
#include "game/logic/play_host.h"
#include "game/logic/player.h"
#include "game/logic/store_item.h"

class gcCardSheet;
class gcGameplay;
class gcTutorialObject;
namespace pugi
{
class xml_node;
}
namespace KES
{
class G_SPRITE;
class G_TROPHY;
class gPlist;
} // namespace KES

// The game's own mouse cursor.
struct gGameCursor
{
    bool enabled = true;
    KES::G_SPRITE* sprite = nullptr;

    // From the first element's "file" of the XML resource; false when the
    // document is missing.
    bool load(const std::string& resourceName);
};

// The one game object: reads the game's data at start-up, holds the
// template profile, the shop catalogue, the card sheet, the cursor and the
// gameplay controller, selects and saves profiles, starts levels and
// applies the progress rules when one is won, sells shop items, awards
// trophies, answers the option events, drives the ad placements, routes
// pointer input and runs the per-frame work.
class gcGame : public gOptionsListener, public KIAdDelegate, public KCGameCenter_Delegate
{
  public:
    static const char* const kFontsFile;
    static const char* const kStringsFile;
    static const char* const kCursorFile;
    static const char* const kSoundsFile;
    static const char* const kShopFile;
    static const char* const kTrophyPopup;
    static const char* const kEffectsFile;

    gcGame();
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // Runs on the loader thread; false when a step failed.
    bool init();
    void prepareMenus();
    void preparePacks();
    void showMainMenu(bool allowAd);
    int update();
    void draw();
    int onButtonDown(int key);
    int onButtonUp(int key);
    int onPointerMove();
    void releaseLevel();
    void shutdown();

    gPlayer_Solitaire* createPlayer(const std::wstring& name);
    void selectPlayer(gPlayer_Solitaire* profile);
    // Main thread, once the loader's work is over: the option events of a
    // selection made while it ran, if any.
    void sendOwedOptionEvents();
    void save();
    // The change function of the current profile's counters and of the
    // gameplay's level values: event 18 with the name and the dictionary.
    static void relayPlayerPropertyChanged(void* game, const char* name, KES::gPlist* dictionary);

    bool playLevel(int levelIndex, const std::string& packName);
    bool playLevelFile(const std::string& path);
    void onLevelWon();
    gcGameplay* getGameplay() const { return m_gameplay.get(); }

    int doAction(const std::string& action);
    void playSound(const std::string& name);
    void startMusic();
    gcTutorialObject* getTutorialBridge() const { return m_tutorialBridge.get(); }

    // Shop (game_shop.cpp). The catalogue's top-level items from the
    // element's children; false for an absent element.
    bool loadShopItems(const pugi::xml_node& element);
    // The item of that name still offered to the current profile; null
    // without a profile.
    KCStoreItem* findShopItem(const std::string& name) const;
    // "store.<item>.<key>": the key's property of the catalogue item; null
    // for any other reference. A missing item, key or piece gives the
    // empty property.
    const KS_PROPERTY* getStoreValue(const std::string& reference) const;
    // "<word> <item>": buys one of the item when the money pays for it.
    int buy(const std::string& action);
    const KCStoreItemList& getShopItems() const { return m_shopItems; }

    // Trophies (game_trophies.cpp): the silent recomputation for the
    // current profile, and the popup for one earned during play.
    void checkTrophies();
    void onTrophyEarned(KES::G_TROPHY* trophy);

    gPlayer_Solitaire& getTemplateProfile() { return m_template; }
    gGameCursor& getCursor() { return m_cursor; }
    gcCardSheet* getCardSheet() const { return m_cardSheet.get(); }

    // Option events, ads and leaderboards (game_options.cpp).
    void onSoundVolume() override;
    void onMusicVolume() override;
    void onWindowMode() override;
    void onCursor() override;
    void onCardFaces() override;
    void onCardBack() override;
    void showAd(const std::string& placement);
    void showBanner();
    void hideBanners();
    void reportScores();
    const std::vector<int>& getPlacementOrder() const { return m_placementOrder; }

    void onAdReward(int amount, int provider) override;
    void onAdClosed() override;
    void onAdFailed() override;
    void onProviderClosed(int provider) override;
    void onAdResult(int a, int b, int c) override;
    void onOfferWallAvailable(int provider) override;
    void onGameCenterAuthenticated() override {}
    void onGameCenterViewClosed() override {}

  private:
    class Host;

    // Whose volumes the option events apply: the current profile, else the
    // template.
    const gPlayer_Solitaire& volumeProfile() const;
    // The option events to every listener, at once (main thread).
    static void sendOptionEvents();
    bool loadTrophies();
    void loadLeaderboards();

    gPlayer_Solitaire m_template;
    gGameCursor m_cursor;
    std::unique_ptr<gcTutorialObject> m_tutorialBridge;
    std::unique_ptr<gcCardSheet> m_cardSheet;
    std::unique_ptr<gcGameplay> m_gameplay;
    std::unique_ptr<Host> m_host;
    KCStoreItemList m_shopItems;
    std::vector<int> m_placementOrder;
    std::vector<int> m_bannerOrder;
    bool m_adBeforeMainMenu = true;
    // Main thread only.
    bool m_optionEventsOwed = false;
};

// The window managers' sound callback: plays the named sound of the group
// "sounds" when the sound library exists ("" and unknown names play nothing).
void playWindowSound(void* user, const std::string& name);
