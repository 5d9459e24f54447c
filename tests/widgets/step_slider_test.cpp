/*
 * Checks a slider with two step buttons, a draggable thumb and a value range, laid out between two
 * end points. load() builds it from XML under m_root; moveTo(), press() and release() then act as
 * the mouse, and the tests compare the value, the part states and the world positions. Pointer
 * targets are taken from the slider's own transforms, so the tests hold few pixel positions of
 * their own. Dragging needs a moveTo() onto the thumb and a press() before the next moveTo().
 */
#include <cmath>

#include <pugixml.hpp>

#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/step_slider.h"
#include "engine/gui/widget_xml.h"
#include "tests/widgets/widget_test_support.h"

namespace
{

using KES::KC_GUI_SLIDER13;

constexpr float kPi = 3.14159265358979f;

class StepSliderTest : public WidgetWorld
{
  protected:
    // 260 / 13 gives the cell width of 20 that the tests rely on.
    void SetUp() override
    {
        WidgetWorld::SetUp();
        // Thirteen 20-pixel frames.
        writeFile("ui/slider13.tga", makeTga(260, 20, [](int x, int) { return 0xFF000000u | unsigned(x); }));
        startManager();
    }

    // ID and TEXTURE are filled in here, the rest comes from the caller. The result is nullptr
    // when the loader adds no widget, and a slider from an earlier call must not be used after
    // this one has cleared m_root.
    KC_GUI_SLIDER13* load(const std::string& attributes, const std::string& children = "")
    {
        const std::string xml = "<GUI><SLIDER13 ID=\"6\" TEXTURE=\"ui slider13.tga\" " + attributes + ">" +
                                children + "</SLIDER13></GUI>";
        EXPECT_TRUE(m_document.load_string(xml.c_str()));
        m_root.clear();
        loadGuiFromXml(&m_root, m_document.document_element());
        m_root.loadResources();
        const auto& children_ = m_root.getRoot()->getChildren();
        return children_.empty() ? nullptr : dynamic_cast<KC_GUI_SLIDER13*>(children_.front());
    }

    static KES::KS_POINTf world(const KES::KS_TRANSFORM3& t)
    {
        KES::KS_TRANSFORM3 w;
        t.composeWithParents(w);
        return KES::KS_POINTf(w.position.x, w.position.y);
    }

    // Where the thumb stands for a value of the range, found from its two
    // ends so the test does not restate the geometry.
    KES::KS_POINTf thumbAt(KC_GUI_SLIDER13* s, float min, float max, float value)
    {
        // The slider is moved to both ends to measure them and then gets its value back, so this
        // also works in the middle of a drag. The range must not be empty, as the last line
        // divides by max - min. A value of 72.5 in 0..100 lies 72.5 percent of the way from a to
        // b.
        const float keep = s->getValue();
        s->setValue(min);
        const KES::KS_POINTf a = world(s->getThumbTransform());
        s->setValue(max);
        const KES::KS_POINTf b = world(s->getThumbTransform());
        s->setValue(keep);
        return a.plus(b.minus(a).times((value - min) / (max - min)));
    }

    // Pointer positions are whole pixels, so the target is rounded and the value under it can be
    // slightly off the one asked for. The button state goes to 0 here, yet a drag begun by press()
    // goes on: the slider remembers it itself.
    void moveTo(const KES::KS_POINTf& p)
    {
        pointerAt(int(std::lround(p.x)), int(std::lround(p.y)));
        leftButton(0);
        m_root.pointerMove();
    }

    KES::KS_GUI_EVENT* press()
    {
        leftButton(1);
        KES::KS_GUI_EVENT* e = m_root.press();
        leftButton(2);
        return e;
    }

    KES::KS_GUI_EVENT* release()
    {
        leftButton(255);
        KES::KS_GUI_EVENT* e = m_root.release();
        leftButton(0);
        return e;
    }

    // The callback's user value is the slider's address as an integer, which lets the test see
    // which slider reported the change.
    static int onChanged(intptr_t slider)
    {
        ++s_changes;
        s_lastSlider = slider;
        return 1;
    }
    static inline int s_changes = 0;
    static inline intptr_t s_lastSlider = 0;

    pugi::xml_document m_document;
    KCGuiRoot m_root;
};

} // namespace

