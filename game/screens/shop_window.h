#pragma once

#include <memory>
#include <string>

#include "engine/core/listener.h"
#include "engine/gui/pages.h"
#include "engine/gui/window.h"
#include "game/screens/screen_factory.h"

class KCPageDots;
class KCStoreItem;
class KCStringTable;

namespace KES
{
class gPlist;
}

// One offer of the shop: names a catalogue item by its "type" and shows
// that item's name, annotation, price and picture, with a buy button that
// takes presses only while the player can pay. Without an available item
// (unknown, or sold out) it shows its own default texts and image 6.
class gPages_Shop_Item : public KCPagesItem
{
  public:
    static constexpr int kBuyButton = 1;
    static constexpr int kTypeLabel = 2;
    static constexpr int kAnnotationLabel = 3;
    static constexpr int kPriceLabel = 4;
    static constexpr int kImage = 5;
    static constexpr int kNoItemImage = 6;

    gPages_Shop_Item(const pugi::xml_node& node, int index, const KCStringTable* strings);

    void loadResources() override;
    void releaseResources() override;
    int onRelease(int button) override;
    int onPress(int button) override;
    void refresh() override;

    const std::string& getType() const { return m_type; }
    int getPrice() const { return m_price; }
    const std::string& getPriceText() const { return m_priceText; }
    const std::string& getImage() const { return m_image; }
    const std::wstring& getAnnotation() const { return m_annotation; }
    // Borrowed from the catalogue; null when the type names no available
    // item.
    KCStoreItem* getStoreItem() const { return m_storeItem; }

  private:
    // Takes the catalogue item again and sets the buy button's state.
    void updateFromCatalogue();
    // Puts the texts and the picture on the widgets.
    void fill();

    std::wstring m_defaultAnnotation;
    std::string m_defaultImage;
    std::string m_type;
    std::wstring m_annotation;
    std::string m_image;
    int m_price = 0;
    std::string m_priceText;
    KCStoreItem* m_storeItem = nullptr;
    bool m_loaded = false;
};

// "shop" and "shop_money": the offers as a paged grid, the player's money,
// arrows and page dots. Shown inside a level it holds the level until it
// hides; hidden, it runs the way back its opener left on it.
class SG_WINDOW_SHOP : public KCWindow, public KIPagesDelegate, public KES::gListener
{
  public:
    static constexpr int kClose = 1;
    static constexpr int kMoneyLabel = 2;
    static constexpr int kOfferwall = 4;
    static constexpr int kMoreMoney = 5;
    static constexpr int kPrevious = 6;
    static constexpr int kNext = 7;

    SG_WINDOW_SHOP();
    ~SG_WINDOW_SHOP() override;

    void draw() override;
    void refresh() override;

    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    // The item's buy button: buys its type, then every offer looks again.
    void onItemClicked(KCPagesItem* item) override;
    void onPageChanged(int page) override;

    void pushReturnEntry(const gReturnEntry& entry) { m_returns.push(entry); }
    size_t getReturnEntryCount() const { return m_returns.size(); }

    KCPages& getPages() { return m_pages; }
    // Null without the "page_number" setting.
    KCPageDots* getPageDots() const { return m_dots.get(); }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onHidden() override;
    void onOpen() override;
    void onClose() override;
    void onButton(int widgetId) override;

  private:
    static void onPropertyChanged(void* self, const std::string& name, KES::gPlist* dictionary);
    void refreshItems();
    void showMoney();
    void updateArrows();

    KCPages m_pages;
    std::unique_ptr<KCPageDots> m_dots;
    gReturnEntryStack m_returns;
    bool m_pagesAdded = false;
};
