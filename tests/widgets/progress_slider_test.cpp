/*
 * Checks a progress bar and a simple slider that are mostly built from XML, from the attributes
 * the loader needs to the pixels where fill and thumb end up. load() replaces the content of
 * m_root, loads the textures and returns the first widget, which the tests then set by value or
 * drag with the pointer. The numbers follow from the textures written in SetUp(): bar and track
 * are half as wide as their 200-pixel images, and a 20-pixel thumb leaves 80 pixels of travel.
 */
#include <cmath>

#include <pugixml.hpp>

#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/progress_bar.h"
#include "engine/gui/simple_slider.h"
#include "engine/gui/widget_xml.h"
#include "tests/widgets/widget_test_support.h"

namespace
{

using KES::KC_GUI_PROGRESS_BAR;
using KES::KC_GUI_SIMPLE_SLIDER;

class ProgressSliderTest : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        // A 200 x 20 bar of two halves, a 200 x 16 track of two halves
        // (the track 100 px wide), a 20 x 20 thumb and one as wide as the
        // track.
        writeFile("ui/bar.tga",
                  makeTga(200, 20, [](int x, int) { return x < 100 ? 0xFF000000u : 0xFFFFFFFFu; }));
        writeFile("ui/track.tga", makeTga(200, 16, [](int, int) { return 0xFF808080u; }));
        writeFile("ui/thumb.tga", makeTga(20, 20, [](int, int) { return 0xFFFFFFFFu; }));
        writeFile("ui/wide_thumb.tga", makeTga(100, 20, [](int, int) { return 0xFFFFFFFFu; }));
        startManager();
    }

    // Returns nullptr when the loader adds no widget, which is how the tests see a rejected
    // element. The previous widgets go with m_root.clear(), so pointers from an earlier call must
    // not be used again.
    KES::KC_GUI_OBJECT* load(const char* xml)
    {
        EXPECT_TRUE(m_document.load_string(xml));
        m_root.clear();
        loadGuiFromXml(&m_root, m_document.document_element());
        m_root.loadResources();
        return m_root.getRoot()->getChildren().empty() ? nullptr : m_root.getRoot()->getChildren().front();
    }

    // The texture name is a folder and a file separated by a blank: "ui thumb.tga" is the file
    // ui/thumb.tga. The track is centred on (300, 200) and covers x 250 to 350.
    KC_GUI_SIMPLE_SLIDER* slider(const char* thumb = "ui thumb.tga")
    {
        const std::string xml =
            std::string("<GUI><SIMPLESLIDER ID=\"4\" PROGRESS=\"ui track.tga\" RUNNER=\"") + thumb +
            "\"><POSITION>300 200</POSITION></SIMPLESLIDER></GUI>";
        return dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(load(xml.c_str()));
    }

    // The thumb's own transform is relative to its parents, so it is composed with them to compare
    // against pointer coordinates.
    float thumbWorldX(KC_GUI_SIMPLE_SLIDER* s)
    {
        KES::KS_TRANSFORM3 world;
        s->getThumbTransform().composeWithParents(world);
        return world.position.x;
    }

    // Static so that it can be passed as a plain function pointer. The counter is therefore shared
    // by all fixtures of this class and has to be reset before counting.
    static int onFull(intptr_t)
    {
        ++s_fullCalls;
        return 1;
    }
    static inline int s_fullCalls = 0;

    pugi::xml_document m_document;
    KCGuiRoot m_root;
};

} // namespace

TEST_F(ProgressSliderTest, LoadersNeedTheirKeys)
{
    // One required attribute is left out at a time; the loader then adds nothing and load()
    // returns nullptr.
    EXPECT_EQ(load("<GUI><PROGRESS_BAR TEXTURE=\"ui bar.tga\"/></GUI>"), nullptr) << "no ID";
    EXPECT_EQ(load("<GUI><SIMPLESLIDER ID=\"1\" PROGRESS=\"ui track.tga\"/></GUI>"), nullptr) << "no RUNNER";
    EXPECT_EQ(load("<GUI><SIMPLESLIDER ID=\"1\" RUNNER=\"ui thumb.tga\"/></GUI>"), nullptr) << "no PROGRESS";
    KES::KC_GUI_OBJECT* bar = load("<GUI><PROGRESS_BAR ID=\"7\" TEXTURE=\"ui bar.tga\"/></GUI>");
    ASSERT_NE(dynamic_cast<KC_GUI_PROGRESS_BAR*>(bar), nullptr);
    EXPECT_EQ(bar->getId(), 7);
    EXPECT_EQ(bar->getTypeId(), KES::kGuiTypeProgressBar);
}

