/*
 * Checks how a list of option boxes keeps one choice: lists are built from generated XML, sent the
 * same messages a window would send, and then asked for their selected id and checked boxes. The
 * fixture's load fills a list and has it load its resources, clickAt plays a click as move, press
 * and release, and checkedBoxes reads the state back from the items. A test loads first, because
 * the boxes are looked up through the items. Selection by click and by id are both covered, as are
 * items that have no box.
 */
#include <string>
#include <vector>

#include "engine/gui/checkbox.h"
#include "game/screens/options_pages.h"
#include "tests/screens/paged_list_support.h"

namespace
{

// Choices on one row centred on (512, 384), 10 pixels apart; each box is a
// 20 x 20 frame of the strip. "-" leaves an item without a box.
std::string choicesXml(const std::string& boxes)
{
    // One column per character and a single row, so "xxx" gives three cells side by side on one
    // page.
    std::string xml = "<list cols='" + std::to_string(boxes.size()) +
                      "' rows='1' interval_x='10' interval_y='0' turn_type='MOMENTAL' pos='512 384'>";
    for (char box : boxes)
        xml += box == '-' ? "<item size='20 20'><GUI/></item>"
                          : "<item size='20 20' checkbox='strip.tga'><GUI/></item>";
    return xml + "</list>";
}

class OptionsPagesTest : public PagedWorld
{
  protected:
    void load(gOptionsPages& pages, const std::string& boxes)
    {
        pages.loadFromXml(parse(choicesXml(boxes)), nullptr);
        pages.handleMessage(KES::MSG_LOAD_RESOURCES, 0, 0, 0, 0);
    }

    static KES::KC_GUI_CHECKBOX5* box(gOptionsPages& pages, int index)
    {
        // The cast is unchecked, so it relies on the list holding gOptionsPagesItem objects. An
        // item made from "-" gives null here, which callers must expect.
        return static_cast<gOptionsPagesItem*>(pages.getItems()[size_t(index)])->getCheckBox();
    }

    static std::vector<int> checkedBoxes(gOptionsPages& pages)
    {
        std::vector<int> out;
        for (size_t i = 0; i < pages.getItems().size(); ++i)
            if (KES::KC_GUI_CHECKBOX5* b = box(pages, int(i)))
                if (b->isChecked())
                    out.push_back(int(i));
        return out;
    }

    // A click as the window hands it on: move, press, release; the
    // release's answer.
    int clickAt(gOptionsPages& pages, int x, int y)
    {
        pointerAt(x, y);
        // The button is up during the move, so the box sees a hover before the press arrives.
        leftButton(0);
        pages.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
        press(x, y);
        pages.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, 1);
        release(x, y);
        return pages.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, 1);
    }
};

TEST_F(OptionsPagesTest, TheBoxFrameIsTheCellAndOneChoiceStaysChecked)
{
    gOptionsPages pages;
    load(pages, "xxx");
    // Adding 0 turns the constant into a temporary. EXPECT_EQ binds its arguments by reference,
    // and a static class constant used that way may need a definition of its own.
    EXPECT_EQ(pages.getSelectedId(), 0 + gOptionsPages::kNoSelection) << "nothing chosen yet";
    EXPECT_EQ(pages.getItems()[0]->handleMessage(KES::MSG_WIDTH, 0, 0, 0, 0), 20);
    EXPECT_EQ(pages.getItems()[0]->handleMessage(KES::MSG_HEIGHT, 0, 0, 0, 0), 20);
    // Three 20-pixel cells 10 apart: centres 30 pixels apart around 512.
    struct Case
    {
        int x;
        int chosen;
    } cases[] = {
        {482, 0},
        {542, 2},
        {542, 2}, // the chosen box again: unchecked for a moment, checked again
        {512, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(clickAt(pages, c.x, 384), 1) << "a click at " << c.x;
        EXPECT_EQ(pages.getSelectedId(), c.chosen) << c.x;
        EXPECT_EQ(checkedBoxes(pages), std::vector<int>{c.chosen}) << c.x;
    }
    // The boxes reach from y 374 to 394, so this point is well above them. The answer is 0 and the
    // earlier choice of box 1 stands.
    EXPECT_EQ(clickAt(pages, 512, 300), 0) << "beside every box";
    EXPECT_EQ(checkedBoxes(pages), std::vector<int>{1});
}

TEST_F(OptionsPagesTest, SelectByIdIgnoresIdsOutsideTheItems)
{
    gOptionsPages pages;
    load(pages, "xxx");
    pages.selectById(2);
    // The valid ids are 0 to 2, so 3 is the first one past the end. Starting from 2 makes a
    // refused id tell apart from a reset to the first item.
    for (int id : {-1, 3, 100500})
    {
        pages.selectById(id);
        EXPECT_EQ(pages.getSelectedId(), 2) << id;
    }
    EXPECT_EQ(checkedBoxes(pages), std::vector<int>{2});
    pages.selectById(0);
    EXPECT_EQ(checkedBoxes(pages), std::vector<int>{0});
}

TEST_F(OptionsPagesTest, AnItemWithoutABoxTakesNoPart)
{
    gOptionsPages pages;
    load(pages, "x-");
    KCPagesItem* bare = pages.getItems()[1];
    EXPECT_EQ(box(pages, 1), nullptr);
    EXPECT_EQ(bare->handleMessage(KES::MSG_WIDTH, 0, 0, 0, 0), 0);
    // Its cell is where the first item's box size puts it.
    KES::KS_TRANSFORM3 world;
    bare->getTransform().composeWithParents(world);
    // Two 20-pixel cells and a 10-pixel gap are 50 wide, from 487 to 537, which puts the second
    // centre at 487 + 30 + 10 = 527.
    EXPECT_FLOAT_EQ(world.position.x, 527.0f);
    EXPECT_EQ(clickAt(pages, 527, 384), 0);
    EXPECT_EQ(pages.getSelectedId(), 0 + gOptionsPages::kNoSelection);
    pages.selectById(1);
    EXPECT_EQ(pages.getSelectedId(), 1) << "it can still be the selected one";
    EXPECT_TRUE(checkedBoxes(pages).empty());
}

} // namespace
