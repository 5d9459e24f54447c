/*
 * Lays items out in grids of columns by rows, one grid per page, along a strip that m_slide moves
 * to turn pages. Pointer input goes to the items of the current page, while update, refresh and
 * resource messages go to all items. A turn ends in onPageArrived(), which sets m_currentPage and
 * passes it on to the delegate, the indicator and the drawn items. Drawing runs through m_guiRoot,
 * which holds the items' top widgets, so rebuildDrawnItems() has to run when the set of drawn
 * items changes.
 */
#include "engine/gui/pages.h"

#include <cstdio>

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/resource_manager.h"
#include "engine/data/string_table.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/page_number.h"
#include "engine/gui/widget_xml.h"

using KES::KC_GUI_OBJECT;

namespace
{

int turnTypeFromName(const std::string& name)
{
    if (name == "SLIDE_HORIZONTAL")
        return KCSlideEffect::kHorizontal;
    if (name == "SLIDE_VERTICAL")
        return KCSlideEffect::kVertical;
    return KCSlideEffect::kMomental;
}

KES::KS_POINTf designSize()
{
    if (gApplication)
        return KES::KS_POINTf(float(gApplication->m_windowSize.x), float(gApplication->m_windowSize.y));
    return KES::KS_POINTf(1024.0f, 768.0f);
}

bool isPointerButton(intptr_t button)
{
    return button == 1 || button == 2;
}

} // namespace

// Items ----------------------------------------------------------------------

KCPagesItem::KCPagesItem(int index)
{
    m_id = index;
    m_name = "pages_item";
}

// The size comes from the XML and not from the GUI; layoutItems() and pointerInside() work with
// it. Without a "GUI" element m_gui stays null.
KCPagesItem::KCPagesItem(const pugi::xml_node& element, int index, const KCStringTable* strings)
    : KCPagesItem(index)
{
    KES::KS_POINT size;
    size.setFromText(element.attribute("size").as_string());
    m_width = size.x;
    m_height = size.y;
    if (const pugi::xml_node gui = element.child("GUI"))
    {
        m_gui = new KCGuiRoot();
        loadGuiFromXml(m_gui, gui);
        if (strings)
            localizeGui(m_gui->getRoot(), strings);
        // The GUI hangs from the item's transform, so MSG_PLACE moves all its widgets at once.
        m_gui->getRoot()->getTransform()->parent = &m_transform;
    }
    if (const pugi::xml_node properties = element.child("property"))
        m_properties.loadFromXml(properties);
}

KCPagesItem::~KCPagesItem()
{
    if (m_ownsGui)
        delete m_gui;
}

// Replaces the item's GUI with one that the lender goes on owning; null leaves the item empty. An
// item already held by KCPages shows the new GUI only after rebuildDrawnItems(), which fetches the
// top widgets anew.
void KCPagesItem::borrowGui(KCGuiRoot* gui)
{
    if (m_ownsGui)
        delete m_gui;
    m_gui = gui;
    m_ownsGui = false;
    if (m_gui)
        m_gui->getRoot()->getTransform()->parent = &m_transform;
}

void KCPagesItem::releaseBorrowedGui()
{
    if (m_ownsGui)
        return;
    // Another item may have borrowed the same GUI since; then the parent is that item's transform
    // and must stay. Otherwise it is cleared, so that the GUI does not point into this item.
    if (m_gui && m_gui->getRoot()->getTransform()->parent == &m_transform)
        m_gui->getRoot()->getTransform()->parent = nullptr;
    m_gui = nullptr;
    m_ownsGui = true;
}

KC_GUI_OBJECT* KCPagesItem::getTopWidget() const
{
    return m_gui ? m_gui->getRoot() : nullptr;
}

void KCPagesItem::loadResources()
{
    if (m_gui)
        m_gui->loadResources();
}

void KCPagesItem::releaseResources()
{
    if (m_gui)
        m_gui->releaseResources();
}

