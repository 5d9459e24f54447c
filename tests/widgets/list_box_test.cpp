#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "engine/gui/list_box.h"
#include "engine/gui/panel.h"
#include "engine/gui/widget_xml.h"
#include "tests/widgets/text_entry_support.h"

using KES::KC_GUI_LISTBOX;

namespace
{

constexpr int kUp = 38;
constexpr int kDown = 40;

class ListBoxes : public TextEntryWorld
{
  protected:
    // A 200 x 120 panel at (300, 200): three rows of 40 pixels, the first
    // from y 140 to 180.
    std::unique_ptr<KC_GUI_LISTBOX> makeList(int rows)
    {
        auto list = std::make_unique<KC_GUI_LISTBOX>(4, "bar.tga", "rows.tga", "bar.tga", "entry.tga",
                                                     "entry.xml", 1.5f);
        list->setPosition(300, 200, 0);
        for (int i = 0; i < rows; ++i)
            list->addRow(L"row " + std::to_wstring(i));
        list->loadResources();
        EXPECT_TRUE(list->isLoaded());
        return list;
    }

    void hover(KC_GUI_LISTBOX& list, int x, int y)
    {
        pointerAt(x, y);
        list.pointerMoveTree();
    }

    // A left click at the place: the row it selects, -2 when nothing answered.
    int clickAt(KC_GUI_LISTBOX& list, int x, int y)
    {
        hover(list, x, y);
        leftButton(0);
        keyDown(1);
        KES::KS_GUI_EVENT* hit = list.onPress();
        if (!hit)
            return -2;
        EXPECT_EQ(hit->code, KES::kGuiEventPressed);
        return list.getSelected();
    }

    void releaseKey(KC_GUI_LISTBOX& list, int key)
    {
        m_input->ageKeys();
        m_input->keyUp(key);
        EXPECT_EQ(list.onRelease(), nullptr);
    }
};

} // namespace

TEST_F(ListBoxes, PointerSelectsTheRowUnderIt)
{
    auto list = makeList(5);
    EXPECT_EQ(list->getTypeId(), 14);
    EXPECT_EQ(list->getRowHeight(), 40);
    struct Case
    {
        int y;
        int row;
    };
    // Rows 3 and 4 are not drawn but the panel has no room for them either:
    // the bottom of the panel is row 2.
    for (const Case& c : {Case{145, 0}, Case{179, 0}, Case{181, 1}, Case{230, 2}, Case{259, 2}})
        EXPECT_EQ(clickAt(*list, 300, c.y), c.row) << c.y;
    EXPECT_EQ(*list->getSelectedText(), L"row 2");
    // Outside the panel nothing answers and the selection stays.
    EXPECT_EQ(clickAt(*list, 300, 270), -2);
    EXPECT_EQ(list->getSelected(), 2);

    // Fewer rows than room: a press below the last row selects the last row.
    auto two = makeList(2);
    EXPECT_EQ(clickAt(*two, 300, 250), 1);
    // An empty list selects nothing.
    auto none = makeList(0);
    EXPECT_EQ(clickAt(*none, 300, 150), -1);
    EXPECT_EQ(none->getSelectedText(), nullptr);
}

TEST_F(ListBoxes, ArrowKeysMoveTheSelectionOnReleaseWhileThePointerIsOver)
{
    auto list = makeList(3);
    hover(*list, 300, 150);
    ASSERT_TRUE(list->isActive());
    list->setSelected(0);
    struct Case
    {
        int key;
        int selected;
    };
    for (const Case& c :
         {Case{kDown, 1}, Case{kDown, 2}, Case{kDown, 2}, Case{kUp, 1}, Case{kUp, 0}, Case{kUp, 0}})
    {
        releaseKey(*list, c.key);
        EXPECT_EQ(list->getSelected(), c.selected);
    }
    // A key going down does nothing; with the pointer away nothing either.
    keyDown(kDown);
    list->onRelease();
    EXPECT_EQ(list->getSelected(), 0);
    hover(*list, 10, 10);
    releaseKey(*list, kDown);
    EXPECT_EQ(list->getSelected(), 0);
}