TEST_F(StepSliderTest, LoaderDefaultsRequiredKeysAndTheValueChangedScript)
{
    EXPECT_EQ(load("START=\"100 300\""), nullptr) << "no END";
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\"");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTypeId(), KES::kGuiTypeSlider13);
    EXPECT_FLOAT_EQ(s->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(s->getStep(), 5.0f);
    // Without MIN and MAX the range is 0 to 100, so 250 is clamped to 100.
    s->setValue(250.0f);
    EXPECT_FLOAT_EQ(s->getValue(), 100.0f);
    EXPECT_EQ(s->getValueChangedCallback(), nullptr);

    s = load("START=\"100 300\" END=\"500 300\"",
             "<SCRIPTS><a EVENT=\"GRAB\">x</a><b EVENT=\"VALUE_CHANGED\"></b></SCRIPTS>");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getValueChangedCallback(), nullptr) << "an empty script text still makes the callback";
    EXPECT_EQ(s->getValueChangedCallback()->getUserValue(), reinterpret_cast<intptr_t>(s));
    // The script text is empty, so the test puts its own function into the callback the loader
    // made.
    s->getValueChangedCallback()->setFunction(&StepSliderTest::onChanged);
    s_changes = 0;
    s->setValue(40.0f);
    EXPECT_EQ(s_changes, 1);
    EXPECT_EQ(s_lastSlider, reinterpret_cast<intptr_t>(s));
}

TEST_F(StepSliderTest, DraggingSnapsDownToTheStep)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\" VALUE=\"50\"");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isLoaded());
    EXPECT_FLOAT_EQ(s->getCellWidth(), 20.0f);
    moveTo(world(s->getThumbTransform()));
    EXPECT_EQ(s->getThumbState(), KES::KC_BASESLIDER::kHover);
    KES::KS_GUI_EVENT* pressed = press();
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->code, KES::kGuiEventPressed);
    EXPECT_EQ(s->getThumbState(), KES::KC_BASESLIDER::kPressed);

    // Raw values away from the snapping edges: the pointer moves in whole
    // pixels, about a third of a unit here. The last two lie just outside
    // the buttons' circles: a button's hover would end the drag.
    const struct
    {
        // Values snap down to the step of 5, not to the nearest one: 97.4 and 99.5 both give 95.
        // Outside the range they are clamped, so -2 gives 0 and 102 gives 100.
        float raw, value;
    } cases[] = {{97.4f, 95}, {99.5f, 95}, {61.0f, 60}, {4.0f, 0}, {-2.0f, 0}, {102.0f, 100}};
    for (const auto& c : cases)
    {
        moveTo(thumbAt(s, 0, 100, c.raw));
        EXPECT_FLOAT_EQ(s->getValue(), c.value) << c.raw;
    }
    EXPECT_NEAR(world(s->getThumbTransform()).x, thumbAt(s, 0, 100, 100).x, 0.01f)
        << "past the plus end the thumb stops at the end of its travel";
    // Letting go of the thumb reports a changed value, where the press reported a press.
    KES::KS_GUI_EVENT* released = release();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->code, KES::kGuiEventValueChanged);
    EXPECT_FLOAT_EQ(s->getValue(), 100.0f);
}

TEST_F(StepSliderTest, StepButtonsStayInTheRange)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\" VALUE=\"98\"");
    ASSERT_NE(s, nullptr);
    // Releasing the button makes the step: 98 + 5 is cut to the maximum of 100, and the minus
    // button then goes from there to 95.
    moveTo(world(s->getPlusTransform()));
    ASSERT_NE(press(), nullptr);
    EXPECT_EQ(s->getPlusState(), KES::KC_BASESLIDER::kPressed);
    ASSERT_NE(release(), nullptr);
    EXPECT_FLOAT_EQ(s->getValue(), 100.0f) << "not 103";
    moveTo(world(s->getMinusTransform()));
    press();
    release();
    EXPECT_FLOAT_EQ(s->getValue(), 95.0f);
}

TEST_F(StepSliderTest, LeavingWhileDraggingCommitsTheSnappedValue)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\" VALUE=\"50\"");
    ASSERT_NE(s, nullptr);
    moveTo(world(s->getThumbTransform()));
    press();
    moveTo(thumbAt(s, 0, 100, 72.5f));
    EXPECT_FLOAT_EQ(s->getValue(), 70.0f);
    // The pointer goes far below the slider with no release. Leaving ends the drag, reports the
    // changed value and puts the thumb at the place of 70, not of the raw 72.5.
    pointerAt(300, 600);
    KES::KS_GUI_EVENT* left = m_root.pointerMove();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->code, KES::kGuiEventValueChanged);
    EXPECT_EQ(s->getThumbState(), KES::KC_BASESLIDER::kHover);
    EXPECT_FLOAT_EQ(s->getValue(), 70.0f);
    EXPECT_NEAR(world(s->getThumbTransform()).x, thumbAt(s, 0, 100, 70).x, 0.01f);
}

