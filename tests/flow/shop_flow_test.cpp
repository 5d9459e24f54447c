#include "tests/flow/board_flow.h"

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/page_dots.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/trophy.h"
#include "game/screens/offerwall_window.h"
#include "game/screens/shop_window.h"

namespace
{

// The shop, the more-coins window and the offer wall, reached from the
// title and from a level's HUD and played by clicks.
class ShopFlow : public BoardFlow
{
  protected:
    SG_WINDOW_SHOP* shop(const char* name = "shop")
    {
        return dynamic_cast<SG_WINDOW_SHOP*>(windows()->find(name));
    }
    gPlayer_Solitaire* player() { return gGameContext::getCurrentPlayer(); }
    int property(const char* name) { return player()->getProperty(name); }

    gPages_Shop_Item* offer(int index)
    {
        return dynamic_cast<gPages_Shop_Item*>(shop()->getPages().getItems().at(size_t(index)));
    }
    KES::KC_GUI_BUTTON5* buyButton(int index)
    {
        return dynamic_cast<KES::KC_GUI_BUTTON5*>(
            offer(index)->getGui()->findById(gPages_Shop_Item::kBuyButton));
    }
    bool buyable(int index) { return buyButton(index)->getState() != KES::KC_GUI_BUTTON5::kDisabled; }
    std::wstring labelText(KCGuiRoot* gui, int id)
    {
        auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(gui->findById(id));
        return label ? label->getText() : L"<none>";
    }
    // Clicks an offer's buy button; a purchase is waited for, since a
    // release may reach the window a frame or two after it was sent.
    bool clickBuy(int index)
    {
        const int money = property("player_money");
        const KES::KS_POINT p = centre(buyButton(index));
        clickAt(p.x, p.y);
        return until([&] { return property("player_money") != money; }, 60);
    }

    // The first level, once its deal has landed and it takes clicks.
    void playFirstLevel()
    {
        startFirstLevel();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(until(
            [&] { return !closeTrophyPopup() && !board().flightsBusy() && !gGameContext::isInputLocked(); }));
    }

    // Every trophy already earned: money and counters move by the prices
    // alone, with no popup and no bonus in between.
    void earnEveryTrophy()
    {
        for (const auto& trophy : gGameContext::getTrophyManager()->trophies())
            trophy->setAchieved(true);
    }

    // What a return entry saw of the level when it ran.
    static void notePauses(void* seen)
    {
        gcGameplay* gameplay = gGameContext::getGame()->getGameplay();
        *static_cast<int*>(seen) = gameplay->getPauseCount();
    }
};

} // namespace

