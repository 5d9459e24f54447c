/*
 * Runs the shop: a paged grid of offers, tied to the catalogue by their type strings, inside a
 * window that also shows the player's money. An offer first takes its catalogue data into its own
 * fields and then writes them to its widgets when its resources load. A click on an offer's buy
 * button becomes a "buy" action of the game, after which the offers are refreshed. Shows and hides
 * come in pairs: the show pauses a loaded level, and the hide runs one return entry, resumes the
 * level and closes the window.
 */
#include "game/screens/shop_window.h"

#include <pugixml.hpp>

#include "engine/core/ad_manager.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/text.h"
#include "engine/data/string_table.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/page_dots.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/gameplay.h"
#include "game/logic/player.h"
#include "game/logic/store_item.h"
#include "game/screens/game_action.h"
#include "game/screens/label_lookup.h"
#include "game/screens/localized_text.h"
#include "game/screens/window_pages.h"

namespace
{

// The provider whose offer wall the shop may have opened.
constexpr int kOfferwallProvider = 9;

// False as well when there is no game or no gameplay, so a shop opened from the main menu sends
// neither pause nor resume.
bool levelInPlay()
{
    gcGame* game = screensGame();
    gcGameplay* gameplay = game ? game->getGameplay() : nullptr;
    return gameplay != nullptr && gameplay->isLevelLoaded();
}

} // namespace

// Items ----------------------------------------------------------------------

gPages_Shop_Item::gPages_Shop_Item(const pugi::xml_node& node, int index, const KCStringTable* strings)
    : KCPagesItem(node, index, strings), m_type(node.attribute("type").as_string())
{
    m_name = "shop_item";
    // The widgets still hold the texts and picture of the window file here. They must be read
    // before fill() writes to them, or a catalogue text would be kept as the default.
    if (KES::KC_GUI_WLABEL* label = labelOf(m_gui, kAnnotationLabel))
        m_defaultAnnotation = label->getText();
    if (auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(m_gui ? m_gui->findById(kImage) : nullptr))
        m_defaultImage = image->getTextureName();
}

// Changes the fields, the buy button and image 6 only; the other widgets wait for fill(). Image 6
// is hidden first and shown again only on the path without a catalogue item.
void gPages_Shop_Item::updateFromCatalogue()
{
    KES::KC_GUI_OBJECT* noItem = m_gui ? m_gui->findById(kNoItemImage) : nullptr;
    if (noItem)
        noItem->setVisible(false);
    gcGame* game = screensGame();
    m_storeItem = game ? game->findShopItem(m_type) : nullptr;
    auto* buy = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_gui ? m_gui->findById(kBuyButton) : nullptr);
    if (m_storeItem)
    {
        m_annotation = localizedOrKey(m_storeItem->getAnnotation());
        m_price = m_storeItem->getPrice();
        m_priceText = std::to_string(m_price);
        m_image = m_storeItem->getImage();
        const gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
        // The price itself is enough: with 500 coins an offer at 500 can be bought and one at 501
        // cannot. Without a current player nothing can be bought.
        const bool canPay = player != nullptr && player->getProperty("player_money") >= m_price;
        if (buy)
        {
            if (canPay)
                buy->setNormalState();
            else
                buy->setDisabledState();
        }
        return;
    }
    m_annotation = m_defaultAnnotation;
    m_price = 0;
    m_priceText.clear();
    m_image = m_defaultImage;
    if (buy)
        buy->setDisabledState();
    if (noItem)
        noItem->setVisible(true);
}