void KCPagesItem::draw()
{
    if (m_gui)
        m_gui->draw();
}

bool KCPagesItem::pointerInside() const
{
    KES::KS_TRANSFORM3 world;
    if (m_gui)
        m_gui->getRoot()->getTransform()->composeWithParents(world);
    else
        m_transform.composeWithParents(world);
    float px = 0.0f, py = 0.0f;
    guiPointerPosition(px, py);
    // The transform marks the item's centre: at x 100 with a width of 50 the item spans 75 to 125,
    // both edges included.
    const int left = int(world.position.x) - m_width / 2;
    const int top = int(world.position.y) - m_height / 2;
    return px >= float(left) && px <= float(left + m_width) && py >= float(top) &&
           py <= float(top + m_height);
}

int KCPagesItem::onRelease(int)
{
    if (!m_gui)
        return 0;
    // A release counts as handled if a widget took it or if it fell inside the item's size, which
    // is how KCPages finds the clicked item. Without a GUI the item is never clicked.
    if (m_gui->release())
        return KES::RESULT_HANDLED;
    return pointerInside() ? KES::RESULT_HANDLED : 0;
}

// Returning 0 keeps pageItemHandling() going, so the items after this one see the press too.
int KCPagesItem::onPress(int)
{
    if (m_gui)
        m_gui->press();
    return 0;
}

int KCPagesItem::onPointerMove()
{
    if (m_gui)
        m_gui->pointerMove();
    return 0;
}

int KCPagesItem::handleMessage(int message, float x, float y, float, intptr_t data)
{
    switch (message)
    {
    case KES::MSG_UPDATE:
        update();
        return 0;
    case KES::MSG_DRAW:
        draw();
        return 0;
    case KES::MSG_PLACE:
        m_transform.setPositionXY(x, y);
        return 1;
    case KES::MSG_WIDTH:
        return m_width;
    case KES::MSG_HEIGHT:
        return m_height;
    case KES::MSG_SET_PARENT_TRANSFORM:
        m_transform.parent = reinterpret_cast<KES::KS_TRANSFORM3*>(data);
        return 0;
    case KES::MSG_POINTER_PRESS:
        return onPress(int(data));
    case KES::MSG_POINTER_RELEASE:
        return onRelease(int(data));
    case KES::MSG_POINTER_MOVE:
        return onPointerMove();
    case KES::MSG_LOAD_RESOURCES:
        loadResources();
        return 1;
    case KES::MSG_RELEASE_RESOURCES:
        releaseResources();
        return 1;
    case KES::MSG_REFRESH:
        refresh();
        return 1;
    default:
        return 0;
    }
}

// Pages ----------------------------------------------------------------------

KCPages::KCPages()
{
    m_name = "pages";
    m_slide.setTarget(&m_strip);
    m_slide.setDelegate(this);
    m_slide.setEnabled(m_paging && m_swipe);
}

KCPages::~KCPages()
{
    // The widgets under m_guiRoot belong to the items, so they are detached before the items are
    // deleted.
    detachDrawnItems();
    for (KCPagesItem* item : m_items)
        delete item;
    m_items.clear();
}

void KCPages::detachDrawnItems()
{
    m_guiRoot.getRoot()->detachChildren();
    m_guiRoot.rebuildDrawLevels();
}

void KCPages::recountPages()
{
    // Rounds up so that a partly filled page counts: 7 items at 3 per page give (7 + 3 - 1) / 3 =
    // 3. Less than one cell per page gives no pages instead of a division by zero.
    if (m_itemsPerPage < 1)
        m_pageCount = 0;
    else
        m_pageCount = int((m_items.size() + size_t(m_itemsPerPage) - 1) / size_t(m_itemsPerPage));
    m_slide.setPageCount(m_pageCount);
    if (m_pageNumber)
    {
        m_pageNumber->setPageCount(m_pageCount);
        m_pageNumber->setVisible(m_pageCount >= 2);
    }
}

