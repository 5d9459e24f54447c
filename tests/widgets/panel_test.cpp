/*
 * Drives a single-quad panel and a panel made of nine quads through simulated pointer and button
 * input, and checks their sizes, positions, hit area and texture references. Most tests add a
 * widget to m_root, load its resources and then call move(), press() and release(), which turn the
 * returned event into its code, or -1 when there is none. Hover and drag state lives in the
 * widgets between these calls, so their order matters: a drag needs a move() onto the panel and a
 * press() first. The codes seen here are 3 on entering, 4 on leaving, 7 for a press, 8 for a
 * release and 9 for a drag step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/panel.h"
#include "tests/widgets/widget_test_support.h"

using KES::KC_GUI_PANEL;
using KES::KC_GUI_PANEL9;

namespace
{

class Panels : public WidgetWorld
{
  protected:
    // Both textures are written before startManager(), so they are in place when the manager
    // starts. The sizes feed the expectations below: 40 x 20 for the plain panel, 16 x 16 for a
    // piece.
    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("ui/panel.tga", makeTga(40, 20, [](int, int) { return 0xFF336699u; }));
        writeFile("ui/piece.tga", makeTga(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
        startManager();
    }

    int move(int x, int y)
    {
        pointerAt(x, y);
        KES::KS_GUI_EVENT* hit = m_root.pointerMove();
        return hit ? hit->code : -1;
    }
    // The button state is 1 while the press is handled and stays at 2 afterwards, so a following
    // move() runs with the button held. release() does the same with 255 and then 0.
    int press()
    {
        leftButton(1);
        KES::KS_GUI_EVENT* hit = m_root.press();
        leftButton(2);
        return hit ? hit->code : -1;
    }
    int release()
    {
        leftButton(255);
        KES::KS_GUI_EVENT* hit = m_root.release();
        leftButton(0);
        return hit ? hit->code : -1;
    }

    // The same 16 x 16 texture serves as all nine pieces, so two corners side by side take 32
    // pixels. The flag picks whether setSize() comes before or after the load; both orders must
    // give the same layout.
    KC_GUI_PANEL9* nineSlice(int width, int height, bool sizeBeforeLoad)
    {
        const std::string names[9] = {"piece.tga", "piece.tga", "piece.tga", "piece.tga", "piece.tga",
                                      "piece.tga", "piece.tga", "piece.tga", "piece.tga"};
        auto* panel = new KC_GUI_PANEL9(3, names);
        panel->setPosition(200, 100, 0);
        m_root.addWidget(panel);
        if (sizeBeforeLoad)
            panel->setSize(width, height);
        m_root.loadResources();
        if (!sizeBeforeLoad)
            panel->setSize(width, height);
        return panel;
    }

    KCGuiRoot m_root;
};

int g_drags = 0;
// A plain function with a global counter, because the callback is created from a function pointer.
// The test resets the counter before use.
int countDrag(intptr_t)
{
    ++g_drags;
    return 1;
}

} // namespace

TEST_F(Panels, PanelDragFollowsThePointer)
{
    auto* panel = new KC_GUI_PANEL(2, "panel.tga");
    panel->setPosition(100, 100, 0);
    m_root.addWidget(panel);
    m_root.loadResources();
    EXPECT_FLOAT_EQ(panel->getWidth(), 40.0f);
    g_drags = 0;
    panel->setDragCallback(KCCallback::create(&countDrag, "grab", 0));

    EXPECT_EQ(move(105, 102), 3);
    EXPECT_EQ(press(), 7);
    // The grip is at (5, 2) from the panel's position, so moving the pointer to (115, 106) puts
    // the panel at (110, 104).
    EXPECT_TRUE(panel->isDragging());
    // The grip point stays under the pointer.
    EXPECT_EQ(move(115, 106), 9);
    EXPECT_FLOAT_EQ(panel->getTransform()->position.x, 110.0f);
    EXPECT_FLOAT_EQ(panel->getTransform()->position.y, 104.0f);
    EXPECT_EQ(g_drags, 1);
    EXPECT_EQ(release(), 8);
    EXPECT_FALSE(panel->isDragging());
    EXPECT_EQ(move(300, 300), 4);
}

TEST_F(Panels, FixedPanelKeepsDraggingUntilReleasedOverIt)
{
    auto* panel = new KC_GUI_PANEL(2, "panel.tga");
    panel->setMovable(false);
    panel->setPosition(100, 100, 0);
    m_root.addWidget(panel);
    m_root.loadResources();

    EXPECT_EQ(move(100, 100), 3);
    EXPECT_EQ(press(), 7);
    // A fixed panel reports the pointer leaving (4) instead of a drag step. The release outside it
    // then finds no taker and the dragging flag survives until a release over the panel.
    EXPECT_EQ(move(300, 300), 4);
    EXPECT_FLOAT_EQ(panel->getTransform()->position.x, 100.0f);
    EXPECT_EQ(release(), -1);
    EXPECT_TRUE(panel->isDragging());
    EXPECT_EQ(move(100, 100), 3);
    EXPECT_EQ(release(), 8);
    EXPECT_FALSE(panel->isDragging());
}

// Loading sets the size from the texture, so the earlier 10 x 10 is lost; a size set after the
// load stays and reaches the quad.
TEST_F(Panels, PanelSizeBeforeLoadGivesWayToTheTexture)
{
    KC_GUI_PANEL panel(2, "panel.tga");
    panel.setSize(10, 10);
    panel.loadResources();
    EXPECT_FLOAT_EQ(panel.getWidth(), 40.0f);
    panel.setSize(80, 30);
    EXPECT_FLOAT_EQ(panel.getQuad()->getWidth(), 80.0f);
}

TEST_F(Panels, NineSliceLayout)
{
    struct Case
    {
        int width, height;
        bool sizeBeforeLoad;
        float expectWidth, expectHeight;
    };
    // Width and height are raised to 32 separately, the room two 16-pixel corners need: 50 x 20
    // becomes 50 x 32, and 0 x 0 becomes 32 x 32.
    const Case cases[] = {
        {100, 60, false, 100, 60}, {100, 60, true, 100, 60}, {10, 10, false, 32, 32},
        {10, 10, true, 32, 32},    {0, 0, true, 32, 32},     {50, 20, false, 50, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.sizeBeforeLoad ? " before" : " after"));
        m_root.clear();
        KC_GUI_PANEL9* panel = nineSlice(c.width, c.height, c.sizeBeforeLoad);
        ASSERT_TRUE(panel->isLoaded());
        EXPECT_FLOAT_EQ(panel->getWidth(), c.expectWidth);
        EXPECT_FLOAT_EQ(panel->getHeight(), c.expectHeight);
        // The centre gets what the corners leave: 68 x 28 for a 100 x 60 panel, and 0 x 0 at the
        // minimum size.
        const float cw = c.expectWidth - 32;
        const float ch = c.expectHeight - 32;
        KES::KC_QUAD_MESH* centre = panel->getPiece(KC_GUI_PANEL9::k22);
        EXPECT_FLOAT_EQ(centre->getWidth(), cw);
        EXPECT_FLOAT_EQ(centre->getHeight(), ch);
        // The pieces cover the size around the position: the top-left corner
        // starts at -size/2, the bottom-right one ends at +size/2.
        auto topLeftOf = [](KES::KC_QUAD_MESH* quad, float& x, float& y)
        {
            KES::KS_TRANSFORM3 world;
            quad->m_transform->composeWithParents(world);
            // The pivot is the offset from a quad's top-left corner to its position, so it is
            // subtracted. For 100 x 60 the first corner starts at (150, 70) and the last one ends
            // at (250, 130).
            x = world.position.x - world.pivot.x;
            y = world.position.y - world.pivot.y;
        };
        float x = 0, y = 0;
        topLeftOf(panel->getPiece(KC_GUI_PANEL9::k11), x, y);
        EXPECT_FLOAT_EQ(x, 200 - c.expectWidth / 2);
        EXPECT_FLOAT_EQ(y, 100 - c.expectHeight / 2);
        topLeftOf(panel->getPiece(KC_GUI_PANEL9::k33), x, y);
        EXPECT_FLOAT_EQ(x + 16, 200 + c.expectWidth / 2);
        EXPECT_FLOAT_EQ(y + 16, 100 + c.expectHeight / 2);
        topLeftOf(centre, x, y);
        EXPECT_FLOAT_EQ(x, 200 - cw / 2);
        // The repeating pieces show their texture at 1:1.
        EXPECT_FLOAT_EQ(centre->m_vertices[2].u, cw / 16);
    }
}

TEST_F(Panels, NineSliceAddressingAndHitArea)
{
    KC_GUI_PANEL9* panel = nineSlice(100, 60, false);
    // Corners hold 0, the centre 3, and opposite edges share a value.
    const int expected[9] = {0, 1, 0, 2, 3, 2, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((panel->getPiece(i)->m_stateWord >> 15) & 3u, unsigned(expected[i])) << "piece " << i;

    // Every quarter of the panel answers, not only the upper left one.
    struct Point
    {
        int x, y;
        bool inside;
    };
    // The panel covers x 150 to 250 and y 70 to 130; the two outside points miss it by 5 pixels.
    const Point points[] = {{170, 90, true}, {240, 120, true},  {160, 120, true},
                            {240, 80, true}, {255, 100, false}, {200, 135, false}};
    for (const Point& p : points)
    {
        // A fresh panel for each point, because code 3 is reported on entering and a panel already
        // hovered would not report it again.
        m_root.clear();
        panel = nineSlice(100, 60, false);
        EXPECT_EQ(move(p.x, p.y), p.inside ? 3 : -1) << p.x << "," << p.y;
    }
}

TEST_F(Panels, NineSliceDragsOnlyWhenMovable)
{
    for (bool movable : {false, true})
    {
        m_root.clear();
        KC_GUI_PANEL9* panel = nineSlice(100, 60, false);
        panel->setMovable(movable);
        move(200, 100);
        EXPECT_EQ(press(), 7);
        // The pointer stays inside the 100-pixel width, so a fixed panel has neither a drag step
        // nor a leave to report.
        EXPECT_EQ(move(210, 100), movable ? 9 : -1);
        EXPECT_FLOAT_EQ(panel->getTransform()->position.x, movable ? 210.0f : 200.0f);
    }
}

TEST_F(Panels, NineSliceReleaseShowsTheDefaultTexture)
{
    KC_GUI_PANEL9* panel = nineSlice(100, 60, false);
    // Nine pieces share one entry and hold one reference apiece. Releasing brings the count to 0
    // yet the entry can still be found, and loading again takes the nine back.
    EXPECT_EQ(m_manager->findEntry("piece.tga")->m_referenceCount, 9);
    m_root.releaseResources();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(panel->getPiece(i)->getTexture(), defaultTexture());
    EXPECT_EQ(m_manager->findEntry("piece.tga")->m_referenceCount, 0);
    m_root.loadResources();
    EXPECT_EQ(m_manager->findEntry("piece.tga")->m_referenceCount, 9);
}
