/*
 * Exercises the page indicator: its XML form, the states of its two turn buttons, the pages it
 * accepts, its click callback and the quads it draws. The fixture builds one indicator per test,
 * puts it in a GUI root and then calls the widget's pointer methods directly. Clicks are counted
 * through a callback, and drawing is checked by reading vertices back from the recording device.
 * Tests set the page count before the current page, since a page outside the count is refused.
 */
#include <cstring>
#include <vector>

#include "engine/graphics/mesh.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/page_number.h"
#include "engine/gui/widget_xml.h"
#include "tests/screens/paged_list_support.h"

namespace
{

// A page number at (512, 700) with its buttons 100 pixels to either side.
const char* kIndicator = "<PAGE_NUMBER ID='9' FILE='dots.tga' %s><BUTTONS>"
                         "<B ID='1' TEXTURE='strip.tga'><TRANSFORM>-100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></B>"
                         "<B ID='2' TEXTURE='strip.tga'><TRANSFORM>100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></B>"
                         "</BUTTONS><TRANSFORM>512 700 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PAGE_NUMBER>";

// The callback is a plain function pointer, so the count lives outside the fixture. make sets it
// back to zero, which keeps one test's turns out of the next.
int g_turns = 0;
void countTurn(void*)
{
    ++g_turns;
}

class PageNumberTest : public PagedWorld
{
  protected:
    KCGUI_PageNumber* make(const char* extra = "")
    {
        char text[1024];
        // snprintf cuts what does not fit, so the extra attributes must stay short enough for the
        // XML to remain whole.
        std::snprintf(text, sizeof(text), kIndicator, extra);
        KES::KC_GUI_OBJECT* widget = createWidgetFromXml(parse(text));
        auto* indicator = dynamic_cast<KCGUI_PageNumber*>(widget);
        // An ASSERT macro returns without a value, so it cannot stand in a function that returns a
        // pointer. A failed cast is reported here but does not stop the helper.
        EXPECT_NE(indicator, nullptr);
        m_root.addWidgetKeepTransform(indicator);
        indicator->loadResources();
        indicator->setCallback(nullptr, &countTurn);
        g_turns = 0;
        return indicator;
    }

    // A full click: move over the point, press, release. A move that makes
    // the previous button report leaving ends that pass, so the pointer
    // moves twice as a real one would.
    void click(KCGUI_PageNumber* indicator, int x, int y)
    {
        pointerAt(x, y);
        leftButton(0);
        indicator->onPointerMove();
        indicator->onPointerMove();
        press(x, y);
        indicator->onPress();
        release(x, y);
        indicator->onRelease();
        // Takes the release edge away again, so the next step does not start with it still set.
        leftButton(0);
    }

    // The left x and frame of every quad drawn.
    std::vector<std::pair<float, int>> drawnQuads(KCGUI_PageNumber* indicator)
    {
        // Drops what earlier draws recorded, so the result holds the quads of this call alone.
        device()->clearRecords();
        EXPECT_EQ(m_renderer->beginFrame(), 1);
        indicator->draw();
        m_renderer->endFrame();
        std::vector<std::pair<float, int>> quads;
        for (const auto& d : device()->draws())
            for (size_t v = 0; v + 4 * sizeof(KES::KS_VERTEX) <= d.vertices.size();
                 v += 4 * sizeof(KES::KS_VERTEX))
            {
                KES::KS_VERTEX first;
                std::memcpy(&first, d.vertices.data() + v, sizeof(first));
                // A dot picture has two frames, so u is 0 or 0.5 at a frame's left edge: 0.5 * 2 +
                // 0.5 = 1.5 is cut to frame 1. For the five-frame button strip this number is not
                // a real frame, and the tests only count those quads.
                quads.emplace_back(first.x, int(first.u * 2.0f + 0.5f));
            }
        return quads;
    }

    void TearDown() override
    {
        // The widgets go first, while the world that the base class tears down still exists.
        m_root.clear();
        PagedWorld::TearDown();
    }