void KCPages::setCells(int columns, int rows)
{
    m_columns = columns;
    m_rows = rows;
    m_itemsPerPage = m_columns * m_rows;
    recountPages();
    layoutItems();
}

// Gives the range from first up to but not including end. With 7 items, 3 per page and page 2, 6
// to 9 is cut to 6 to 7. A page past the items gives an empty range.
void KCPages::currentPageRange(size_t& first, size_t& end) const
{
    first = end = 0;
    if (m_itemsPerPage < 1 || m_currentPage < 0)
        return;
    first = size_t(m_currentPage) * size_t(m_itemsPerPage);
    end = first + size_t(m_itemsPerPage);
    // The last page may be only partly filled.
    if (first > m_items.size())
        first = m_items.size();
    if (end > m_items.size())
        end = m_items.size();
}

void KCPages::loadFromXml(const pugi::xml_node& node, const KCStringTable* strings)
{
    if (const pugi::xml_attribute a = node.attribute("cols"))
        setCells(a.as_int(), m_rows);
    if (const pugi::xml_attribute a = node.attribute("rows"))
        setCells(m_columns, a.as_int());
    if (const pugi::xml_attribute a = node.attribute("interval_x"))
        m_intervalX = a.as_int();
    if (const pugi::xml_attribute a = node.attribute("interval_y"))
        m_intervalY = a.as_int();
    if (const pugi::xml_attribute a = node.attribute("turn_type"))
    {
        m_turnType = turnTypeFromName(a.as_string());
        m_slide.setTurnType(m_turnType);
    }
    if (const pugi::xml_attribute a = node.attribute("turn_speed"))
        m_turnSpeed = a.as_float();
    if (const pugi::xml_attribute a = node.attribute("turn_time"))
    {
        m_turnTime = a.as_float();
        // A turn time takes the place of a speed given in the same element.
        m_turnSpeed = 0.0f;
    }
    if (const pugi::xml_attribute a = node.attribute("turn_offset"))
        m_turnOffset = KES::KS_POINTf(std::string(a.as_string()));
    else
        m_turnOffset = designSize();
    // The slide's step and the page spacing in layoutItems() both come from m_turnOffset and must
    // stay equal, or a turn would stop beside the page.
    m_slide.setPageStep(m_turnOffset);
    if (const pugi::xml_attribute a = node.attribute("pos"))
    {
        const KES::KS_POINTf p{std::string(a.as_string())};
        setPosition(p.x, p.y);
    }
    KES::KS_RECTf area(0.0f, 0.0f, 0.0f, 0.0f);
    if (const pugi::xml_attribute a = node.attribute("slide_rect"))
        area.setFromText(a.as_string());
    m_slide.setDragArea(area);

    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const int index = int(m_items.size());
        KCPagesItem* item = nullptr;
        // A delegate has the full say: when it returns null the element is skipped, with no
        // fallback to createItem() or a plain item.
        if (m_delegate)
        {
            item = m_delegate->createItem(child, index);
            if (!item)
                continue;
        }
        else
        {
            item = createItem(child, index);
            if (!item)
                item = new KCPagesItem(child, index, strings);
        }
        addItem(item);
    }
}

void KCPages::loadFromFile(const std::string& resourceName)
{
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(resourceName) : nullptr;
    // The lines below use the document unchecked, so they rely on this call not returning for a
    // null one.
    abortIfXmlMissing(document, resourceName);
    loadFromXml(document->document_element(), nullptr);
    gResourceManager->release(document);
}

KCPagesItem* KCPages::createItem(const pugi::xml_node&, int)
{
    return nullptr;
}

// Takes ownership: the destructor deletes the item. The item is not placed here; its position
// comes from layoutItems(), which setCells() and loadResources() run.
bool KCPages::addItem(KCPagesItem* item)
{
    if (!item)
        return false;
    item->handleMessage(KES::MSG_SET_PARENT_TRANSFORM, 0, 0, 0, reinterpret_cast<intptr_t>(&m_strip));
    m_items.push_back(item);
    recountPages();
    rebuildDrawnItems();
    return true;
}

