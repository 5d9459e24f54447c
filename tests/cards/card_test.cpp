/*
 * Checks one card at a time on a live pairs-rule board: reading it from XML, picking its picture
 * cells, showing face or back, taking clicks, flying, shaking and resetting. Cards come from
 * makeCard and are then driven directly through their own methods, with update called by hand
 * where time has to pass, so no board frames run in between. Two things reach beyond a single
 * card: the input lock in gGameContext and the shake settings, which are set on the gcCard class.
 * A click depends on an earlier hover test, so that order matters.
 */
#include "tests/cards/board_fixture.h"

#include <cmath>

#include "game/logic/card_flight.h"

using cardtest::BoardFixture;

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// The texel window of a layer: its left and top corner.
std::pair<float, float> texelOf(KES::KC_QUAD_MESH& layer)
{
    return {layer.m_vertexStorage[0].u, layer.m_vertexStorage[0].v};
}

class CardTest : public BoardFixture
{
  protected:
    void SetUp() override { start(gcDeck::kPairsRule, false); }

    // The deck creates the card first, so it already exists there when the XML is read over it.
    // The returned pointer is not freed by the tests. A parse failure is reported but does not
    // stop the helper, which still returns the card.
    gcCard* makeCard(const std::string& xml)
    {
        gcCard* c = m_board->deck().newCard();
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        EXPECT_TRUE(c->loadFromXml(doc.document_element()));
        return c;
    }
};
} // namespace

// A value is cut into a cell of a sheet 13 columns wide and 6 rows high: the column is value % 13
// and the row is value / 13. Value 27 gives column 1 and row 2, so the corner must be at u = 1/13
// and v = 2/6.
TEST_F(CardTest, FaceLayerShowsTheValuesCellColumnByRankRowBySuit)
{
    struct Case
    {
        int value;
        int column;
        int row;
    };
    // Columns and rows are written out by hand rather than computed, so the test does not repeat
    // the formula it checks. 12 and 13 sit on both sides of a row change, and 0 and 51 are the
    // first and last face.
    const Case cases[] = {{0, 0, 0}, {12, 12, 0}, {13, 0, 1}, {51, 12, 3}, {27, 1, 2}};
    for (const Case& k : cases)
    {
        gcCard* c = makeCard("<card id='1' assignedValue='" + std::to_string(k.value) + "'/>");
        const auto [u, v] = texelOf(c->layer(gcCard::kLayerFace));
        EXPECT_FLOAT_EQ(u, float(k.column) / 13.0f) << k.value;
        EXPECT_FLOAT_EQ(v, float(k.row) / 6.0f) << k.value;
    }
}

TEST_F(CardTest, PictureLayersUseTheirSheetCells)
{
    // The index is set before the card is made because no refresh event is posted in this test.
    // Index 3 leads to back cell 55, which is 52 + 3, the first cell after the faces plus the
    // index.
    m_sheet.setBackIndex(3);
    gcCard* c = makeCard("<card id='1' assignedValue='5'/>");
    const std::pair<int, int> cells[] = {{gcCard::kLayerBase, 65},       {gcCard::kLayerBack, 55},
                                         {gcCard::kLayerTargetBack, 67}, {gcCard::kLayerTargetBase, 66},
                                         {gcCard::kLayerBonus, 71},      {gcCard::kLayerHighlight, 68}};
    // Cell numbers split the same way as face values: 55 is column 3, row 4, and 71 is column 6,
    // row 5.
    for (const auto& [layer, cell] : cells)
    {
        const auto [u, v] = texelOf(c->layer(layer));
        EXPECT_FLOAT_EQ(u, float(cell % 13) / 13.0f) << "layer " << layer;
        EXPECT_FLOAT_EQ(v, float(cell / 13) / 6.0f) << "layer " << layer;
        EXPECT_FLOAT_EQ(c->layer(layer).getWidth(), 84.0f);
        EXPECT_FLOAT_EQ(c->layer(layer).getHeight(), 116.0f);
    }
    c->makeJoker();
    EXPECT_FLOAT_EQ(texelOf(c->layer(gcCard::kLayerFace)).first, float(70 % 13) / 13.0f);
    // The joker's cell 70 is column 5, row 5. Value 5 lies in column 5 as well, so the row, 5
    // against 0, is what tells the joker from the plain face.
    EXPECT_FLOAT_EQ(texelOf(c->layer(gcCard::kLayerFace)).second, float(70 / 13) / 6.0f);
    c->clearJoker();
    EXPECT_FLOAT_EQ(texelOf(c->layer(gcCard::kLayerFace)).first, 5.0f / 13.0f);
}