TEST_F(ProgressSliderTest, ProgressFractionValueAndFill)
{
    auto* bar = dynamic_cast<KC_GUI_PROGRESS_BAR*>(
        load("<GUI><PROGRESS_BAR ID=\"7\" TEXTURE=\"ui bar.tga\"><POSITION>500 "
             "300</POSITION></PROGRESS_BAR></GUI>"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getBarSize().x, 100.0f) << "half the texture's width";
    EXPECT_FLOAT_EQ(bar->getBarSize().y, 20.0f);
    bar->setRange(10.0f, 30.0f);
    // The percentage is clamped to 0..100 before it is mapped to the range 10..30: 25 gives 10 +
    // 0.25 * 20 = 15, while 150 gives 30 and -20 gives 10.
    const struct
    {
        float percent, fraction, value;
        bool full;
    } cases[] = {{0, 0, 10, false},  {25, 0.25f, 15, false}, {100, 1, 30, true},
                 {150, 1, 30, true}, {-20, 0, 10, false},    {50, 0.5f, 20, false}};
    for (const auto& c : cases)
    {
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getFraction(), c.fraction) << c.percent;
        EXPECT_FLOAT_EQ(bar->getPercent(), c.fraction * 100.0f) << c.percent;
        EXPECT_FLOAT_EQ(bar->getValue(), c.value) << c.percent;
        EXPECT_EQ(bar->isFull(), c.full) << c.percent;
        EXPECT_FLOAT_EQ(bar->getFill().getWidth(), 100.0f * c.fraction) << c.percent;
        // The fill takes its picture from the right half of the texture and grows from its left
        // edge: at 25 percent the right texel edge is 0.5 + 0.25 * 0.5 = 0.625. Width and texel
        // shrink together, so the picture is cut and not squeezed.
        const KES::KS_RECTf texel = bar->getFill().getTexel();
        EXPECT_FLOAT_EQ(texel.p0.x, 0.5f) << c.percent;
        EXPECT_FLOAT_EQ(texel.p1.x, 0.5f + c.fraction * 0.5f) << c.percent;
    }

    // Both sprites hang on the widget's transform, pinned half a bar to the
    // right of their left edges: the fill starts where the bar starts.
    bar->setPercent(40.0f);
    ASSERT_EQ(bar->getFill().getTransform(), bar->getBar().getTransform());
    EXPECT_FLOAT_EQ(bar->getFill().getTransform()->pivot.x, 50.0f);
    EXPECT_FLOAT_EQ(bar->getFill().getWidth(), 40.0f);
    EXPECT_FLOAT_EQ(bar->getBar().getWidth(), 100.0f);
    // Earlier records are dropped so that the counts below belong to this one draw. Two quads of
    // four vertices make the 8.
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    bar->draw();
    m_renderer->endFrame();
    ASSERT_EQ(device()->draws().size(), 1u) << "bar and fill in one batch";
    EXPECT_EQ(device()->draws().front().vertexCount, 8);
}

TEST_F(ProgressSliderTest, BecomingFullCallsBackOncePerFilling)
{
    auto* bar = dynamic_cast<KC_GUI_PROGRESS_BAR*>(
        load("<GUI><PROGRESS_BAR ID=\"7\" TEXTURE=\"ui bar.tga\"/></GUI>"));
    ASSERT_NE(bar, nullptr);
    s_fullCalls = 0;
    int& calls = s_fullCalls;
    KCCallback* callback = KCCallback::create(&ProgressSliderTest::onFull, "full", 0);
    bar->setFullCallback(callback);
    // The callback fires on the step from not full to full. A second 150 leaves the bar full and
    // is silent; falling to 50 arms it again, so the next 100 counts as the second call.
    bar->setPercent(150.0f);
    EXPECT_EQ(calls, 1);
    bar->setPercent(150.0f);
    EXPECT_EQ(calls, 1);
    bar->setPercent(50.0f);
    bar->setPercent(100.0f);
    EXPECT_EQ(calls, 2);
    // The test made the callback and deletes it itself, after the last setPercent() that could
    // call it.
    delete callback;
}

