/*
 * Feeds pointer and update messages to a slide effect and checks where the strip comes to rest and
 * what the delegate hears. The fixture ties one strip, a slide of three pages and a recorder
 * together. Both helpers advance time with tick before they send the update that follows it. A
 * test makes a gesture with drag, whose release may set off a slide, and then calls runSlide to
 * bring the strip to rest before it reads the final position and the arrivals.
 */
#include <cmath>
#include <vector>

#include "engine/gui/slide_effect.h"
#include "tests/screens/paged_list_support.h"

namespace
{

// Arrivals are kept as a list, not a count, so a page reported twice shows up as an extra entry.
struct Recorder : KCSlideEffectDelegate
{
    void onSlideStarted() override { ++started; }
    void onPageArrived(int page) override { arrived.push_back(page); }
    int started = 0;
    std::vector<int> arrived;
};

class SlideEffectTest : public PagedWorld
{
  protected:
    void SetUp() override
    {
        PagedWorld::SetUp();
        m_slide.setDelegate(&m_recorder);
        m_slide.setTarget(&m_strip);
        m_slide.setPageCount(3);
        m_slide.setDragArea(KES::KS_RECTf(0, 0, 1024, 768));
    }

    // Ticks until the slide bot is done; returns the seconds it took.
    float runSlide(float step = 0.01f)
    {
        float t = 0.0f;
        // The cap keeps a slide that never ends from hanging the test: 10000 ticks of 0.01 make
        // 100 seconds of frame time.
        for (int i = 0; i < 10000 && m_slide.isSliding(); ++i)
        {
            tick(step);
            m_slide.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0);
            t += step;
        }
        return t;
    }

    // A drag from (x0, y) to (x1, y) that takes `seconds` of frame time;
    // returns what the release answered.
    int drag(int x0, int x1, int y, float seconds)
    {
        pointerAt(x0, y);
        m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
        // All the time passes before the pointer moves, so the length of the drag in seconds is
        // set apart from its distance.
        tick(seconds);
        m_slide.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0);
        pointerAt(x1, y);
        m_slide.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
        return m_slide.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, 1);
    }

    KES::KS_TRANSFORM3 m_strip;
    KCSlideEffect m_slide;
    Recorder m_recorder;
};

TEST_F(SlideEffectTest, PagePositionsStepLeftFromTheHome)
{
    m_strip.setPosition(200, 50, 0);
    // Set again after the move, so the pages are laid out from (200, 50): x is 200, -824 and
    // -1848.
    m_slide.setTarget(&m_strip);
    const auto& pages = m_slide.getPagePositions();
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        EXPECT_FLOAT_EQ(pages[i].position.x, 200.0f - 1024.0f * float(i));
        EXPECT_FLOAT_EQ(pages[i].position.y, 50.0f);
        EXPECT_EQ(pages[i].parent, nullptr);
    }
    m_slide.setPageCount(-4);
    EXPECT_EQ(m_slide.getPageCount(), 0);
    EXPECT_TRUE(m_slide.getPagePositions().empty());
}

