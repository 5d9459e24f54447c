/*
 * Tests a paged list from loading to turning: where the items land, how many pages they fill,
 * which clicks reach the delegate, and how drags, slides and an indicator change the page. Lists
 * come from generated XML; load fills one and has it load its resources, and Recorder stands in as
 * the delegate and notes the calls it gets. A page turn starts a slide, and runSlides feeds it
 * update messages until it ends, so a test runs it before it asks for the new page.
 */
#include <string>
#include <vector>

#include "engine/gui/page_number.h"
#include "engine/gui/pages.h"
#include "engine/gui/widget_xml.h"
#include "tests/screens/paged_list_support.h"

namespace
{

// Items 100 x 50 on a 2 x 2 grid, 10 pixels apart, centred on (512, 384).
std::string listXml(int items, const std::string& extra = "")
{
    // The extra text lands inside the list tag as more attributes. Each item also carries its own
    // number as property n, so a test can match an item to its source node.
    std::string xml = "<list cols='2' rows='2' interval_x='10' interval_y='10' turn_type='SLIDE_HORIZONTAL' "
                      "pos='512 384' " +
                      extra + ">";
    for (int i = 0; i < items; ++i)
        xml += "<item size='100 50'><GUI/><property><p key='n' value='" + std::to_string(i) +
               "'/></property></item>";
    return xml + "</list>";
}

// Notes each call in order. Returning null for a "skip" node shows how the list deals with a
// delegate that declines an item.
struct Recorder : KIPagesDelegate
{
    KCPagesItem* createItem(const pugi::xml_node& node, int index) override
    {
        // Recorded before the decision, so the index offered for a declined node appears in the
        // list too.
        indices.push_back(index);
        if (std::string(node.name()) == "skip")
            return nullptr;
        return new KCPagesItem(node, index, nullptr);
    }
    void onItemClicked(KCPagesItem* item) override { clicked.push_back(item->getIndex()); }
    void onSlideStarted() override { ++slides; }
    void onPageChanged(int page) override { pages.push_back(page); }

    std::vector<int> indices;
    std::vector<int> clicked;
    std::vector<int> pages;
    int slides = 0;
};

class PagesTest : public PagedWorld
{
  protected:
    void load(KCPages& pages, int items, const std::string& extra = "")
    {
        // parse loads into one shared document, so nodes from an earlier load are gone after this
        // call.
        pages.loadFromXml(parse(listXml(items, extra)), nullptr);
        pages.handleMessage(KES::MSG_LOAD_RESOURCES, 0, 0, 0, 0);
    }

    void runSlides(KCPages& pages)
    {
        // Each step is 0.02 seconds, so the cap allows 20 seconds of game time. A slide that never
        // ends then fails a later check rather than hanging the run.
        for (int i = 0; i < 1000 && pages.getSlideEffect().isSliding(); ++i)
        {
            tick(0.02f);
            pages.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0);
        }
    }

    // The item's centre on screen.
    static KES::KS_POINTf centre(KCPagesItem* item)
    {
        KES::KS_TRANSFORM3 world;
        // Composing with the parents adds the offsets of the list and its strip, which gives a
        // point that can be clicked.
        item->getTopWidget()->getTransform()->composeWithParents(world);
        return world.getPositionXY();
    }

    int releaseAt(KCPages& pages, int x, int y, int button = 1)
    {
        release(x, y);
        return pages.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, button);
    }
};

TEST_F(PagesTest, SevenItemsMakeTwoPagesOfAGrid)
{
    KCPages pages;
    load(pages, 7);
    EXPECT_EQ(pages.getItemsPerPage(), 4);
    EXPECT_EQ(pages.getPageCount(), 2);
    // Two columns take 2 * 100 + 10 = 210 pixels, so the left edge is 512 - 105 = 407 and the
    // first centre 457; the next is 110 further. The rows take 110, from 329, with centres at 354
    // and 414. Page 1 repeats this 1024 pixels to the right.
    const KES::KS_POINTf expected[] = {{457, 354},        {567, 354},        {457, 414},       {567, 414},
                                       {457 + 1024, 354}, {567 + 1024, 354}, {457 + 1024, 414}};
    ASSERT_EQ(pages.getItems().size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(pages.getItems()[i]->getIndex(), int(i));
        EXPECT_EQ(pages.getItems()[i]->getProperty("n").getInt(), int(i));
        EXPECT_EQ(centre(pages.getItems()[i]), expected[i]) << i;
    }
}