void KCPages::layoutItems()
{
    if (m_items.empty())
        return;
    // The first item's size stands for all of them, so the grid is even only with items of one
    // size.
    const int w = m_items.front()->handleMessage(KES::MSG_WIDTH, 0, 0, 0, 0);
    const int h = m_items.front()->handleMessage(KES::MSG_HEIGHT, 0, 0, 0, 0);
    m_gridWidth = m_columns * w + (m_columns - 1) * m_intervalX;
    m_gridHeight = m_rows * h + (m_rows - 1) * m_intervalY;
    // The centre of the first cell, with the grid centred on the strip. For 3 columns of width 100
    // and an interval of 10 the grid is 320 wide, x0 is -160 + 50 = -110, and the columns stand at
    // -110, 0 and 110.
    float x0 = -float(m_gridWidth) / 2.0f + float(w) / 2.0f;
    float y0 = -float(m_gridHeight) / 2.0f + float(h) / 2.0f;
    int c = 0, r = 0;
    for (KCPagesItem* item : m_items)
    {
        if (c >= m_columns)
        {
            ++r;
            c = 0;
        }
        // The page is full, so the origin moves on by one turn offset, along y for a vertical turn
        // and along x otherwise. With an offset of 1024 and x0 at -110, the second page starts at
        // 914.
        if (r >= m_rows)
        {
            r = 0;
            c = 0;
            if (m_turnType == KCSlideEffect::kVertical)
                y0 += m_turnOffset.y;
            else
                x0 += m_turnOffset.x;
        }
        item->handleMessage(KES::MSG_PLACE, x0 + float(c * (m_intervalX + w)),
                            y0 + float(r * (m_intervalY + h)), 0.0f, 0);
        item->handleMessage(KES::MSG_PLACED, 0, 0, 0, 4);
        ++c;
    }
}

void KCPages::rebuildDrawnItems()
{
    // Starts from an empty root, so that a widget still on the page is not attached twice.
    m_guiRoot.getRoot()->detachChildren();
    size_t first = 0, end = m_items.size();
    if (m_currentPageOnly)
        currentPageRange(first, end);
    for (size_t i = first; i < end; ++i)
        if (KC_GUI_OBJECT* top = m_items[i]->getTopWidget())
            m_guiRoot.addWidgetKeepTransform(top);
    m_guiRoot.rebuildDrawLevels();
}

void KCPages::setCurrentPageOnly(bool only)
{
    m_currentPageOnly = only;
    rebuildDrawnItems();
}

void KCPages::setPagingEnabled(bool enabled)
{
    m_paging = enabled;
    m_slide.setEnabled(m_paging && m_swipe);
}

void KCPages::setSwipeEnabled(bool enabled)
{
    m_swipe = enabled;
    m_slide.setEnabled(m_paging && m_swipe);
}

void KCPages::setPageNumberWidget(KCGUI_PageNumber* indicator)
{
    m_pageNumber = indicator;
    if (!m_pageNumber)
        return;
    // The count goes in before the page, because the dots refuse a page outside the count.
    m_pageNumber->setPageCount(m_pageCount);
    m_pageNumber->setCurrentPage(m_currentPage);
    m_pageNumber->setVisible(m_pageCount >= 2);
    m_pageNumber->setCallback(this, &KCPages::onIndicatorTurned);
}

// The indicator has already moved its dots and the slide now follows. When onPageArrived() sets
// the page on the indicator again, nothing loops back, because setCurrentPage() does not run the
// callback. The null test covers an indicator dropped with setPageNumberWidget(nullptr) that still
// holds the callback.
void KCPages::onIndicatorTurned(void* self)
{
    auto* pages = static_cast<KCPages*>(self);
    if (pages->m_paging && pages->m_pageNumber)
        pages->m_slide.goToPage(pages->m_pageNumber->getCurrentPage());
}

