#pragma once

#include <deque>
#include <string>

#include "engine/core/value_types.h"
#include "engine/data/property_map.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/slide_effect.h"

class KCGUI_PageNumber;
class KCPagesItem;
class KCStringTable;

namespace pugi
{
class xml_node;
}

// What a screen hears from its paged list and how it builds its own items.
class KIPagesDelegate
{
  public:
    virtual ~KIPagesDelegate() = default;
    // Null skips the element.
    virtual KCPagesItem* createItem(const pugi::xml_node& node, int index) = 0;
    virtual void onItemClicked(KCPagesItem* item) { (void)item; }
    virtual void onSlideStarted() {}
    virtual void onPageChanged(int page) { (void)page; }
};

// One cell of a paged list: a small widget tree with a size and a property
// map. Its id is its index in the list.
class KCPagesItem : public KES::KC_BASE
{
  public:
    explicit KCPagesItem(int index);
    // "size", "GUI" (labels translated when a table is given), "property".
    KCPagesItem(const pugi::xml_node& element, int index, const KCStringTable* strings);
    ~KCPagesItem() override;

    int handleMessage(int message, float x, float y, float z, intptr_t data) override;
    virtual void hook() {}
    virtual KS_PROPERTY& getProperty(const std::string& key) { return m_properties.get(key); }
    virtual void loadResources();
    virtual void releaseResources();
    virtual void draw();
    virtual void update() {}
    // -109 when the GUI reports a hit or the pointer is inside the item.
    virtual int onRelease(int button);
    virtual int onPress(int button);
    virtual int onPointerMove();
    virtual void refresh() {}

    KCGuiRoot* getGui() const { return m_gui; }
    // Installs a widget tree the item does not own (a pack's own GUI); the
    // item lets go of it instead of deleting it.
    void borrowGui(KCGuiRoot* gui);
    void releaseBorrowedGui();
    KES::KC_GUI_OBJECT* getTopWidget() const;
    KES::KS_TRANSFORM3& getTransform() { return m_transform; }
    KCPropertyMap& getProperties() { return m_properties; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int getIndex() const { return m_id; }
    // True when the pointer lies inside the item's rectangle, edges included.
    bool pointerInside() const;

  protected:
    int m_width = 0;
    int m_height = 0;
    KCPropertyMap m_properties;
    KCGuiRoot* m_gui = nullptr;
    bool m_ownsGui = true;
    KES::KS_TRANSFORM3 m_transform;
};

// A list of items shown as pages of a grid, turned by sliding the strip of
// pages, with an optional page indicator.
class KCPages : public KES::KC_BASE, public KCSlideEffectDelegate
{
  public:
    KCPages();
    ~KCPages() override;

    int handleMessage(int message, float x, float y, float z, intptr_t data) override;
    virtual void draw();
    virtual void update();
    virtual int onRelease(int button);
    virtual int onPress(int button);
    virtual int onPointerMove();
    virtual void loadFromXml(const pugi::xml_node& node, const KCStringTable* strings);
    // A missing or malformed document ends the program.
    virtual void loadFromFile(const std::string& resourceName);
    virtual void refreshItems();
    virtual void loadResources();
    virtual void releaseResources();
    virtual bool nextPage();
    virtual bool previousPage();
    virtual void setPosition(float x, float y);
    virtual KCPagesItem* createItem(const pugi::xml_node& node, int index);
    virtual void onItemClicked(KCPagesItem* item) { (void)item; }

    void onSlideStarted() override;
    void onPageArrived(int page) override;

    bool addItem(KCPagesItem* item);
    const std::deque<KCPagesItem*>& getItems() const { return m_items; }
    void setDelegate(KIPagesDelegate* delegate) { m_delegate = delegate; }
    KIPagesDelegate* getDelegate() const { return m_delegate; }
    void setPageNumberWidget(KCGUI_PageNumber* indicator);
    KCGUI_PageNumber* getPageNumberWidget() const { return m_pageNumber; }
    void setPagingEnabled(bool enabled);
    void setSwipeEnabled(bool enabled);
    bool isSwipeEnabled() const { return m_swipe; }
    bool isPagingEnabled() const { return m_paging; }
    void setCurrentPageOnly(bool only);
    void setParentTransform(KES::KS_TRANSFORM3* transform) { m_strip.parent = transform; }
    bool jumpToPage(int page);
    bool hasNextPage() const { return m_currentPage + 1 < m_pageCount; }
    bool hasPreviousPage() const { return m_currentPage != 0; }

    int getCurrentPage() const { return m_currentPage; }
    int getPageCount() const { return m_pageCount; }
    int getItemsPerPage() const { return m_itemsPerPage; }
    int getTurnType() const { return m_turnType; }
    KES::KS_TRANSFORM3& getStripTransform() { return m_strip; }
    KCSlideEffect& getSlideEffect() { return m_slide; }
    KCGuiRoot& getGuiRoot() { return m_guiRoot; }
    // The items of the current page: [first, end) clamped to the item count.
    void currentPageRange(size_t& first, size_t& end) const;

    void layoutItems();
    void rebuildDrawnItems();

  protected:
    void recountPages();
    void setCells(int columns, int rows);
    static void onIndicatorTurned(void* self);
    // Detaches every item's widget tree from the GUI root without deleting.
    void detachDrawnItems();
    // Sends a message without arguments to every item.
    void sendToItems(int message);
    // Offers a message to the items of the current page in order; the first
    // that handles it, or null.
    KCPagesItem* pageItemHandling(int message, intptr_t data);

    int m_turnType = 0;
    float m_turnSpeed = 0.0f;
    float m_turnTime = 0.0f;
    KES::KS_POINTf m_turnOffset;
    KES::KS_TRANSFORM3 m_strip;
    int m_currentPage = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_intervalX = 0;
    int m_intervalY = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    int m_itemsPerPage = 0;
    int m_pageCount = 0;
    std::deque<KCPagesItem*> m_items;
    KCSlideEffect m_slide;
    KCGuiRoot m_guiRoot;
    KCGUI_PageNumber* m_pageNumber = nullptr;
    KIPagesDelegate* m_delegate = nullptr;
    bool m_currentPageOnly = false;
    bool m_paging = true;
    bool m_swipe = false;
};