TEST_F(PagesTest, PageCountFollowsTheCells)
{
    struct Case
    {
        // The count rounds up: five items on four cells need two pages. No items, or no columns,
        // give zero pages rather than a division by zero.
        int items;
        const char* cells;
        int pages;
    } cases[] = {{0, "", 0}, {4, "", 1},         {5, "", 2},
                 {8, "", 2}, {3, "cols='0'", 0}, {3, "cols='3' rows='1'", 1}};
    for (const Case& c : cases)
    {
        KCPages pages;
        std::string xml = listXml(c.items);
        // Replaces the whole opening tag, up to its first '>', so these lists have no attributes
        // but the ones in cells.
        if (*c.cells)
            xml = "<list " + std::string(c.cells) + ">" + xml.substr(xml.find('>') + 1);
        pages.loadFromXml(parse(xml), nullptr);
        EXPECT_EQ(pages.getPageCount(), c.pages) << c.items << " " << c.cells;
    }
}

TEST_F(PagesTest, DelegateChoosesItemsWithConsecutiveIndices)
{
    Recorder recorder;
    KCPages pages;
    pages.setDelegate(&recorder);
    pages.loadFromXml(parse("<list cols='2' rows='1'><a size='10 10'/><skip/><b size='10 10'/><skip/>"
                            "<c size='10 10'/></list>"),
                      nullptr);
    // An index moves on only when an item was made: a takes 0, the first skip is offered 1, and b
    // is offered 1 again.
    EXPECT_EQ(recorder.indices, (std::vector<int>{0, 1, 1, 2, 2}));
    ASSERT_EQ(pages.getItems().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages.getItems()[size_t(i)]->getIndex(), i);
}

TEST_F(PagesTest, ReleasesClickOnlyTheCurrentPage)
{
    Recorder recorder;
    KCPages pages;
    load(pages, 7);
    // Set after loading, so the list makes its own items and the recorder only hears clicks and
    // page changes.
    pages.setDelegate(&recorder);
    struct Case
    {
        int x, y, button;
        int result;
    } cases[] = {
        {457, 354, 1, 1},        // item 0
        {517, 379, 2, 1},        // the right button clicks too; item 1's corner is inside
        {457, 354, 4, 0},        // the middle button is ignored
        {457 + 1024, 354, 1, 0}, // item 4 lies on page 1
        {300, 100, 1, 0},        // nothing there
    };
    for (const Case& c : cases)
        EXPECT_EQ(releaseAt(pages, c.x, c.y, c.button), c.result) << c.x << "," << c.y << " b" << c.button;
    EXPECT_EQ(recorder.clicked, (std::vector<int>{0, 1}));

    ASSERT_TRUE(pages.nextPage());
    runSlides(pages);
    EXPECT_EQ(pages.getCurrentPage(), 1);
    EXPECT_EQ(recorder.pages, std::vector<int>{1});
    recorder.clicked.clear();
    // The same point that hit item 0 now hits item 4, because the strip has moved one page to the
    // left.
    EXPECT_EQ(releaseAt(pages, 457, 354), 1);
    EXPECT_EQ(recorder.clicked, std::vector<int>{4});
    // Page 1 is the last, so there is nothing to turn to.
    EXPECT_FALSE(pages.nextPage());
}

TEST_F(PagesTest, WithoutASlideRectNoDragStartsButPagesStillTurn)
{
    KCPages pages;
    load(pages, 7);
    // Swiping is switched on so that the absent slide_rect is the one thing that can keep the drag
    // from starting.
    pages.setSwipeEnabled(true);
    press(512, 384);
    pages.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
    EXPECT_FALSE(pages.getSlideEffect().isDragging());
    EXPECT_TRUE(pages.nextPage());
    runSlides(pages);
    EXPECT_EQ(pages.getCurrentPage(), 1);
    EXPECT_TRUE(pages.previousPage());
    runSlides(pages);
    EXPECT_EQ(pages.getCurrentPage(), 0);
    EXPECT_FALSE(pages.previousPage());
}