TEST_F(CardTest, LevelFileCardsReadEveryAttributeAndMissingOnesAsZero)
{
    gcCard* full =
        makeCard("<card id='7' zLayer='3' x='100.5' y='-20' angle='90' assignedValue='-1' isSpecial='true'>"
                 "<under>1</under><under>2</under><over>9</over></card>");
    // This is a reference to the card's current state, which may differ from getInitialInfo, the
    // state as the level file gave it.
    const gcCardInfo& info = full->getInfo();
    EXPECT_EQ(info.id, 7);
    EXPECT_EQ(info.zLayer, 3);
    EXPECT_FLOAT_EQ(info.x, 100.5f);
    EXPECT_FLOAT_EQ(info.y, -20.0f);
    // The file gives degrees and the card keeps radians, so 90 becomes pi / 2. The same angle must
    // also reach the transform's z rotation.
    EXPECT_NEAR(info.angle, kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(full->transform().rotation.z, kPi / 2.0f, 1e-5f);
    EXPECT_TRUE(info.isSpecial);
    EXPECT_EQ(info.under, (std::vector<int>{1, 2}));
    EXPECT_EQ(info.over, (std::vector<int>{9}));
    // The XML has no open attribute: the flag follows from the over list. Card 9 lies on this one,
    // so it starts closed, while the bare card below has nothing on it and starts open.
    EXPECT_FALSE(info.open);
    // -1 keeps the dealt value.
    EXPECT_EQ(full->getInitialInfo().value, -1);
    EXPECT_GE(info.value, 0);

    gcCard* bare = makeCard("<card/>");
    EXPECT_EQ(bare->getInfo().id, 0);
    EXPECT_EQ(bare->getInfo().value, 0) << "a card without assignedValue is the fixed value 0";
    EXPECT_EQ(bare->getInitialInfo().value, 0);
    EXPECT_FALSE(bare->isSpecial());
    EXPECT_TRUE(bare->isOpen());
    // Only a card whose initial value is -1 takes values from the deal. Here the missing attribute
    // was read as 0, which counts as fixed, so 30 is ignored.
    bare->setValue(30);
    EXPECT_EQ(bare->getValue(), 0) << "a fixed value wins over the deal";

    gcCardInfo ignored;
    // An empty node is refused with false instead of being read as a card full of zeros.
    EXPECT_FALSE(gcCard::readInfo(pugi::xml_node(), ignored));
}

// Two things decide the visible side: the open flag, and whether the card is turned past a quarter
// turn about x or y. Being turned that far swaps the sides, so a closed card at 0.6 pi (108
// degrees) shows its face and an open one at 0.4 pi (72 degrees) still does too.
TEST_F(CardTest, FaceOrBackFollowsOpenAndRotation)
{
    struct Case
    {
        bool open;
        float rx;
        float ry;
        bool face;
    };
    const Case cases[] = {
        {true, 0, 0, true},           {false, 0, 0, false},         {true, 0, kPi, false},
        {false, 0, kPi, true},        {true, kPi * 0.6f, 0, false}, {true, 0, kPi * 0.4f, true},
        {false, 0, kPi * 0.6f, true},
    };
    gcCard* c = makeCard("<card id='1' assignedValue='3'/>");
    for (const Case& k : cases)
    {
        // One card serves all the cases, so the flag and both angles are written each time and
        // nothing carries over.
        c->info().open = k.open;
        c->transform().rotation.x = k.rx;
        c->transform().rotation.y = k.ry;
        EXPECT_EQ(c->isFaceShowing(), k.face) << k.open << " " << k.rx << " " << k.ry;
    }
}

TEST_F(CardTest, UncoveringTheLastCardOpensAndTurnsFaceUp)
{
    gcCard* c = makeCard("<card id='1' assignedValue='3'><over>2</over><over>3</over></card>");
    // Starts with the card turned over, to show that only the last uncovering touches the
    // rotation. Without the return to 0 an open card would still show its back.
    c->transform().rotation.y = kPi;
    c->uncoverBy(2);
    EXPECT_FALSE(c->isOpen());
    EXPECT_FLOAT_EQ(c->transform().rotation.y, kPi);
    c->uncoverBy(3);
    EXPECT_TRUE(c->isOpen());
    EXPECT_FLOAT_EQ(c->transform().rotation.y, 0.0f);
    EXPECT_TRUE(c->isFaceShowing());
    // Covering puts 3 back on the card and closes it; with the rotation at 0, closed means the
    // back is visible.
    c->coverBy(3);
    EXPECT_FALSE(c->isOpen());
    EXPECT_FALSE(c->isFaceShowing());
}

TEST_F(CardTest, ClicksNeedAHoveredRestingFace)
{
    gcCard* c = makeCard("<card id='1' x='200' y='200' assignedValue='3'/>");
    // Placing the pointer is not enough for a click. The hover test has to run first, as the
    // refused click on the next line shows.
    pointAt(c);
    EXPECT_EQ(c->click(1), 0) << "not hovered yet";
    EXPECT_EQ(c->hoverTest(), 1);
    EXPECT_EQ(c->click(3), 1) << "any button";
    EXPECT_TRUE(c->isSelected());
    EXPECT_EQ(m_board->deck().getSelected(), c);
    // The selected card takes the click and nothing changes.
    EXPECT_EQ(c->click(1), 1);
    EXPECT_TRUE(c->isSelected());

    gcCard* turning = makeCard("<card id='2' x='400' y='200' assignedValue='4'/>");
    // The card is open, but 0.6 pi is past the quarter turn, so its back is visible and hovering
    // fails, and the click with it.
    turning->transform().rotation.y = kPi * 0.6f;
    pointAt(turning);
    EXPECT_EQ(turning->hoverTest(), 0) << "back showing mid-flip";
    EXPECT_EQ(turning->click(1), 0);

    gcCard* locked = makeCard("<card id='3' x='600' y='200' assignedValue='5'/>");
    pointAt(locked);
    // The lock is a global flag, not part of the card, so it is released again once the check is
    // done.
    gGameContext::setInputLocked(true);
    EXPECT_EQ(locked->hoverTest(), 0);
    gGameContext::setInputLocked(false);
}

TEST_F(CardTest, CornerPositions)
{
    // The corners are numbered left to right, then top to bottom, and lie off the screen.
    const std::pair<int, KES::KS_POINTf> fixed[] = {
        {0, {-400, -400}}, {1, {1424, -400}}, {2, {-400, 1168}}, {3, {1424, 1168}}};
    for (const auto& [corner, point] : fixed)
        EXPECT_EQ(cornerPosition(corner), point) << corner;
    bool seen[4] = {};
    // -1 asks for a random corner, and only 0 to 2 may come up. With an even draw, 300 tries make
    // missing one of the three practically impossible.
    for (int i = 0; i < 300; ++i)
    {
        const KES::KS_POINTf p = cornerPosition(-1);
        for (const auto& [corner, point] : fixed)
            if (p == point)
                seen[corner] = true;
        EXPECT_NE(p, fixed[3].second) << "a random corner is never the bottom right";
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(CardTest, FirstLandingClearsTheInputLockWhileOthersFly)
{
    gcCard* quick = makeCard("<card id='1' assignedValue='1'/>");
    gcCard* slow = makeCard("<card id='2' assignedValue='2'/>");
    gcFlyProperty fly;
    fly.time = 0.1f;
    fly.start = quick->transform();
    fly.target = quick->transform();
    fly.target.position.x = 300;
    quick->flyTo(fly, {}, {});
    // The same record is reused, so the slow card gets its own time and start but keeps the target
    // at x = 300.
    fly.time = 1.0f;
    fly.start = slow->transform();
    slow->flyTo(fly, {}, {});
    EXPECT_TRUE(gGameContext::isInputLocked());
    EXPECT_TRUE(quick->isFlying() && slow->isFlying());
    // Twelve updates must last longer than the 0.1 second flight and shorter than the 1 second
    // one, so a change to the fixture's frame time can break this loop.
    for (int i = 0; i < 12; ++i)
    {
        quick->update();
        slow->update();
    }
    EXPECT_FALSE(quick->isFlying());
    EXPECT_TRUE(slow->isFlying());
    EXPECT_FALSE(gGameContext::isInputLocked()) << "one flag, cleared by the first landing";
    EXPECT_FLOAT_EQ(quick->transform().position.x, 300.0f);
}

TEST_F(CardTest, FlightCallbacksRunInOrderAndStopFlightsDropsThem)
{
    gcCard* c = makeCard("<card id='1' assignedValue='1'/>");
    std::vector<std::string> log;
    // The lambda captures nothing, so it can be passed as a plain function, and the log reaches it
    // through the user pointer.
    auto note = [](void* user, gcCard*) { static_cast<std::vector<std::string>*>(user)->push_back("end"); };
    gcFlyProperty fly;
    fly.time = 0.05f;
    fly.start = c->transform();
    fly.target = c->transform();
    c->flyTo(fly, {}, {note, &log});
    // A second flight given before any update does not replace the first: both end callbacks
    // arrive and the log grows to 2.
    c->flyTo(fly, {}, {note, &log});
    for (int i = 0; i < 20; ++i)
        c->update();
    EXPECT_EQ(log.size(), 2u);
    c->flyTo(fly, {}, {note, &log});
    // Stopping discards the callback along with the flight, so the log must still hold 2 entries
    // after twenty more updates.
    c->stopFlights();
    for (int i = 0; i < 20; ++i)
        c->update();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(c->queuedFlights(), 0u);
}

TEST_F(CardTest, ShakeWithoutSpeedLeavesThePositionAlone)
{
    struct Case
    {
        gcShakeSettings shake;
        bool swings;
    };
    const Case cases[] = {
        {{6.0f, 0.0f, 1.0f}, false},
        {{0.0f, 0.0f, 0.0f}, false},
        {{6.0f, 60.0f, 40.0f}, true},
    };
    for (const Case& k : cases)
    {
        gcCard* c = makeCard("<card id='1' x='100' y='50' angle='30' assignedValue='1'/>");
        // The settings belong to the class rather than to the card, so they must be in place
        // before shake is called, and they stay set for later cards.
        gcCard::setShakeSettings(k.shake);
        c->shake();
        EXPECT_EQ(c->runningShakes() > 0, k.swings) << k.shake.speed;
        for (int i = 0; i < 600; ++i)
        {
            c->update();
            // Checked after each update, because a zero setting used as a divisor would turn the
            // position into infinity or NaN.
            ASSERT_TRUE(std::isfinite(c->transform().position.x) && std::isfinite(c->transform().position.y));
        }
        // A swinging card also has to come to rest exactly where it began, within the 600 updates.
        EXPECT_NEAR(c->transform().position.x, 100.0f, 1e-3f);
        EXPECT_NEAR(c->transform().position.y, 50.0f, 1e-3f);
    }
}

TEST_F(CardTest, ResetRestoresTheLevelFileState)
{
    gcCard* c = makeCard("<card id='4' zLayer='2' assignedValue='-1'><over>5</over></card>");
    c->uncoverBy(5);
    c->setZLayer(500);
    c->makeJoker();
    c->markRemoved();
    EXPECT_TRUE(c->isRemoved());
    // Removing a card also ends its joker state, before any reset.
    EXPECT_FALSE(c->isJoker());
    // Reset copies back from the initial info, so the z layer returns from 500 to 2 and card 5
    // lies on this card again.
    c->reset();
    EXPECT_FALSE(c->isRemoved());
    EXPECT_EQ(c->getInfo().zLayer, 2);
    EXPECT_EQ(c->getInfo().over, (std::vector<int>{5}));
}

// Position and z angle come from the level file, here 45 degrees as pi / 4, while the y rotation
// is kept from the current transform, so a flip in progress is not lost.
TEST_F(CardTest, StoredTransformIsTheInitialPlace)
{
    gcCard* c = makeCard("<card id='4' x='10' y='20' angle='45' assignedValue='1'/>");
    c->transform().setPositionXY(500, 600);
    c->transform().rotation.z = 1.0f;
    c->transform().rotation.y = 0.5f;
    const KES::KS_TRANSFORM3 t = c->storedTransform();
    EXPECT_FLOAT_EQ(t.position.x, 10.0f);
    EXPECT_FLOAT_EQ(t.position.y, 20.0f);
    EXPECT_NEAR(t.rotation.z, kPi / 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(t.rotation.y, 0.5f);
}
