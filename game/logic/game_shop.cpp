// The game object's shop: the catalogue, what is offered, the values the
// HUD shows from it and the purchase.
#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"

namespace
{
bool beginsWithPlayer(const std::string& name)
{
    return name.compare(0, 7, "player_") == 0;
}
} // namespace

bool gcGame::loadShopItems(const pugi::xml_node& element)
{
    if (!element)
        return false;
    readStoreItems(element, m_shopItems);
    return true;
}

KCStoreItem* gcGame::findShopItem(const std::string& name) const
{
    const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (profile == nullptr)
        return nullptr;
    const int bound = beginsWithPlayer(name) ? profile->getProperty(name) : 0;
    return findStoreItem(m_shopItems, name, bound);
}

const KS_PROPERTY* gcGame::getStoreValue(const std::string& reference) const
{
    static const KS_PROPERTY kEmpty;
    const std::deque<std::string> pieces = splitString(reference, '.');
    if (pieces.empty() || pieces[0] != "store")
        return nullptr;
    // A short reference names no key: it shows as empty rather than read
    // past the pieces it has.
    if (pieces.size() < 3)
        return &kEmpty;
    // -1: any item whose "value" is at least 0, or an endless one.
    const KCStoreItem* item = findStoreItem(m_shopItems, pieces[1], -1);
    return item != nullptr ? &item->get(pieces[2]) : &kEmpty;
}

int gcGame::buy(const std::string& action)
{
    const std::deque<std::string> pieces = splitString(action, ' ');
    const std::string word = pieces.empty() ? std::string() : pieces[0];
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    // No profile, no catalogue, no item name, or an item that is not (or no
    // longer) offered: there is nothing to sell, so nothing changes.
    KCStoreItem* item = pieces.size() > 1 ? findShopItem(pieces[1]) : nullptr;
    if (profile == nullptr || item == nullptr)
        return 0;
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (profile->getProperty("player_money") < item->getPrice())
    {
        if (windows != nullptr && word == "buy_force")
            windows->show("shop_money");
        else if (windows != nullptr && word == "buy_fail")
            windows->show("money_not_enough");
        return 0;
    }
    // The item may go away with the counter it raises (its "value" is an
    // availability bound): take what is needed first.
    const std::string name = item->getName();
    const int price = item->getPrice();
    if (name == "player_undo_amount")
        profile->addProperty("player_undo_bought", 1);
    profile->addProperty(name, 1);
    profile->subtractProperty("player_money", price);
    if (windows != nullptr && word == "buy_thanks")
        windows->enqueue("purchase_success");
    save();
    return 1;
}