bool KCPages::nextPage()
{
    if (!hasNextPage())
        return false;
    return m_slide.goToPage(m_currentPage + 1);
}

bool KCPages::previousPage()
{
    if (!hasPreviousPage())
        return false;
    return m_slide.goToPage(m_currentPage - 1);
}

bool KCPages::jumpToPage(int page)
{
    return m_slide.jumpToPage(page);
}

void KCPages::setPosition(float x, float y)
{
    m_strip.setPositionXY(x, y);
    m_slide.setTarget(&m_strip);
}

void KCPages::onSlideStarted()
{
    if (m_delegate)
        m_delegate->onSlideStarted();
}

void KCPages::onPageArrived(int page)
{
    // Set before the calls below, since the rebuild reads it through currentPageRange() and the
    // delegate may ask for it.
    m_currentPage = page;
    if (m_delegate)
        m_delegate->onPageChanged(page);
    if (m_pageNumber)
        m_pageNumber->setCurrentPage(page);
    if (m_currentPageOnly)
        rebuildDrawnItems();
}

void KCPages::draw()
{
    m_guiRoot.draw();
}

void KCPages::sendToItems(int message)
{
    for (KCPagesItem* item : m_items)
        item->handleMessage(message, 0, 0, 0, 0);
}

// Asks the current page's items in order and stops at the first one that handles the message.
KCPagesItem* KCPages::pageItemHandling(int message, intptr_t data)
{
    size_t first = 0, end = 0;
    currentPageRange(first, end);
    for (size_t i = first; i < end; ++i)
        if (m_items[i]->handleMessage(message, 0, 0, 0, data) == KES::RESULT_HANDLED)
            return m_items[i];
    return nullptr;
}

void KCPages::update()
{
    sendToItems(KES::MSG_UPDATE);
    m_slide.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0);
}

int KCPages::onPress(int button)
{
    m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, button);
    return pageItemHandling(KES::MSG_POINTER_PRESS, button) ? KES::RESULT_HANDLED : 0;
}

int KCPages::onRelease(int button)
{
    // The slide sees the release first; if it claims it, no item is clicked.
    if (m_slide.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, button) == KES::RESULT_HANDLED)
        return 0;
    KCPagesItem* item = pageItemHandling(KES::MSG_POINTER_RELEASE, button);
    if (!item)
        return 0;
    if (m_delegate)
        m_delegate->onItemClicked(item);
    onItemClicked(item);
    return 1;
}

int KCPages::onPointerMove()
{
    m_slide.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
    return pageItemHandling(KES::MSG_POINTER_MOVE, 0) ? KES::RESULT_HANDLED : 0;
}

void KCPages::refreshItems()
{
    sendToItems(KES::MSG_REFRESH);
}

void KCPages::loadResources()
{
    sendToItems(KES::MSG_LOAD_RESOURCES);
    // Comes after loading, because the layout asks the first item for its size.
    layoutItems();
}

void KCPages::releaseResources()
{
    sendToItems(KES::MSG_RELEASE_RESOURCES);
}

int KCPages::handleMessage(int message, float, float, float, intptr_t data)
{
    switch (message)
    {
    case KES::MSG_UPDATE:
        update();
        return 1;
    case KES::MSG_DRAW:
        draw();
        return 0;
    case KES::MSG_POINTER_PRESS:
        // Buttons other than 1 and 2 are dropped before they reach the slide or the items.
        return isPointerButton(data) ? onPress(int(data)) : 0;
    case KES::MSG_POINTER_RELEASE:
        return isPointerButton(data) ? onRelease(int(data)) : 0;
    case KES::MSG_POINTER_MOVE:
        return onPointerMove();
    case KES::MSG_LOAD_RESOURCES:
        loadResources();
        return 1;
    case KES::MSG_RELEASE_RESOURCES:
        releaseResources();
        return 1;
    case KES::MSG_REFRESH:
        refreshItems();
        return 1;
    default:
        return 0;
    }
}