TEST_F(PagesTest, DragNeedsPagingAndSwipe)
{
    struct Case
    {
        bool paging, swipe, drags;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases)
    {
        KCPages pages;
        // The rectangle covers the press point, which leaves the two flags to decide. The first
        // two cases each switch one of them off.
        load(pages, 7, "slide_rect='0 0 1024 768'");
        pages.setPagingEnabled(c.paging);
        pages.setSwipeEnabled(c.swipe);
        press(512, 384);
        pages.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
        EXPECT_EQ(pages.getSlideEffect().isDragging(), c.drags) << c.paging << c.swipe;
    }
}

TEST_F(PagesTest, ADragEatsTheRelease)
{
    Recorder recorder;
    KCPages pages;
    load(pages, 7, "slide_rect='0 0 1024 768'");
    pages.setDelegate(&recorder);
    pages.setSwipeEnabled(true);
    // The press is on item 1, which spans 517 to 617, and the release at 450 is on item 0, which
    // spans 407 to 507. Without the drag that release would click, so an empty record shows it was
    // taken. The 150-pixel pull to the left then turns to page 1.
    press(600, 354);
    pages.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
    pointerAt(450, 354);
    pages.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
    EXPECT_EQ(releaseAt(pages, 450, 354), 0);
    EXPECT_TRUE(recorder.clicked.empty());
    EXPECT_EQ(recorder.slides, 1);
    runSlides(pages);
    EXPECT_EQ(pages.getCurrentPage(), 1);
}

TEST_F(PagesTest, CurrentPageOnlyDrawsAPartlyFilledLastPage)
{
    KCPages pages;
    load(pages, 7);
    pages.setCurrentPageOnly(true);
    // Only the current page's items hang under the root: four on page 0, and 7 - 4 = 3 on page 1.
    EXPECT_EQ(pages.getGuiRoot().getRoot()->getChildren().size(), 4u);
    ASSERT_TRUE(pages.jumpToPage(1));
    runSlides(pages);
    ASSERT_EQ(pages.getCurrentPage(), 1);
    EXPECT_EQ(pages.getGuiRoot().getRoot()->getChildren().size(), 3u);
    size_t first = 0, end = 0;
    // The range is half open, so end is one past the last item and stops at the item count, not at
    // a full page of 8.
    pages.currentPageRange(first, end);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(end, 7u);
    pages.setCurrentPageOnly(false);
    EXPECT_EQ(pages.getGuiRoot().getRoot()->getChildren().size(), 7u);
}

TEST_F(PagesTest, IndicatorIsHiddenWithOnePageAndTurnsTheStrip)
{
    KCGuiRoot root;
    loadGuiFromXml(
        &root, parse("<L><PAGE_NUMBER ID='5' FILE='dots.tga'><BUTTONS>"
                     "<B ID='1' TEXTURE='strip.tga'><TRANSFORM>100 700 0 0 0 0 0 0 0 1 1 1</TRANSFORM></B>"
                     "<B ID='2' TEXTURE='strip.tga'><TRANSFORM>900 700 0 0 0 0 0 0 0 1 1 1</TRANSFORM></B>"
                     "</BUTTONS></PAGE_NUMBER></L>"));
    auto* indicator = dynamic_cast<KCGUI_PageNumber*>(root.findById(5));
    ASSERT_NE(indicator, nullptr);
    root.loadResources();
    {
        // The block ends this list before a second one takes over the same indicator. Three items
        // fill one page, so the indicator is hidden, and the larger list has to show it again.
        KCPages small;
        load(small, 3);
        small.setPageNumberWidget(indicator);
        EXPECT_FALSE(indicator->isVisible());
    }
    KCPages pages;
    load(pages, 7);
    pages.setPageNumberWidget(indicator);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->getPageCount(), 2);
    // The indicator has no transform of its own here, so the button positions are screen
    // positions. The click goes through the root, as it would in a window.
    pointerAt(900, 700);
    leftButton(0);
    root.pointerMove();
    press(900, 700);
    root.press();
    release(900, 700);
    root.release();
    runSlides(pages);
    EXPECT_EQ(pages.getCurrentPage(), 1);
    EXPECT_EQ(indicator->getCurrentPage(), 1);

    // With paging off the dots move but the strip stays.
    pages.setPagingEnabled(false);
    pointerAt(100, 700);
    leftButton(0);
    root.pointerMove();
    press(100, 700);
    root.press();
    release(100, 700);
    root.release();
    runSlides(pages);
    // The slide effect has nothing to run, and page 1 stays although the previous button was
    // clicked.
    EXPECT_EQ(pages.getCurrentPage(), 1);
    root.clear();
}

} // namespace