TEST_F(ShopFlow, PurchasesFromTheTitleFollowTheMoneyAndLeadBack)
{
    load();
    ASSERT_NE(player(), nullptr);
    earnEveryTrophy();
    ASSERT_TRUE(shownAndIdle("title"));
    // Joker 150, reshuffle 100, undo 120, extra slot 300.
    player()->setProperty("player_money", 420);
    const int jokers = property("player_joker_amount");
    const int undos = property("player_undo_amount");

    clickWidget("title", 7);
    ASSERT_TRUE(shownAndIdle("shop"));
    EXPECT_TRUE(hidden("title"));
    EXPECT_FALSE(isShown("title_top"));
    ASSERT_EQ(shop()->getReturnEntryCount(), 1u) << "the title leaves the way back on the shop";

    // Four offers, three to a page: two pages, two dots, only "next" lit.
    ASSERT_EQ(shop()->getPages().getItems().size(), 4u);
    EXPECT_EQ(shop()->getPages().getPageCount(), 2);
    ASSERT_NE(shop()->getPageDots(), nullptr);
    EXPECT_EQ(shop()->getPageDots()->getPageCount(), 2);
    KCGuiRoot* gui = shop()->getGuiRoot();
    EXPECT_FALSE(gui->findById(SG_WINDOW_SHOP::kPrevious)->isEnabled());
    EXPECT_TRUE(gui->findById(SG_WINDOW_SHOP::kNext)->isEnabled());
    EXPECT_EQ(labelText(gui, SG_WINDOW_SHOP::kMoneyLabel), L"420");

    // Each offer shows its catalogue item.
    EXPECT_EQ(offer(0)->getType(), "player_joker_amount");
    EXPECT_EQ(labelText(offer(0)->getGui(), gPages_Shop_Item::kTypeLabel), L"Joker");
    EXPECT_EQ(labelText(offer(0)->getGui(), gPages_Shop_Item::kAnnotationLabel), L"Matches any card.");
    EXPECT_EQ(labelText(offer(0)->getGui(), gPages_Shop_Item::kPriceLabel), L"150");
    EXPECT_EQ(offer(0)->getImage(), "data/share/image/gui shop_joker.png");
    EXPECT_FALSE(offer(0)->getGui()->findById(gPages_Shop_Item::kNoItemImage)->isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(buyable(i)) << "offer " << i << " costs no more than 420";

    // A joker: its counter up, the money down, and the slot at 300 no
    // longer affordable at once.
    ASSERT_TRUE(clickBuy(0));
    EXPECT_EQ(property("player_joker_amount"), jokers + 1);
    EXPECT_EQ(property("player_money"), 270);
    EXPECT_EQ(labelText(gui, SG_WINDOW_SHOP::kMoneyLabel), L"270");
    EXPECT_TRUE(buyable(0));
    EXPECT_FALSE(buyable(3));

    // An undo leaves exactly a joker's price: that button stays usable.
    ASSERT_TRUE(clickBuy(2));
    EXPECT_EQ(property("player_undo_amount"), undos + 1);
    EXPECT_EQ(property("player_undo_bought"), 1);
    EXPECT_EQ(property("player_money"), 150);
    EXPECT_TRUE(buyable(0));
    EXPECT_TRUE(buyable(1));
    EXPECT_TRUE(buyable(2));

    ASSERT_TRUE(clickBuy(0));
    EXPECT_EQ(property("player_joker_amount"), jokers + 2);
    EXPECT_EQ(property("player_money"), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(buyable(i)) << "offer " << i << " with no money left";

    // A disabled buy button takes no click.
    EXPECT_FALSE(clickBuy(1));
    EXPECT_EQ(property("player_shuffle_amount"), 0);
    EXPECT_EQ(property("player_money"), 0);
    EXPECT_FALSE(isShown("money_not_enough"));

    // The next page: the arrows and the dots follow it.
    clickWidget("shop", SG_WINDOW_SHOP::kNext);
    ASSERT_TRUE(until([&] { return shop()->getPages().getCurrentPage() == 1; }));
    EXPECT_EQ(shop()->getPageDots()->getCurrentPage(), 1);
    EXPECT_TRUE(gui->findById(SG_WINDOW_SHOP::kPrevious)->isEnabled());
    EXPECT_FALSE(gui->findById(SG_WINDOW_SHOP::kNext)->isEnabled());
    EXPECT_EQ(labelText(offer(3)->getGui(), gPages_Shop_Item::kTypeLabel), L"Extra slot");
    clickWidget("shop", SG_WINDOW_SHOP::kPrevious);
    ASSERT_TRUE(until([&] { return shop()->getPages().getCurrentPage() == 0; }));

    // Back: the main menu returns and the way back is used up.
    clickWidget("shop", SG_WINDOW_SHOP::kClose);
    ASSERT_TRUE(hidden("shop"));
    ASSERT_TRUE(shownAndIdle("title"));
    EXPECT_TRUE(shownAndIdle("title_top"));
    EXPECT_EQ(shop()->getReturnEntryCount(), 0u);
    EXPECT_FALSE(shop()->isOpen()) << "a hidden shop lets go of its textures";

    // The shop's more-coins window over the menu it led back to, and back.
    clickWidget("title", 7);
    clickWidget("shop", SG_WINDOW_SHOP::kMoreMoney);
    ASSERT_TRUE(shownAndIdle("shop_money"));
    EXPECT_TRUE(hidden("shop"));
    EXPECT_EQ(labelText(shop("shop_money")->getGuiRoot(), SG_WINDOW_SHOP::kMoneyLabel), L"0");
    clickWidget("shop_money", SG_WINDOW_SHOP::kClose);
    ASSERT_TRUE(hidden("shop_money"));
    EXPECT_TRUE(shownAndIdle("title"));

    // A purchase that must be paid for sends a poor player to more coins;
    // one made with thanks says so. Both lead back to the menu.
    EXPECT_EQ(game()->doAction("buy_force player_joker_amount"), 0);
    ASSERT_TRUE(shownAndIdle("shop_money"));
    EXPECT_EQ(shop("shop_money")->getPageDots(), nullptr) << "no dots without the setting";
    clickWidget("shop_money", SG_WINDOW_SHOP::kClose);
    ASSERT_TRUE(hidden("shop_money"));
    player()->setProperty("player_money", 100);
    EXPECT_EQ(game()->doAction("buy_thanks player_shuffle_amount"), 1);
    EXPECT_EQ(property("player_shuffle_amount"), 1);
    ASSERT_TRUE(shownAndIdle("purchase_success"));
    clickWidget("purchase_success", 5);
    ASSERT_TRUE(hidden("purchase_success"));
    EXPECT_TRUE(shownAndIdle("title"));

    // The title's offer-wall button: no provider starts here, nothing
    // covers the menu.
    clickWidget("title", 8);
    frames(30);
    EXPECT_TRUE(shownAndIdle("title"));
    EXPECT_FALSE(isShown("offerwall"));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(ShopFlow, InsideALevelTheShopHoldsTheLevelUntilItHides)
{
    load();
    ASSERT_NE(player(), nullptr);
    earnEveryTrophy();
    playFirstLevel();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gameplay()->getPauseCount(), 0);
    // Undos sold out: the offer has nothing left to sell.
    player()->setProperty("player_undo_amount", 9);
    player()->setProperty("player_money", 200);

    clickWidgetOf(gameplay()->hud(), "HUD_top", 6);
    ASSERT_TRUE(shownAndIdle("shop"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1) << "the shop holds the level";
    EXPECT_EQ(shop()->getReturnEntryCount(), 0u);
    EXPECT_FALSE(isShown("title"));
    KCGuiRoot* undo = offer(2)->getGui();
    EXPECT_EQ(offer(2)->getStoreItem(), nullptr);
    EXPECT_TRUE(undo->findById(gPages_Shop_Item::kNoItemImage)->isVisible());
    EXPECT_FALSE(buyable(2));
    EXPECT_EQ(labelText(undo, gPages_Shop_Item::kPriceLabel), L"");
    EXPECT_EQ(labelText(undo, gPages_Shop_Item::kAnnotationLabel), L"You hold all you can.");

    // Bought inside the level, seen on its HUD.
    const int jokers = property("player_joker_amount");
    ASSERT_TRUE(clickBuy(0));
    EXPECT_EQ(property("player_joker_amount"), jokers + 1);
    EXPECT_EQ(property("player_money"), 50);
    EXPECT_FALSE(buyable(0));
    EXPECT_FALSE(buyable(1)) << "50 is less than a reshuffle's 100";

    // More coins: the shop gives the level back and the next window holds
    // it again.
    clickWidget("shop", SG_WINDOW_SHOP::kMoreMoney);
    ASSERT_TRUE(shownAndIdle("shop_money"));
    EXPECT_TRUE(hidden("shop"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1);

    // The offer wall over it: "newest" is dead until a provider reports an
    // offer wall, then opens the provider that reported last.
    clickWidget("shop_money", SG_WINDOW_SHOP::kOfferwall);
    ASSERT_TRUE(shownAndIdle("offerwall"));
    auto* wall = dynamic_cast<gcWindow_Offerwall*>(windows()->find("offerwall"));
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->getGuiRoot()->findById(gcWindow_Offerwall::kOpenNewest)->isEnabled());
    game()->onOfferWallAvailable(3);
    game()->onOfferWallAvailable(5);
    EXPECT_TRUE(wall->getGuiRoot()->findById(gcWindow_Offerwall::kOpenNewest)->isEnabled());
    clickWidget("offerwall", gcWindow_Offerwall::kOpenNewest);
    ASSERT_TRUE(hidden("offerwall"));
    EXPECT_EQ(wall->getProviders(), std::vector<int>{3});
    clickWidget("shop_money", SG_WINDOW_SHOP::kOfferwall);
    clickWidget("offerwall", gcWindow_Offerwall::kOpenDefault);
    ASSERT_TRUE(hidden("offerwall"));
    EXPECT_TRUE(shownAndIdle("shop_money"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1);

    clickWidget("shop_money", SG_WINDOW_SHOP::kClose);
    ASSERT_TRUE(hidden("shop_money"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0) << "closing gives the level back";
    EXPECT_FALSE(isShown("title"));

    // A way back left on the shop runs before the level resumes.
    clickWidgetOf(gameplay()->hud(), "HUD_top", 6);
    ASSERT_TRUE(shownAndIdle("shop"));
    int seen = -1;
    shop()->pushReturnEntry({&seen, &ShopFlow::notePauses});
    clickWidget("shop", SG_WINDOW_SHOP::kClose);
    ASSERT_TRUE(hidden("shop"));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(gameplay()->getPauseCount(), 0);
    EXPECT_TRUE(gameplay()->isLevelLoaded());
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}
