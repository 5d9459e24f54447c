/*
 * Runs buttons, checkboxes and the sliding switch through real input passes of a GUI root and
 * checks the answer code, the widget's state and the frame shown. The fixture writes small
 * textures, place puts a widget at (200, 100) and loads it, and run turns one action into pointer
 * and button input plus the matching root pass. State sequences are tables of steps, each
 * depending on the state the one before it left. Click callbacks report through two globals, which
 * the button table resets for each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/button.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/gui_root.h"
#include "tests/widgets/widget_test_support.h"

using KES::KC_GUI_BUTTON5;
using KES::KC_GUI_CHECKBOX5;
using KES::KC_GUI_CHECKBOX_IOS;
using KES::KS_GUI_EVENT;

namespace
{

// Widget callbacks receive the widget.
int g_clicks = 0;
// Compared with the button under test by address only, so it is kept untyped.
const void* g_clickedWidget = nullptr;
int countCall(intptr_t widget)
{
    ++g_clicks;
    g_clickedWidget = reinterpret_cast<const void*>(widget);
    return 1;
}

// The frame a strip quad shows, from its first texture coordinate.
int shownFrame(const KES::KC_QUAD_MESH* quad)
{
    // Five frames share the strip, so frame 3 starts at u = 0.6 and 0.6 * 5 + 0.5 = 3.5 truncates
    // to 3. The added half keeps a product slightly under 3 from dropping to frame 2.
    return int(quad->m_vertices[0].u * 5.0f + 0.5f);
}

enum Action
{
    kMoveIn,
    kMoveOut,
    kPress,
    kRelease,
    kKeyPress
};

// One action with the state and the answer code expected after it.
struct Step
{
    Action action;
    int state;
    int code; // -1: the pass answers nothing
};

class StripWidgets : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        // Five 20 x 20 frames, each its own grey.
        writeFile("ui/strip.tga",
                  makeTga(100, 20, [](int x, int) { return 0xFF000000u | (x / 20) * 0x101010u; }));
        writeFile("ui/track.tga", makeTga(60, 20, [](int, int) { return 0xFF00FF00u; }));
        writeFile("ui/thumb.tga", makeTga(20, 20, [](int, int) { return 0xFFFF0000u; }));
        startManager();
    }

    // One step of input through the root; returns the pass's answer code.
    int run(Action action)
    {
        KS_GUI_EVENT* hit = nullptr;
        switch (action)
        {
        case kMoveIn:
            // One unit off the widget's position, which is inside its 20 x 20 frame; (300, 300)
            // below is outside.
            pointerAt(201, 101);
            hit = m_root.pointerMove();
            break;
        case kMoveOut:
            pointerAt(300, 300);
            hit = m_root.pointerMove();
            break;
        case kPress:
            // The root's press pass runs with the button at 1 and leaves it at 2 afterwards. A key
            // press uses the same pass with the button at 0, and that value is how a widget can
            // tell the two apart.
            leftButton(1);
            hit = m_root.press();
            leftButton(2);
            break;
        case kKeyPress:
            leftButton(0);
            hit = m_root.press();
            break;
        case kRelease:
            leftButton(255);
            hit = m_root.release();
            leftButton(0);
            break;
        }
        return hit ? hit->code : -1;
    }

    // Adding comes before loading, so that the root's load includes the new widget. The concrete
    // type is returned to spare the tests a cast.
    template <class Widget> Widget* place(Widget* widget)
    {
        widget->setPosition(200, 100, 0);
        m_root.addWidget(widget);
        m_root.loadResources();
        return widget;
    }

    KCGuiRoot m_root;
};

} // namespace

TEST_F(StripWidgets, ButtonStateSequences)
{
    struct Case
    {
        const char* name;
        bool disabledState;
        std::vector<Step> steps;
        int clicks;
    };
    // In the click row the button goes from hover 1 to pressed 2 and back to hover on release,
    // where the click is reported. Leaving while pressed drops it to 0, so the later release finds
    // nothing to click.
    const Case cases[] = {
        {"click", false, {{kMoveIn, 1, 3}, {kPress, 2, 7}, {kRelease, 1, 8}}, 1},
        {"leave while pressed",
         false,
         {{kMoveIn, 1, 3}, {kPress, 2, 7}, {kMoveOut, 0, 4}, {kRelease, 0, -1}},
         0},
        {"press without hover", false, {{kPress, 0, -1}, {kRelease, 0, -1}}, 0},
        {"key press is not the left button",
         false,
         {{kMoveIn, 1, 3}, {kKeyPress, 1, -1}, {kRelease, 1, -1}},
         0},
        {"hover twice reports once",
         false,
         {{kMoveIn, 1, 3}, {kMoveIn, 1, -1}, {kMoveOut, 0, 4}, {kMoveOut, 0, -1}},
         0},
        {"disabled state ignores the pointer",
         true,
         {{kMoveIn, 4, -1}, {kPress, 4, -1}, {kRelease, 4, -1}, {kMoveOut, 4, -1}},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case's widget sits at the same place and would take the input, so the root
        // is emptied first.
        m_root.clear();
        g_clicks = 0;
        g_clickedWidget = nullptr;
        auto* button = place(new KC_GUI_BUTTON5(5, "strip.tga"));
        // The 0 given here is not what countCall receives: the check below expects the button's
        // own address.
        button->setClickCallback(KCCallback::create(&countCall, "click", 0));
        ASSERT_NE(button->getQuad(), nullptr);
        EXPECT_FLOAT_EQ(button->getQuad()->getWidth(), 20.0f);
        if (c.disabledState)
            button->setDisabledState();
        for (const Step& s : c.steps)
        {
            // Evaluating run performs the action, so it has to come before the two state checks.
            // For a button the state number is also the frame number.
            EXPECT_EQ(run(s.action), s.code) << "action " << s.action;
            EXPECT_EQ(button->getState(), s.state) << "action " << s.action;
            EXPECT_EQ(shownFrame(button->getQuad()), s.state) << "action " << s.action;
        }
        EXPECT_EQ(g_clicks, c.clicks);
        if (c.clicks)
        {
            EXPECT_EQ(g_clickedWidget, button);
        }
    }
}

TEST_F(StripWidgets, ButtonEnableAndDisableShowTheirFrames)
{
    auto* button = place(new KC_GUI_BUTTON5(5, "strip.tga"));
    run(kMoveIn);
    button->setEnabled(false);
    EXPECT_EQ(shownFrame(button->getQuad()), 4);
    EXPECT_EQ(run(kMoveOut), -1);
    // Enabling returns to frame 0 and not to the hover frame that was showing before the button
    // was disabled.
    button->setEnabled(true);
    EXPECT_EQ(shownFrame(button->getQuad()), 0);
}

TEST_F(StripWidgets, ButtonWithoutResourcesAnswersNothing)
{
    // Never loaded and not in a root, so the handlers are called directly; draw only has to
    // return.
    KC_GUI_BUTTON5 button(5, "strip.tga");
    pointerAt(0, 0);
    EXPECT_EQ(button.onPointerMove(), nullptr);
    leftButton(1);
    EXPECT_EQ(button.onPress(), nullptr);
    EXPECT_EQ(button.onRelease(), nullptr);
    button.draw();
}

TEST_F(StripWidgets, ButtonPeriodicHoverTestCatchesAMovedButton)
{
    auto* button = place(new KC_GUI_BUTTON5(5, "strip.tga"));
    pointerAt(400, 100);
    m_root.pointerMove();
    // The button moves under a resting pointer with no further pointer pass, so only update can
    // notice the hover. One update of 0.05 is too short for the test to come round; the second,
    // 0.1 in all, brings it.
    button->setPosition(400, 100, 0);
    gFrameTime = 0.05f;
    m_root.update();
    EXPECT_EQ(button->getState(), 0);
    m_root.update();
    EXPECT_EQ(button->getState(), 1);
}

TEST_F(StripWidgets, ButtonTextureComesBackAfterARelease)
{
    auto* button = place(new KC_GUI_BUTTON5(5, "strip.tga"));
    KES::KS_TEXTURE* strip = button->getQuad()->getTexture();
    EXPECT_NE(strip, defaultTexture());
    m_root.releaseResources();
    EXPECT_EQ(button->getQuad()->getTexture(), defaultTexture());
    m_root.loadResources();
    EXPECT_NE(button->getQuad()->getTexture(), defaultTexture());
    // One reference after a release and a reload shows that the release gave back the first one;
    // otherwise the count would be 2.
    EXPECT_EQ(m_manager->findEntry("strip.tga")->m_referenceCount, 1);
}

TEST_F(StripWidgets, CheckboxStateSequences)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool checked;
    };
    // Unlike the button, a pressed box ignores the pointer leaving and still toggles on release,
    // and a key press works on it. A checked box keeps state 3 through hover and press, and
    // unchecking ends in hover state 1.
    const Case cases[] = {
        {"check", {{kMoveIn, 1, 3}, {kPress, 2, 7}, {kRelease, 3, 8}}, true},
        {"check and uncheck",
         {{kMoveIn, 1, 3},
          {kPress, 2, 7},
          {kRelease, 3, 8},
          {kMoveIn, 3, 3},
          {kPress, 3, 7},
          {kRelease, 1, 8}},
         false},
        {"dragged out still checks",
         {{kMoveIn, 1, 3}, {kPress, 2, 7}, {kMoveOut, 2, -1}, {kRelease, 3, 8}},
         true},
        {"a key press presses a hovered box", {{kMoveIn, 1, 3}, {kKeyPress, 2, 7}, {kRelease, 3, 8}}, true},
        {"leaving resets", {{kMoveIn, 1, 3}, {kMoveOut, 0, 4}, {kPress, 0, -1}, {kRelease, 0, -1}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_root.clear();
        auto* box = place(new KC_GUI_CHECKBOX5(6, "strip.tga"));
        ASSERT_TRUE(box->isLoaded());
        for (const Step& s : c.steps)
        {
            EXPECT_EQ(run(s.action), s.code) << "action " << s.action;
            EXPECT_EQ(box->getState(), s.state) << "action " << s.action;
        }
        EXPECT_EQ(box->isChecked(), c.checked);
    }
}

TEST_F(StripWidgets, CheckedBoxDrawsTheMarkOverTheFrameBeneath)
{
    auto* box = place(new KC_GUI_CHECKBOX5(6, "strip.tga"));
    run(kMoveIn);
    run(kPress);
    run(kRelease);
    // The box is checked but not yet hovered again; this second move gives it the hover frame 1 to
    // draw beneath the mark, frame 3.
    run(kMoveIn);
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    box->draw();
    m_renderer->endFrame();
    std::vector<int> frames;
    for (const auto& d : device()->draws())
    {
        // A draw may hold several quads. With 36 bytes to a vertex and four vertices to a quad,
        // the loop visits each quad's first corner, whose u names the frame as in shownFrame. The
        // bytes are copied out because the buffer promises no alignment for a vertex.
        for (size_t v = 0; v + 36 <= d.vertices.size(); v += 4 * 36)
        {
            KES::KS_VERTEX vertex;
            std::memcpy(&vertex, d.vertices.data() + v, sizeof(vertex));
            frames.push_back(int(vertex.u * 5.0f + 0.5f));
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 3}));
    box->setChecked(false, true);
    EXPECT_EQ(box->getState(), 0);
    EXPECT_EQ(shownFrame(box->getQuad()), 0);
}

TEST_F(StripWidgets, CheckboxSizeAppliesOnlyOnceLoaded)
{
    KC_GUI_CHECKBOX5 early(6, "strip.tga");
    // Set before loading, this size is lost and the quad takes the frame's width of 20. After
    // loading, a new size reaches both the quad and the hit zone.
    early.setSize(50, 50);
    early.loadResources();
    EXPECT_FLOAT_EQ(early.getQuad()->getWidth(), 20.0f);
    early.setSize(50, 40);
    EXPECT_FLOAT_EQ(early.getQuad()->getWidth(), 50.0f);
    EXPECT_FLOAT_EQ(early.getHitZone().height, 40.0f);
}

TEST_F(StripWidgets, SwitchSlidesAndIgnoresPressesMidSlide)
{
    auto* toggle = place(new KC_GUI_CHECKBOX_IOS(7, "track.tga", "thumb.tga"));
    ASSERT_TRUE(toggle->isLoaded());
    EXPECT_TRUE(toggle->isChecked());
    // The thumb's travel comes from the texture widths: (60 - 20) / 2 = 20 to either side of the
    // centre, checked on the left.
    EXPECT_FLOAT_EQ(toggle->getCheckedPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(toggle->getUncheckedPosition().x, 20.0f);

    pointerAt(201, 101);
    // The switch flips and reports its click on the press itself, without waiting for a release.
    EXPECT_EQ(run(kPress), 8);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->isIdle());
    // A second press within the slide still reports a click but changes nothing.
    EXPECT_EQ(run(kPress), 8);
    EXPECT_FALSE(toggle->isChecked());

    gFrameTime = 0.05f;
    // The limit of 20 updates, 1.0 of frame time in all, keeps a slide that never ends from
    // hanging the test.
    for (int i = 0; i < 20 && !toggle->isIdle(); ++i)
        m_root.update();
    EXPECT_TRUE(toggle->isIdle());
    KES::KS_TRANSFORM3 world;
    toggle->getThumb()->m_transform->composeWithParents(world);
    // The widget's 200 plus the unchecked offset of 20. Setting it checked below puts the thumb at
    // 200 - 20 = 180 with no update in between.
    EXPECT_FLOAT_EQ(world.position.x, 220.0f);

    toggle->setChecked(true, true);
    EXPECT_TRUE(toggle->isChecked());
    toggle->getThumb()->m_transform->composeWithParents(world);
    EXPECT_FLOAT_EQ(world.position.x, 180.0f);

    pointerAt(300, 300);
    EXPECT_EQ(run(kPress), -1);
}

TEST_F(StripWidgets, SwitchIgnoresSetCheckedBeforeLoading)
{
    KC_GUI_CHECKBOX_IOS toggle(7, "track.tga", "thumb.tga");
    // Before loading the call has no effect, so the switch keeps its initial checked state.
    toggle.setChecked(false, true);
    EXPECT_TRUE(toggle.isChecked());
}