TEST_F(ListBoxes, RowsTextsAndLimits)
{
    auto list = makeList(0);
    list->setMaxRows(3);
    for (const wchar_t* text : {L"Anna", L"100%", L"Anna", L"Boris"})
        list->addRow(text);
    EXPECT_EQ(list->getRowCount(), 3u);
    list->selectRowByText(L"Anna");
    EXPECT_EQ(list->getSelected(), 2);
    list->selectRowByText(L"nobody");
    EXPECT_EQ(list->getSelected(), 2);
    EXPECT_EQ(list->getRowText(-1), L"");
    EXPECT_EQ(list->getRowText(3), L"");
    list->setSelected(7);
    EXPECT_EQ(list->getSelectedText(), nullptr);
    list->clear();
    EXPECT_EQ(list->getSelected(), -1);
    EXPECT_EQ(list->getRowCount(), 0u);
}

TEST_F(ListBoxes, DrawsOnlyTheVisibleRowsAndZeroCountsDoNotDivideByZero)
{
    auto list = makeList(5);
    list->setSelected(1);
    // Panel, then for rows 0..2: the selection bar under row 1 and the
    // glyphs of "row n" (the blank has a glyph too).
    EXPECT_EQ(drawnQuads([&] { list->draw(); }), 1 + 1 + 3 * 5);
    list->addRow(L"100%");
    list->setVisibleCount(0);
    EXPECT_EQ(list->getRowHeight(), 120);
    EXPECT_EQ(clickAt(*list, 300, 150), 0);
    EXPECT_EQ(drawnQuads([&] { list->draw(); }), 1);
    list->setSize(200, 120);
    EXPECT_EQ(list->getRowHeight(), 120);

    // The row background with a draw count of 0 draws every row.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<ListBox ID='4' LIST_TEXTURE='bar.tga' PANEL_TEXTURE='rows.tga' SLIDER12_TEXTURE='bar.tga' "
        "FONT='entry.xml' FONT_TEXTURE='entry.tga' ROW_TEXTURE='row.tga' DRAW_COUNT='0' MAX_ROW='4' "
        "FONT_COLOR='255 1 2 3' FONT_SELECTED_COLOR='255 4 5 6' VISIBLE_COUNT='0'>"
        "<ITEMS><I>a</I><I>b%</I><I>c</I><I>d</I><I>e</I></ITEMS></ListBox>"));
    std::unique_ptr<KES::KC_GUI_OBJECT> widget(createWidgetFromXml(document.first_child()));
    auto* loaded = dynamic_cast<KC_GUI_LISTBOX*>(widget.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFontColor().toUint32(), 0xFF010203u);
    EXPECT_EQ(loaded->getSelectedColor().toUint32(), 0xFF040506u);
    // The items come before the row limit, as the layout orders them.
    EXPECT_EQ(loaded->getRowCount(), 5u);
    EXPECT_EQ(loaded->getMaxRows(), 4u);
    EXPECT_EQ(loaded->getVisibleCount(), KC_GUI_LISTBOX::kUnlimitedDrawCount);
    loaded->loadResources();
    EXPECT_EQ(loaded->getRowHeight(), 30);
    loaded->setSelected(-1);
    // Panel, five row backgrounds and six glyphs.
    EXPECT_EQ(drawnQuads([&] { loaded->draw(); }), 1 + 5 + 6);

    // The slider texture is never drawn, yet the element needs it.
    pugi::xml_document partial;
    ASSERT_TRUE(partial.load_string("<LISTBOX ID='4' LIST_TEXTURE='bar.tga' PANEL_TEXTURE='rows.tga' "
                                    "FONT='entry.xml' FONT_TEXTURE='entry.tga'/>"));
    EXPECT_EQ(createWidgetFromXml(partial.first_child()), nullptr);
}