    KCGuiRoot m_root;
};

TEST_F(PageNumberTest, XmlBuildsDotsAndTwoButtons)
{
    KCGUI_PageNumber* indicator = make();
    EXPECT_EQ(indicator->getId(), 9);
    EXPECT_TRUE(indicator->drawsPagination());
    ASSERT_NE(indicator->getPreviousButton(), nullptr);
    ASSERT_NE(indicator->getNextButton(), nullptr);
    EXPECT_EQ(indicator->getPreviousButton()->getId(), 1);
    EXPECT_EQ(indicator->getNextButton()->getId(), 2);
    // The dots picture is 20 pixels wide and holds two frames, so one dot is 10.
    EXPECT_FLOAT_EQ(indicator->getDots().getDotWidth(), 10.0f);
    // Not children: the widget hands the passes on itself.
    EXPECT_TRUE(indicator->getChildren().empty());
    // Without a BUTTONS element no widget is made at all.
    EXPECT_EQ(createWidgetFromXml(parse("<PAGE_NUMBER FILE='dots.tga'/>")), nullptr);
}

TEST_F(PageNumberTest, ButtonsFollowThePage)
{
    KCGUI_PageNumber* indicator = make();
    struct Case
    {
        int pages, page;
        int previousState, nextState;
    } cases[] = {
        {1, 0, KES::KC_GUI_BUTTON5::kDisabled, KES::KC_GUI_BUTTON5::kDisabled},
        {3, 0, KES::KC_GUI_BUTTON5::kDisabled, KES::KC_GUI_BUTTON5::kNormal},
        {3, 1, KES::KC_GUI_BUTTON5::kNormal, KES::KC_GUI_BUTTON5::kNormal},
        {3, 2, KES::KC_GUI_BUTTON5::kNormal, KES::KC_GUI_BUTTON5::kDisabled},
    };
    // Parks the pointer away from both buttons, so that a hover cannot replace the normal state
    // expected below.
    pointerAt(0, 0);
    for (const Case& c : cases)
    {
        // The count comes first: page 2 would be refused while the count is still 1.
        indicator->setPageCount(c.pages);
        indicator->setCurrentPage(c.page);
        EXPECT_EQ(indicator->getCurrentPage(), c.page);
        EXPECT_EQ(indicator->getPreviousButton()->getState(), c.previousState) << c.pages << "/" << c.page;
        EXPECT_EQ(indicator->getNextButton()->getState(), c.nextState) << c.pages << "/" << c.page;
    }
}

TEST_F(PageNumberTest, OutOfRangePagesAreRefused)
{
    KCGUI_PageNumber* indicator = make();
    indicator->setPageCount(3);
    indicator->setCurrentPage(1);
    // With three pages the valid ones are 0 to 2, so 3 tests the bound itself. A refused page
    // leaves the current one at 1 instead of moving it to the nearest end.
    for (int bad : {5, 3, -1})
    {
        indicator->setCurrentPage(bad);
        EXPECT_EQ(indicator->getCurrentPage(), 1) << bad;
    }
}

TEST_F(PageNumberTest, ClicksTurnTheDotsThenCallBack)
{
    KCGUI_PageNumber* indicator = make();
    indicator->setPageCount(3);
    indicator->setCurrentPage(2);
    // The disabled next button ignores the pointer.
    click(indicator, 612, 700);
    EXPECT_EQ(indicator->getCurrentPage(), 2);
    EXPECT_EQ(g_turns, 0);
    EXPECT_EQ(indicator->getNextButton()->getState(), KES::KC_GUI_BUTTON5::kDisabled);

    // The previous button lies at 512 - 100 = 412. Turning back from page 2 to 1 also wakes the
    // next button, which the click after this one depends on.
    click(indicator, 412, 700);
    EXPECT_EQ(indicator->getCurrentPage(), 1);
    EXPECT_EQ(g_turns, 1);
    EXPECT_EQ(indicator->getNextButton()->getState(), KES::KC_GUI_BUTTON5::kNormal);

    click(indicator, 612, 700);
    EXPECT_EQ(indicator->getCurrentPage(), 2);
    EXPECT_EQ(g_turns, 2);
}

TEST_F(PageNumberTest, TurnAnswersWithoutAClickCode)
{
    KCGUI_PageNumber* indicator = make();
    indicator->setPageCount(2);
    pointerAt(612, 700);
    indicator->onPointerMove();
    press(612, 700);
    EXPECT_NE(indicator->onPress(), nullptr);
    release(612, 700);
    KES::KS_GUI_EVENT* hit = indicator->onRelease();
    ASSERT_NE(hit, nullptr);
    // The event carries the indicator's own id, not the id 2 of the button that was hit, and its
    // code is 0. A caller learns of the turn from the callback instead.
    EXPECT_EQ(hit->id, 9);
    EXPECT_EQ(hit->code, 0);
    release(300, 300);
    EXPECT_EQ(indicator->onRelease(), nullptr);
}

TEST_F(PageNumberTest, DotsAreCentredOnTheWidget)
{
    struct Case
    {
        int pages, current;
        // Pairs of left edge and frame; frame 0 marks the current page. The edges fit 512 - (pages
        // / 2) * 10 in whole numbers: four pages start at 492 and three at 502. A single page has
        // no dots.
        std::vector<std::pair<float, int>> dots;
    } cases[] = {
        {4, 1, {{492, 1}, {502, 0}, {512, 1}, {522, 1}}},
        {3, 2, {{502, 1}, {512, 1}, {522, 0}}},
        {1, 0, {}},
    };
    KCGUI_PageNumber* indicator = make();
    for (const Case& c : cases)
    {
        indicator->setPageCount(c.pages);
        indicator->setCurrentPage(c.current);
        std::vector<std::pair<float, int>> drawn = drawnQuads(indicator);
        // The two buttons come last.
        ASSERT_EQ(drawn.size(), c.dots.size() + 2) << c.pages;
        // Cuts the two button quads off the end. The size check above must pass first, or resize
        // could add empty entries instead.
        drawn.resize(c.dots.size());
        EXPECT_EQ(drawn, c.dots) << c.pages;
    }
}

TEST_F(PageNumberTest, WithoutPaginationOnlyTheButtonsDraw)
{
    KCGUI_PageNumber* indicator = make("DRAW_PAGINATION='false'");
    EXPECT_FALSE(indicator->drawsPagination());
    indicator->setPageCount(4);
    // Four pages would add four dots; the two quads left are the buttons, which hiding the widget
    // removes as well.
    EXPECT_EQ(drawnQuads(indicator).size(), 2u);
    indicator->setVisible(false);
    EXPECT_TRUE(drawnQuads(indicator).empty());
}

} // namespace