TEST_F(StepSliderTest, TheMinimumSitsAtTheStartOfTheTravel)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\" MIN=\"10\" MAX=\"60\"");
    ASSERT_NE(s, nullptr);
    // The minimum is 10, not 0, so a thumb placed by value / max would stand off the start. It has
    // to be measured from the minimum.
    s->setValue(10.0f);
    const KES::KS_POINTf thumb = world(s->getThumbTransform());
    const KES::KS_POINTf minus = world(s->getMinusTransform());
    EXPECT_NEAR(thumb.x - minus.x, 1.5f * 20.0f, 0.01f) << "one and a half cells from the minus button";
    EXPECT_NEAR(thumb.y, minus.y, 0.01f);
}

TEST_F(StepSliderTest, PartsTurnToTheSlidersDirectionAndTheLoadKeepsItsPlace)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"300 100\"");
    ASSERT_NE(s, nullptr);
    const auto angle = [&](int part)
    {
        float a = s->getPart(part)->m_transform->rotation.z;
        // Four pi is added first because fmod keeps the sign of its argument: -45 degrees becomes
        // 675 and then 315, so equal directions compare equal.
        a = std::fmod(a + 4.0f * kPi, 2.0f * kPi);
        return a * 180.0f / kPi;
    };
    for (int part : {KC_GUI_SLIDER13::kMinus, KC_GUI_SLIDER13::kPlus, KC_GUI_SLIDER13::kThumb,
                     KC_GUI_SLIDER13::kStartCap, KC_GUI_SLIDER13::kEndCap})
        EXPECT_NEAR(angle(part), 315.0f, 0.01f) << part;
    // The slider runs up and to the right, which is 315 degrees with y pointing down. Track and
    // fill are turned 90 degrees less than the other parts, hence 225.
    EXPECT_NEAR(angle(KC_GUI_SLIDER13::kTrack), 225.0f, 0.01f);
    EXPECT_NEAR(angle(KC_GUI_SLIDER13::kFill), 225.0f, 0.01f);
    // The widget stays at the middle of its two ends after the load.
    const KES::KS_POINTf centre = world(*s->getTransform());
    EXPECT_NEAR(centre.x, 200.0f, 0.01f);
    EXPECT_NEAR(centre.y, 200.0f, 0.01f);
}

TEST_F(StepSliderTest, AStepBelowOneOrAnEmptyRangeNeverDividesByZero)
{
    KC_GUI_SLIDER13* s = load("START=\"100 300\" END=\"500 300\" STEP=\"0.25\" MIN=\"0\" MAX=\"10\"");
    ASSERT_NE(s, nullptr);
    // A step below 1 is raised to 1, so a raw 4.6 snaps to 4.
    EXPECT_FLOAT_EQ(s->getStep(), 1.0f);
    moveTo(world(s->getThumbTransform()));
    press();
    moveTo(thumbAt(s, 0, 10, 4.6f));
    EXPECT_FLOAT_EQ(s->getValue(), 4.0f);
    release();

    s = load("START=\"100 300\" END=\"500 300\" MIN=\"50\" MAX=\"50\" VALUE=\"50\"");
    ASSERT_NE(s, nullptr);
    moveTo(world(s->getThumbTransform()));
    press();
    // A fixed pixel position, because thumbAt() would divide by the empty range. The slider meets
    // the same zero width and must keep its value at 50 and its thumb at a finite place.
    moveTo(KES::KS_POINTf(420, 300));
    EXPECT_FLOAT_EQ(s->getValue(), 50.0f);
    EXPECT_TRUE(std::isfinite(world(s->getThumbTransform()).x));
    release();
}

TEST_F(StepSliderTest, DrawsNothingBeforeItsTexturesAndAllSevenPartsAfter)
{
    // Built directly, without XML or m_root, to have a slider whose textures are not loaded yet.
    KC_GUI_SLIDER13 early(1, "ui slider13.tga", KES::KS_POINTf(0, 0), KES::KS_POINTf(100, 0), 20, 1.5f, 0,
                          100, 5, 0);
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    early.draw();
    m_renderer->endFrame();
    EXPECT_TRUE(device()->draws().empty());
    early.loadResources();
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    early.draw();
    m_renderer->endFrame();
    // Vertices are summed over the draws, so the check does not depend on how the parts are
    // batched: seven quads of four give 28.
    int vertices = 0;
    for (const auto& d : device()->draws())
        vertices += d.vertexCount;
    EXPECT_EQ(vertices, 7 * 4);
}