// An empty type, annotation or picture leaves its widget as it is. The price is written even when
// empty, which wipes the old price of an offer that is no longer available.
void gPages_Shop_Item::fill()
{
    if (!m_type.empty())
        if (KES::KC_GUI_WLABEL* label = labelOf(m_gui, kTypeLabel))
            label->setText(localizedOrKey(m_type));
    if (!m_annotation.empty())
        if (KES::KC_GUI_WLABEL* label = labelOf(m_gui, kAnnotationLabel))
            label->setText(m_annotation);
    if (KES::KC_GUI_WLABEL* label = labelOf(m_gui, kPriceLabel))
        label->setTextUtf8(m_priceText);
    if (!m_image.empty())
        if (auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(m_gui ? m_gui->findById(kImage) : nullptr))
            image->setTexture(m_image);
}

// The new data reaches the widgets only through loadResources(), which returns at once while
// m_loaded is set; hence the release first. An offer not loaded yet just updates its fields and
// shows them when it loads.
void gPages_Shop_Item::refresh()
{
    updateFromCatalogue();
    if (m_loaded)
    {
        releaseResources();
        loadResources();
    }
}

void gPages_Shop_Item::loadResources()
{
    if (m_loaded)
        return;
    KCPagesItem::loadResources();
    fill();
    m_loaded = true;
}

void gPages_Shop_Item::releaseResources()
{
    if (!m_loaded)
        return;
    KCPagesItem::releaseResources();
    m_loaded = false;
}

int gPages_Shop_Item::onPress(int)
{
    return m_gui && m_gui->press() ? KES::RESULT_HANDLED : 0;
}

int gPages_Shop_Item::onRelease(int)
{
    // Only the buy button clicks the item: a release elsewhere on it, or on
    // a button that takes no presses, buys nothing.
    const KES::KS_GUI_EVENT* event = m_gui ? m_gui->release() : nullptr;
    return event && event->id == kBuyButton ? KES::RESULT_HANDLED : 0;
}

// Window ---------------------------------------------------------------------

SG_WINDOW_SHOP::SG_WINDOW_SHOP()
{
    bindGameEvent<kEventPropertyChanged>(*this, this, &SG_WINDOW_SHOP::onPropertyChanged);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
}

SG_WINDOW_SHOP::~SG_WINDOW_SHOP()
{
    // The grid is a member: the window's event objects must not delete it.
    if (m_pagesAdded)
        removeEventObject(&m_pages);
}

// The grid's items must be of this class: onItemClicked casts back to it to learn the type to buy.
KCPagesItem* SG_WINDOW_SHOP::createItem(const pugi::xml_node& node, int index)
{
    return new gPages_Shop_Item(node, index, gGameContext::getStringTable());
}

void SG_WINDOW_SHOP::onLoad(const pugi::xml_node& element)
{
    const pugi::xml_node pages = element.child("gPages");
    // Without a grid in the window file m_pagesAdded stays false, and the destructor has nothing
    // to take off the window.
    if (!pages)
        return;
    // The delegate is set before the load, so that createItem can be reached while the items are
    // being built.
    m_pages.setDelegate(this);
    m_pages.loadFromXml(pages, nullptr);
    attachPagesToWindow(*this, m_pages, pages, m_pagesAdded);
}

void SG_WINDOW_SHOP::onGuiLoaded(const pugi::xml_node&)
{
    const bool mobile = gGameContext::isMobilePlatform();
    m_pages.setSwipeEnabled(mobile);
    // On a mobile platform the pages turn by swiping; elsewhere by arrows.
    for (int id : {kPrevious, kNext})
        showButton(m_guiRoot, id, !mobile);
}

void SG_WINDOW_SHOP::onSettings(const pugi::xml_node& element)
{
    m_dots = makeSettingsPageDots(*this, m_pages, element);
}

void SG_WINDOW_SHOP::onOpen()
{
    if (m_dots)
        m_dots->loadResources();
}

void SG_WINDOW_SHOP::onClose()
{
    if (m_dots)
        m_dots->releaseResources();
}

void SG_WINDOW_SHOP::draw()
{
    KCWindow::draw();
    if (m_dots)
        m_dots->draw();
}

void SG_WINDOW_SHOP::refresh()
{
    m_pages.handleMessage(KES::MSG_REFRESH, 0, 0, 0, 0);
}

