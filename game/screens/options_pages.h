#pragma once

#include "engine/gui/pages.h"

namespace KES
{
class KC_GUI_CHECKBOX5;
}

// One choice of an options list: the item's own widgets (a picture of the
// choice) and a check box over them whose id is the item's index. Every
// pass acts on the check box only; an item without one takes no part.
class gOptionsPagesItem : public KCPagesItem
{
  public:
    // "checkbox" names the box's strip; without it the item has no box.
    gOptionsPagesItem(const pugi::xml_node& element, int index);
    ~gOptionsPagesItem() override;

    int handleMessage(int message, float x, float y, float z, intptr_t data) override;
    void loadResources() override;
    void releaseResources() override;
    void draw() override;
    void update() override;
    // -109 when the box's checked state changed.
    int onRelease(int button) override;
    // -109 when the box answered.
    int onPress(int button) override;
    int onPointerMove() override;

    // The box's frame is the item's cell: messages 23 and 24 answer its size.
    KES::KC_GUI_CHECKBOX5* getCheckBox() const { return m_checkBox; }

  private:
    KES::KC_GUI_CHECKBOX5* m_checkBox = nullptr;
};

// A radio list: exactly one item's box is checked once one is chosen.
class gOptionsPages : public KCPages
{
  public:
    // What getSelectedId answers with no item selected.
    static constexpr int kNoSelection = 100500;

    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    void onItemClicked(KCPagesItem* item) override;
    // The items' own widgets, then every item's box, on every page.
    void draw() override;

    // Ids outside the items change nothing.
    void selectById(int id);
    int getSelectedId() const;
    KCPagesItem* getSelected() const { return m_selected; }

  private:
    void checkOnly(KCPagesItem* item);

    KCPagesItem* m_selected = nullptr;
};