TEST_F(SlideEffectTest, DragsDecideTheNextPage)
{
    // The quick drags of 150 pixels turn or try to, 90 pixels is too short and 3 pixels counts as
    // a click, which answers 0. The slow ones go by where they end: 200 lies left of the margin at
    // 256, 480 lies between 256 and 768.
    struct Case
    {
        const char* what;
        int x0, x1;
        float seconds;
        int page;
        int answer;
    } cases[] = {
        {"quick left drag turns forward", 600, 450, 0.1f, 1, KES::RESULT_HANDLED},
        {"quick right drag from page 0 slides back", 450, 600, 0.1f, 0, KES::RESULT_HANDLED},
        {"short drag is a click", 500, 497, 0.1f, 0, 0},
        {"drag under the turn distance stays", 500, 410, 0.1f, 0, KES::RESULT_HANDLED},
        {"slow drag ending left of the margin turns", 600, 200, 1.0f, 1, KES::RESULT_HANDLED},
        {"slow drag ending inside the margins stays", 600, 480, 1.0f, 0, KES::RESULT_HANDLED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a strip at rest on page 0. The recorder is emptied only after
        // runSlide, because the jump reports its own arrival.
        m_strip.setPosition(0, 0, 0);
        m_slide.setTarget(&m_strip);
        m_slide.jumpToPage(0);
        runSlide();
        m_recorder.arrived.clear();
        m_recorder.started = 0;
        EXPECT_EQ(drag(c.x0, c.x1, 300, c.seconds), c.answer);
        EXPECT_EQ(m_recorder.started, 1);
        EXPECT_EQ(m_slide.getTargetPage(), c.page);
        runSlide();
        EXPECT_EQ(m_recorder.arrived, std::vector<int>{c.page});
        EXPECT_FLOAT_EQ(m_strip.position.x, -1024.0f * float(c.page));
    }
}

TEST_F(SlideEffectTest, SlideTimeFollowsTheRemainingDistance)
{
    drag(600, 450, 300, 0.1f);
    const float seconds = runSlide(0.001f);
    // The drag has already carried the strip 150 of the 1024 pixels, so 874 remain, and at 1500 a
    // second they take about 0.583 seconds. The fine step of 0.001 keeps the rounding to whole
    // ticks within the tolerance.
    EXPECT_NEAR(seconds, (1024.0f - 150.0f) / 1500.0f, 0.002f);
    EXPECT_EQ(m_slide.getArrivedPage(), 1);
}

TEST_F(SlideEffectTest, PressesOutsideOrOnTheEdgeStartNoDrag)
{
    m_slide.setDragArea(KES::KS_RECTf(100, 100, 300, 300));
    // The first four lie exactly on one edge each; the area counts only points strictly inside, so
    // (101, 299) below is a hit.
    const KES::KS_POINT misses[] = {{100, 200}, {300, 200}, {200, 100}, {200, 300}, {50, 50}};
    for (const KES::KS_POINT& p : misses)
    {
        pointerAt(p.x, p.y);
        m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
        EXPECT_FALSE(m_slide.isDragging()) << p.x << "," << p.y;
    }
    pointerAt(101, 299);
    m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
    EXPECT_TRUE(m_slide.isDragging());
    m_slide.setEnabled(false);
    m_slide.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, 1);
    // This point is well inside the area, so only the disabled state can refuse the press.
    pointerAt(200, 200);
    m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
    EXPECT_FALSE(m_slide.isDragging());
}

TEST_F(SlideEffectTest, JumpsAndRangeChecks)
{
    EXPECT_FALSE(m_slide.jumpToPage(3));
    EXPECT_FALSE(m_slide.goToPage(-1));
    EXPECT_FALSE(m_slide.isSliding());
    EXPECT_FLOAT_EQ(m_strip.position.x, 0.0f);
    EXPECT_TRUE(m_slide.jumpToPage(2));
    // One frame is enough for a jump, where a slide over 2048 pixels would need many.
    tick(0.016f);
    m_slide.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(m_strip.position.x, -2048.0f);
    EXPECT_EQ(m_recorder.arrived, std::vector<int>{2});
}

TEST_F(SlideEffectTest, ASlideOfNoDistanceStaysFinite)
{
    // Already on page 0, and a speed of 0: both would divide by zero.
    for (float speed : {1500.0f, 0.0f})
    {
        m_slide.setTurnSpeed(speed);
        EXPECT_TRUE(m_slide.goToPage(0));
        runSlide();
        EXPECT_TRUE(std::isfinite(m_strip.position.x));
        EXPECT_FLOAT_EQ(m_strip.position.x, 0.0f);
    }
    // With a real distance to cover, a speed of 0 must still bring the strip to its page.
    m_slide.setTurnSpeed(0.0f);
    EXPECT_TRUE(m_slide.goToPage(1));
    runSlide();
    EXPECT_FLOAT_EQ(m_strip.position.x, -1024.0f);
}

TEST_F(SlideEffectTest, MomentalTurnsNeverDrag)
{
    m_slide.setTurnType(KCSlideEffect::kMomental);
    pointerAt(500, 300);
    m_slide.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
    EXPECT_FALSE(m_slide.isDragging());
    EXPECT_FLOAT_EQ(m_slide.getLeftMargin().x, 0.0f);
    m_slide.setTurnType(KCSlideEffect::kHorizontal);
    // The margins stand at a quarter and three quarters of the 1024 pixel page.
    EXPECT_FLOAT_EQ(m_slide.getLeftMargin().x, 256.0f);
    EXPECT_FLOAT_EQ(m_slide.getRightMargin().x, 768.0f);
}

} // namespace