void SG_WINDOW_SHOP::refreshItems()
{
    m_pages.refreshItems();
}

void SG_WINDOW_SHOP::showMoney()
{
    const gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    if (!player)
        return;
    if (KES::KC_GUI_WLABEL* label = labelOf(m_guiRoot, kMoneyLabel))
        label->setTextUtf8(std::to_string(player->getProperty("player_money")));
}

// Where swiping is on, onGuiLoaded has hidden the arrows and there is nothing to update. Otherwise
// an arrow takes presses only while there is a page on its side: on the first of three pages, next
// is enabled and previous is not.
void SG_WINDOW_SHOP::updateArrows()
{
    if (m_pages.isSwipeEnabled())
        return;
    if (KES::KC_GUI_OBJECT* next = m_guiRoot->findById(kNext))
        next->setEnabled(m_pages.hasNextPage());
    if (KES::KC_GUI_OBJECT* previous = m_guiRoot->findById(kPrevious))
        previous->setEnabled(m_pages.hasPreviousPage());
}

void SG_WINDOW_SHOP::onShowBegin()
{
    if (levelInPlay())
        doGameAction("level_pause");
    // Money may have changed while the window was hidden, and onPropertyChanged refreshes the
    // offers only while it is shown. This call brings the buy buttons up to date.
    refreshItems();
    showMoney();
    updateArrows();
}

// Each hide uses up one return entry, so an opener that wants the way back pushes one for each
// opening. The level is looked up after that entry has run, since the entry may have changed what
// is in play. After close() the code reads no member of this window; keep it so.
void SG_WINDOW_SHOP::onHidden()
{
    // The way back runs first and the level resumes after it.
    m_returns.popAndRun();
    if (levelInPlay())
        doGameAction("level_resume");
    if (KCWindowManager* windows = screensWindows())
        windows->close(m_name);
    KCAdManager::instance()->closeProvider(kOfferwallProvider);
}

void SG_WINDOW_SHOP::onButton(int widgetId)
{
    switch (widgetId)
    {
    case kClose:
        // The window hides itself by m_name because the class serves both "shop" and "shop_money".
        hideScreen(m_name);
        return;
    case kOfferwall:
        showScreen(gScreenNames::kOfferwall);
        return;
    case kMoreMoney:
        hideScreen(m_name);
        showScreen(gScreenNames::kShopMoney);
        return;
    case kPrevious:
        m_pages.previousPage();
        return;
    case kNext:
        m_pages.nextPage();
        return;
    default:
        return;
    }
}

void SG_WINDOW_SHOP::onItemClicked(KCPagesItem* item)
{
    // A null item fails this cast too and is ignored.
    auto* offer = dynamic_cast<gPages_Shop_Item*>(item);
    if (!offer)
        return;
    // The offers' buttons are not the window's own widgets, so the window's
    // click sounds do not reach them: a purchase that goes through rings.
    if (gcGame* game = screensGame())
        if (game->doAction("buy " + offer->getType()) == 1)
            game->playSound("purchase");
    // Runs after a refused purchase as well, so the offers match the catalogue and the money
    // whatever the result was.
    refreshItems();
}

// Arrows and dots are updated here rather than in onButton, so that they follow a swipe as well as
// an arrow press.
void SG_WINDOW_SHOP::onPageChanged(int page)
{
    updateArrows();
    if (m_dots)
        m_dots->setCurrentPage(page);
}

// Static, as the event binding calls it with the pointer given in the constructor, which is how it
// gets back to the window. Other properties are ignored.
void SG_WINDOW_SHOP::onPropertyChanged(void* self, const std::string& name, KES::gPlist*)
{
    if (name != "player_money")
        return;
    auto* shop = static_cast<SG_WINDOW_SHOP*>(self);
    shop->showMoney();
    // Buy buttons follow the money while the offers are on screen.
    if (shop->isShown())
        shop->refreshItems();
}