TEST_F(ProgressSliderTest, SliderValueSnapsToWholePixels)
{
    KC_GUI_SIMPLE_SLIDER* s = slider();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTrack(), nullptr);
    EXPECT_FLOAT_EQ(s->getTrack()->getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(s->getTravel(), 80.0f);
    // The thumb's centre runs from 260 to 340, half a thumb inside the track's ends, so x = 260 +
    // value * 80: 0.3 gives 284. These values fall on whole pixels, so the stored value equals the
    // one set, apart from the clamping to 0..1.
    const struct
    {
        float set, stored, thumbX;
    } cases[] = {
        {0.5f, 0.5f, 300}, {0.3f, 0.3f, 284}, {2.0f, 1.0f, 340}, {-1.0f, 0.0f, 260}, {0.0f, 0.0f, 260}};
    for (const auto& c : cases)
    {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->getValue(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(thumbWorldX(s), c.thumbX) << c.set;
    }
}

TEST_F(ProgressSliderTest, SliderValueBeforeLoadIsPlacedByTheLoad)
{
    KC_GUI_SIMPLE_SLIDER early(1, "ui track.tga", "ui thumb.tga");
    early.setPosition(300.0f, 200.0f, 0.0f);
    // The travel depends on the loaded textures, so the value has to be kept until the load can
    // place the thumb: 260 + 0.75 * 80 = 320.
    early.setValue(0.75f);
    EXPECT_FLOAT_EQ(early.getValue(), 0.75f);
    early.loadResources();
    EXPECT_FLOAT_EQ(early.getValue(), 0.75f);
    KES::KS_TRANSFORM3 world;
    early.getThumbTransform().composeWithParents(world);
    EXPECT_FLOAT_EQ(world.position.x, 320.0f);
}

TEST_F(ProgressSliderTest, DraggingTheThumbClampsToTheTrackAndReleaseAnywhereClicks)
{
    KC_GUI_SIMPLE_SLIDER* s = slider();
    ASSERT_NE(s, nullptr);
    s->setValue(0.5f);
    // At 0.5 the thumb covers x 290 to 310. A press at 250 hits the track alone, which gives no
    // event and starts no drag.
    pointerAt(250, 200); // on the track, off the thumb
    EXPECT_EQ(m_root.press(), nullptr);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(m_root.pointerMove(), nullptr);

    pointerAt(302, 203);
    KES::KS_GUI_EVENT* pressed = m_root.press();
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->code, KES::kGuiEventPressed);
    // A running drag follows the pointer wherever it goes: y is ignored and x is clamped to the
    // travel, so 900 gives 1 and 0 gives 0.
    pointerAt(900, 500);
    KES::KS_GUI_EVENT* dragged = m_root.pointerMove();
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->code, KES::kGuiEventDragged);
    EXPECT_FLOAT_EQ(s->getValue(), 1.0f);
    pointerAt(0, 0);
    m_root.pointerMove();
    EXPECT_FLOAT_EQ(s->getValue(), 0.0f);
    pointerAt(290, 0);
    m_root.pointerMove();
    // The thumb's centre goes to the pointer, without the 2-pixel offset of the grip: (290 - 260)
    // / 80 = 0.375.
    EXPECT_FLOAT_EQ(s->getValue(), 0.375f);
    // The pointer is far above the track here, yet the release still counts as a click because the
    // drag is on. The second release finds no drag and returns nothing.
    KES::KS_GUI_EVENT* released = m_root.release();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->code, KES::kGuiEventClicked);
    EXPECT_EQ(s->getId(), released->id);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(m_root.release(), nullptr);
}

TEST_F(ProgressSliderTest, AThumbAsWideAsTheTrackHasNoTravel)
{
    KC_GUI_SIMPLE_SLIDER* s = slider("ui wide_thumb.tga");
    ASSERT_NE(s, nullptr);
    // Track and thumb are both 100 pixels wide, so the travel is 0. Turning a pointer position
    // into a value must not divide by it: the value stays at 0 and the thumb at the centre.
    EXPECT_FLOAT_EQ(s->getTravel(), 0.0f);
    s->setValue(0.7f);
    EXPECT_FLOAT_EQ(s->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(thumbWorldX(s), 300.0f);
    pointerAt(300, 200);
    ASSERT_NE(m_root.press(), nullptr);
    pointerAt(400, 200);
    m_root.pointerMove();
    EXPECT_TRUE(std::isfinite(s->getValue()));
    EXPECT_FLOAT_EQ(s->getValue(), 0.0f);
    s->draw();
}
