/*
 * Checks how the shop reads its catalogue, decides what is on offer and sells it, then covers ads,
 * leaderboards, the cursor and the card back. The shop tests share a fixture that loads a small
 * catalogue into a game and makes a profile with 150 money the current one. Offers and purchases
 * depend on the catalogue together with that profile's counters, so a test sets a counter first
 * and then asks the game. The current profile is global state and has to be cleared before the
 * profile object goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "engine/core/ad_manager.h"
#include "engine/core/game_center.h"
#include "game/logic/card_sheet.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "game/logic/store_item.h"

namespace
{

// The leading note carries the joker's name with price 1, so taking it for an item would change
// both the item count and the first price. The slots item holds a second stage of the same name,
// which is a child and does not add to the five top-level items.
const char* const kCatalogue = R"(<shop>
  <note name="player_joker_amount" price="1"/>
  <item name="player_joker_amount" price="150" annotation="joker" image="gui joker.png" value="3"/>
  <item name="player_shuffle_amount" price="100" endless="true"/>
  <item name="player_undo_amount" price="100" value="9"/>
  <item name="player_slots_amount" price="300" value="3">
    <item name="player_slots_amount" price="600" value="5"/>
  </item>
  <item name="player_back_id" price="20" value="0"/>
</shop>)";

// The game object alone, with no managers around it: the shop needs only a
// current profile.
class Shop : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_document.load_string(kCatalogue));
        ASSERT_TRUE(m_game.loadShopItems(m_document.document_element()));
        // 150 pays for a joker exactly, leaves 50 after an undo at 100, and falls short of the
        // slots at 300.
        m_profile.setProperty("player_money", 150);
        gGameContext::setCurrentPlayer(&m_profile);
    }
    // TearDown runs before the fixture's members are destroyed, so the context is not left
    // pointing at a dead profile.
    void TearDown() override { gGameContext::setCurrentPlayer(nullptr); }

    pugi::xml_document m_document;
    gcGame m_game;
    gPlayer_Solitaire m_profile;
};

TEST_F(Shop, ReadsItemsFromTheFirstItemOnWithTheirNestedItems)
{
    const KCStoreItemList& items = m_game.getShopItems();
    ASSERT_EQ(items.size(), 5u) << "the element before the first item is not one";
    EXPECT_EQ(items[0]->getName(), "player_joker_amount");
    EXPECT_EQ(items[0]->getPrice(), 150);
    EXPECT_EQ(items[0]->getAnnotation(), "joker");
    EXPECT_EQ(items[0]->getImage(), "gui joker.png");
    EXPECT_EQ(items[0]->getValue(), 3);
    EXPECT_FALSE(items[0]->isEndless());
    EXPECT_TRUE(items[1]->isEndless());
    ASSERT_EQ(items[3]->children().size(), 1u);
    EXPECT_EQ(items[3]->children()[0]->getPrice(), 600);
    EXPECT_FALSE(m_game.loadShopItems(pugi::xml_node()));
}

TEST_F(Shop, OffersAnItemWhileTheCounterIsBelowItsValue)
{
    // The joker's value is 3: a counter of 2 is still below it, a counter of 3 is not.
    m_profile.setProperty("player_joker_amount", 2);
    EXPECT_NE(m_game.findShopItem("player_joker_amount"), nullptr);
    m_profile.setProperty("player_joker_amount", 3);
    EXPECT_EQ(m_game.findShopItem("player_joker_amount"), nullptr);
    m_profile.setProperty("player_shuffle_amount", 1000);
    EXPECT_NE(m_game.findShopItem("player_shuffle_amount"), nullptr) << "endless";
    // The nested item answers once the outer one is sold out.
    m_profile.setProperty("player_slots_amount", 2);
    // Counter 2 is below the outer value 3, so the price is 300. Counter 3 passes the outer item
    // and is below the nested value 5, so it is 600. At 5 both stages are used up.
    EXPECT_EQ(m_game.findShopItem("player_slots_amount")->getPrice(), 300);
    m_profile.setProperty("player_slots_amount", 3);
    EXPECT_EQ(m_game.findShopItem("player_slots_amount")->getPrice(), 600);
    m_profile.setProperty("player_slots_amount", 5);
    EXPECT_EQ(m_game.findShopItem("player_slots_amount"), nullptr);
    gGameContext::setCurrentPlayer(nullptr);
    // The shuffle is endless and was offered at 1000 above, so only the missing profile can
    // explain the null.
    EXPECT_EQ(m_game.findShopItem("player_shuffle_amount"), nullptr) << "no profile";
}

struct ReferenceCase
{
    const char* label;
    const char* reference;
    // Tells a null answer from an empty one: with "store" as first piece an unknown item or key
    // still gives a value, with empty text, while another first piece gives null.
    bool resolves;
    const char* text;
};

// The nested row expects 300 and not 600 because a new profile starts with 2 slots, below the
// outer item's 3.
const ReferenceCase kReferences[] = {
    {"price", "store.player_joker_amount.price", true, "150"},
    {"annotation", "store.player_joker_amount.annotation", true, "joker"},
    {"nested_outer_first", "store.player_slots_amount.price", true, "300"},
    {"endless", "store.player_shuffle_amount.endless", true, "true"},
    {"extra_pieces_ignored", "store.player_undo_amount.price.more", true, "100"},
    {"value_of_0_is_offered_at_minus_1", "store.player_back_id.price", true, "20"},
    {"unknown_key", "store.player_joker_amount.colour", true, ""},
    {"unknown_item", "store.player_gold.price", true, ""},
    {"two_pieces", "store.player_joker_amount", true, ""},
    {"one_piece", "store", true, ""},
    {"other_first_piece", "shop.player_joker_amount.price", false, ""},
    {"profile_value", "player_money", false, ""},
    {"empty", "", false, ""},
};

// Shop already derives from ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class StoreReference : public Shop, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(StoreReference, ResolvesToTheCatalogueValue)
{
    const ReferenceCase& c = GetParam();
    const KS_PROPERTY* value = m_game.getStoreValue(c.reference);
    // Stops on a mismatch, so past the return below the pointer is known to be non-null.
    ASSERT_EQ(value != nullptr, c.resolves);
    if (value == nullptr)
        return;
    // The endless flag is checked as a bool, so the text column of that row is not compared.
    if (std::string(c.label) == "endless")
    {
        EXPECT_TRUE(value->getBool());
    }
    else
    {
        EXPECT_EQ(value->getText(), c.text);
    }
}

// The labels become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, StoreReference, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info)
                         { return std::string(info.param.label); });

// The item's value of 9 is the limit and not the quantity: one purchase adds 1. The price comes
// off the spendable money, 150 - 100 = 50, while the running total keeps its 400.
TEST_F(Shop, BuyingAnUndoRaisesBothCountersAndTakesThePrice)
{
    m_profile.setProperty("player_money_counter", 400);
    EXPECT_EQ(m_game.doAction("buy player_undo_amount"), 1);
    EXPECT_EQ(m_profile.getProperty("player_undo_amount"), 1);
    EXPECT_EQ(m_profile.getProperty("player_undo_bought"), 1);
    EXPECT_EQ(m_profile.getProperty("player_money"), 50);
    EXPECT_EQ(m_profile.getProperty("player_money_counter"), 400) << "all money ever earned stays";
}

TEST_F(Shop, RefusedPurchasesChangeNothing)
{
    // Reaching the joker's value of 3 makes it sold out, although 150 would pay for it.
    m_profile.setProperty("player_joker_amount", 3);
    const char* const actions[] = {
        "buy_fail player_slots_amount",  // costs 300 of 150
        "buy_force player_slots_amount", // the same, another word
        "buy player_joker_amount",       // sold out
        "buy player_gold",               // no such item
        "buy",                           // no item at all
        "buy_thanks ",                   // an empty item name
    };
    for (const char* action : actions)
    {
        EXPECT_EQ(m_game.doAction(action), 0) << action;
        EXPECT_EQ(m_profile.getProperty("player_money"), 150) << action;
        EXPECT_EQ(m_profile.getProperty("player_slots_amount"), 2) << action;
        EXPECT_EQ(m_profile.getProperty("player_joker_amount"), 3) << action;
    }
    // An endless item at 100 with 150 in hand would otherwise sell, so the refusal comes from the
    // missing profile alone.
    gGameContext::setCurrentPlayer(nullptr);
    EXPECT_EQ(m_game.doAction("buy player_shuffle_amount"), 0) << "no profile";
    EXPECT_EQ(m_profile.getProperty("player_shuffle_amount"), 0);
}

// The limit is inclusive: 150 for a price of 150 sells and leaves 0. The action word here is
// buy_thanks, which sells just as buy does.
TEST_F(Shop, MoneyEqualToThePricePays)
{
    m_profile.setProperty("player_money", 150);
    EXPECT_EQ(m_game.doAction("buy_thanks player_joker_amount"), 1);
    EXPECT_EQ(m_profile.getProperty("player_joker_amount"), 1);
    EXPECT_EQ(m_profile.getProperty("player_money"), 0);
}

TEST(AdManager, NoProviderStartsSoEveryRequestFindsNone)
{
    KCAdManager& ads = *KCAdManager::instance();
    EXPECT_EQ(adProviderIdFromName("admob"), 2);
    EXPECT_EQ(adProviderIdFromName("unityads"), 11);
    // Names are matched with their case, so "AdMob" is unknown although "admob" is 2.
    EXPECT_EQ(adProviderIdFromName("AdMob"), kUnknownProvider);
    EXPECT_EQ(adProviderIdFromName(""), kUnknownProvider);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<providers><p><item key=\"name\" value=\"admob\"/></p>"
                                     "<p><item key=\"name\" value=\"nobody\"/></p></providers>"));
    // Loading succeeds even though the second entry names no known provider.
    EXPECT_TRUE(ads.load(document.document_element()));
    for (int id = 0; id <= kUnknownProvider; ++id)
    {
        EXPECT_FALSE(ads.hasProvider(id)) << id;
        EXPECT_EQ(ads.findWrapper(id), nullptr) << id;
        EXPECT_FALSE(ads.showAd(id, 2, "BeforeMainMenu")) << id;
        // These calls return nothing to compare; the test only needs them to come back for an id
        // without a provider, kUnknownProvider included.
        ads.prepareAd(id, 0, "");
        ads.openProvider(id);
        ads.closeProvider(id);
        ads.forwardAdResult(id, 0, 0);
        ads.prepareProviderPlacement(id, "");
        ads.openProviderPlacement(id, "");
    }
    // Compared as an exact sequence: id 2 stands behind 10, and 11 closes the list.
    const std::vector<int> order = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11};
    EXPECT_EQ(ads.allProviders(), order);
}

TEST(AdManager, TheGameAsksForPlacementsAndBannersAndShowsNothing)
{
    gcGame game;
    game.showAd("BeforeMainMenu");
    game.showAd("LevelGameToMainMenu");
    game.showBanner();
    game.hideBanners();
    EXPECT_TRUE(game.getPlacementOrder().empty());
}

TEST(GameCenter, AuthenticatesAndKnowsNoUnlistedLeaderboard)
{
    KCGameCenter& center = *KCGameCenter::instance();
    EXPECT_TRUE(center.authenticate());
    EXPECT_TRUE(center.isAuthenticated());
    center.setLeadingFlag(false);
    EXPECT_FALSE(center.isEnabled());
    KCLeaderboardTable table;
    EXPECT_EQ(table.getLeaderboardId("money"), "");
}

TEST(OptionEvents, CursorAndCardBackFollowTheProfile)
{
    gcGame game;
    gPlayer_Solitaire profile;
    // Relies on no profile being current, which holds because the shop tests clear theirs.
    game.onCursor();
    EXPECT_TRUE(game.getCursor().enabled) << "no profile: the game cursor";
    gGameContext::setCurrentPlayer(&profile);
    profile.m_gameCursor = false;
    game.onCursor();
    EXPECT_FALSE(game.getCursor().enabled);
    profile.m_gameCursor = true;
    game.onCursor();
    EXPECT_TRUE(game.getCursor().enabled);
    profile.setProperty("player_back_id", 7);
    game.onCardBack();
    EXPECT_EQ(game.getCardSheet()->getBackIndex(), 7);
    // The profile is a local, so the global pointer must be cleared before it goes out of scope.
    // The checks above are EXPECTs, which do not return early, so a failed one still reaches this
    // line.
    gGameContext::setCurrentPlayer(nullptr);
}

} // namespace
