/*
 * Drives a KCGuiRoot with recording widgets and checks how press, release, pointer move and update
 * travel through the tree, and in what order widgets are drawn. A pass asks children before their
 * parent and stops at the first one that returns an event; the event's code then decides which
 * widgets stay active. Drawing through the root uses levels prepared by rebuildDrawLevels, whereas
 * drawTree walks the widgets directly. Widgets are created with new and handed to the tree, so the
 * raw pointers kept by the tests are borrowed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/input.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"

using KES::KC_GUI_OBJECT;
using KES::KS_GUI_EVENT;
using KES::KS_TEXTURE;

namespace
{

// A widget that answers each pass with a preset code (0: no answer) and
// records which of its handlers ran.
class Probe : public KC_GUI_OBJECT
{
  public:
    // The optional counter is bumped by the destructor, so the int it points to has to outlive the
    // widget.
    explicit Probe(int id, int* deletions = nullptr) : KC_GUI_OBJECT(id), m_deletions(deletions) {}
    ~Probe() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

    KS_GUI_EVENT* onPress() override { return answer(m_pressed); }
    KS_GUI_EVENT* onRelease() override { return answer(m_released); }
    KS_GUI_EVENT* onPointerMove() override { return answer(m_moved); }
    KS_GUI_EVENT* update() override { return answer(m_updated); }
    KS_TEXTURE* getTexture() override { return m_texture; }
    void draw() override
    {
        if (m_drawLog)
            m_drawLog->push_back(getId());
    }

    // Set this before a pass; the same code answers press, release, pointer move and update.
    int m_answer = 0;
    int m_pressed = 0;
    int m_released = 0;
    int m_moved = 0;
    int m_updated = 0;
    KS_TEXTURE* m_texture = nullptr;
    std::vector<int>* m_drawLog = nullptr;

  private:
    KS_GUI_EVENT* answer(int& counter)
    {
        // Counted before the answer is decided, so a counter above zero means the widget was
        // asked, even if it returned null.
        ++counter;
        setEventCode(m_answer);
        return eventIfSet();
    }
    int* m_deletions = nullptr;
};

// container -> three children, each with one grandchild; every flag active.
struct Tree
{
    Tree()
    {
        container = new Probe(100);
        for (int i = 0; i < 3; ++i)
        {
            children[i] = new Probe(10 + i);
            grandChildren[i] = new Probe(20 + i);
            children[i]->addChild(grandChildren[i]);
            container->addChild(children[i]);
        }
        root.addWidget(container);
        // Runs after the widgets are attached, because the flag is handed to those in the tree at
        // that moment.
        root.getRoot()->setActiveTree(true);
    }

    // The root owns the probes below; these pointers are valid until it is cleared or destroyed.
    KCGuiRoot root;
    Probe* container = nullptr;
    Probe* children[3] = {};
    Probe* grandChildren[3] = {};
};

} // namespace

TEST(GuiTreePass, AnswerCodeDecidesActiveFlags)
{
    struct Case
    {
        int code;
        bool activates;
    };
    // Activating codes switch the container on and the siblings' subtrees off. With code 7 from
    // child 11, the container goes from inactive to active and widgets 10, 12, 20 and 22 go
    // inactive. With code 3 the flags stay as they were.
    const Case cases[] = {{7, true},  {8, true},  {2, true},  {11, true},
                          {3, false}, {4, false}, {9, false}, {10, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Tree t;
        // Starts inactive so that an activating code makes a visible difference; the children keep
        // their active flag.
        t.container->setActive(false);
        t.children[1]->m_answer = c.code;
        KS_GUI_EVENT* hit = t.root.press();
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->id, 11);
        EXPECT_EQ(hit->code, c.code);
        EXPECT_EQ(t.root.getLastEvent(), hit);
        EXPECT_EQ(t.container->isActive(), c.activates);
        // The answering child manages its own flag.
        EXPECT_TRUE(t.children[1]->isActive());
        EXPECT_TRUE(t.grandChildren[1]->isActive());
        for (int i : {0, 2})
        {
            EXPECT_EQ(t.children[i]->isActive(), !c.activates);
            EXPECT_EQ(t.grandChildren[i]->isActive(), !c.activates);
        }
        // The first answer ends the pass: the third child is never asked.
        EXPECT_EQ(t.children[2]->m_pressed, 0);
        // A child's answer also keeps the container's own handler from running.
        EXPECT_EQ(t.container->m_pressed, 0);
    }
}

TEST(GuiTreePass, EveryPassSharesTheRules)
{
    // Pointers to members let one loop run the four passes through the same checks.
    typedef KS_GUI_EVENT* (KCGuiRoot::*Pass)();
    const Pass passes[] = {&KCGuiRoot::press, &KCGuiRoot::release, &KCGuiRoot::pointerMove,
                           &KCGuiRoot::update};
    for (Pass pass : passes)
    {
        Tree t;
        t.children[0]->m_answer = 7;
        KS_GUI_EVENT* hit = (t.root.*pass)();
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->id, 10);
        EXPECT_FALSE(t.children[1]->isActive());
        EXPECT_FALSE(t.grandChildren[2]->isActive());
    }
}

TEST(GuiTreePass, OwnHandlerRunsOnlyWhenNoChildAnswers)
{
    Tree t;
    // No child has an answer yet, so the pass asks each grandchild once and then falls back to the
    // container.
    t.container->m_answer = 8;
    KS_GUI_EVENT* hit = t.root.press();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, 100);
    EXPECT_EQ(t.container->m_pressed, 1);
    for (Probe* p : t.grandChildren)
        EXPECT_EQ(p->m_pressed, 1);

    t.grandChildren[0]->m_answer = 3;
    t.root.press();
    // Still 1 from the first press: grandchild 20 answered before the container's turn came.
    EXPECT_EQ(t.container->m_pressed, 1);
    EXPECT_EQ(t.root.getLastEvent()->id, 20);
}

TEST(GuiTreePass, DisabledContainerBlocksItsEnabledChildren)
{
    Tree t;
    t.children[1]->m_answer = 7;
    t.container->setEnabled(false);
    // Disabling the container reaches its children too, so they are switched back on here. What
    // blocks the pass is then the container's flag alone, not their own.
    for (Probe* p : t.children)
        p->setEnabled(true);
    EXPECT_EQ(t.root.press(), nullptr);
    EXPECT_EQ(t.root.getLastEvent(), nullptr);
    EXPECT_EQ(t.root.pointerMove(), nullptr);
    EXPECT_EQ(t.root.update(), nullptr);
    for (Probe* p : t.children)
    {
        EXPECT_EQ(p->m_pressed, 0);
        EXPECT_EQ(p->m_moved, 0);
        EXPECT_EQ(p->m_updated, 0);
    }
    EXPECT_TRUE(t.container->isActive());
}

TEST(GuiTreePass, HiddenWidgetStillTakesPasses)
{
    Tree t;
    t.children[0]->setVisible(false);
    // Hiding is handed down to the grandchild, but passes look at the enabled flag and not at
    // visibility.
    EXPECT_FALSE(t.grandChildren[0]->isVisible());
    t.grandChildren[0]->m_answer = 7;
    KS_GUI_EVENT* hit = t.root.press();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, 20);
}

TEST(GuiTreePass, PointerMoveCopiesThePointerIntoEnabledWidgets)
{
    KCInput input;
    // The input object is not passed to the tree; the pointer pass finds it by itself, so it has
    // to exist before the pass runs.
    input.m_pointer = KES::KS_POINT(321, 123);
    Tree t;
    t.children[2]->setEnabled(false);
    t.root.pointerMove();
    EXPECT_EQ(t.grandChildren[0]->getPointerX(), 321.0f);
    EXPECT_EQ(t.grandChildren[0]->getPointerY(), 123.0f);
    // Disabling child 12 also cut off its grandchild, which keeps its initial position of 0.
    EXPECT_EQ(t.grandChildren[2]->getPointerX(), 0.0f);
}

TEST(GuiTree, FindByIdIsDepthFirstAndSkipsTheRoot)
{
    KCGuiRoot root;
    Probe* a = new Probe(1);
    Probe* deep = new Probe(5);
    // Shares id 5 with deep but sits one level higher. A breadth-first search would return this
    // one; depth-first finishes the subtree of a first.
    Probe* b = new Probe(5);
    a->addChild(deep);
    root.addWidget(a);
    root.addWidget(b);
    EXPECT_EQ(root.findById(5), deep);
    EXPECT_EQ(root.findById(1), a);
    EXPECT_EQ(root.findById(0), nullptr);
    EXPECT_EQ(root.findById(42), nullptr);
}

TEST(GuiTree, AddChildChainsTransformOwnerAndParent)
{
    int owner = 0;
    Probe parent(1);
    parent.setOwner(&owner);
    Probe* child = new Probe(2);
    parent.addChild(child);
    EXPECT_EQ(child->getParent(), &parent);
    // The owner was set before the child was attached, and the child still reports it.
    EXPECT_EQ(child->getOwner(), &owner);
    EXPECT_EQ(child->getTransform()->parent, parent.getTransform());

    KCGuiRoot root;
    Probe* kept = new Probe(3);
    KES::KS_TRANSFORM3 outside;
    kept->getTransform()->parent = &outside;
    // Sets the parent widget like addWidget but leaves the transform chained to whatever it
    // already followed.
    root.addWidgetKeepTransform(kept);
    EXPECT_EQ(kept->getParent(), root.getRoot());
    EXPECT_EQ(kept->getTransform()->parent, &outside);
}

TEST(GuiTree, AlphaAndEnabledReachTheWholeTree)
{
    Tree t;
    // 0.25 is exact in binary, so the copies can be compared for equality.
    t.root.setAlpha(0.25f);
    t.root.setEnabled(false);
    for (Probe* p : t.grandChildren)
    {
        EXPECT_EQ(p->getAlpha(), 0.25f);
        EXPECT_FALSE(p->isEnabled());
    }
}

TEST(GuiRootDrawLevels, LevelIsGroupedByTexture)
{
    KS_TEXTURE texA;
    KS_TEXTURE texB;
    struct Item
    {
        int id;
        KS_TEXTURE* texture;
    };
    struct Case
    {
        std::vector<Item> items;
        std::vector<int> order;
    };
    // Widgets sharing a texture are drawn next to each other, and a null texture forms a group of
    // its own. Groups need not keep the order in which they were added: in the first case 4 trades
    // places with 2 to join 1, which leaves 1, 4, 3, 2 and puts the label last.
    const Case cases[] = {
        // image A, label, image B, image A' -> A, A', B, label.
        {{{1, &texA}, {2, nullptr}, {3, &texB}, {4, &texA}}, {1, 4, 3, 2}},
        {{{1, nullptr}, {2, &texA}, {3, nullptr}}, {1, 3, 2}},
        {{{1, &texB}, {2, &texB}}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        KCGuiRoot root;
        std::vector<int> drawn;
        for (const Item& item : c.items)
        {
            Probe* p = new Probe(item.id);
            p->m_texture = item.texture;
            p->m_drawLog = &drawn;
            root.addWidget(p);
        }
        root.rebuildDrawLevels();
        root.draw();
        EXPECT_EQ(drawn, c.order);
    }
}

TEST(GuiRootDrawLevels, LevelsFollowDepthAndNewWidgetsWaitForARebuild)
{
    KCGuiRoot root;
    std::vector<int> drawn;
    Probe* top = new Probe(1);
    Probe* mid = new Probe(2);
    Probe* leaf = new Probe(3);
    Probe* other = new Probe(4);
    for (Probe* p : {top, mid, leaf, other})
        p->m_drawLog = &drawn;
    // The subtree is put together before it is attached; the levels are computed later by
    // rebuildDrawLevels, from the finished tree.
    mid->addChild(leaf);
    top->addChild(mid);
    root.addWidget(top);
    root.addWidget(other);
    root.rebuildDrawLevels();
    // Levels 0, 1, 2 and the empty one the deepest leaf leaves behind.
    ASSERT_EQ(root.getDrawLevels().size(), 4u);
    EXPECT_TRUE(root.getDrawLevels()[3].empty());
    root.draw();
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 2, 3}));

    Probe* late = new Probe(9);
    late->m_drawLog = &drawn;
    root.addWidget(late);
    // The log keeps growing across draws, so it is emptied before each new comparison.
    drawn.clear();
    root.draw();
    // Widget 9 is in the tree but not yet in a level, so the root does not draw it.
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 2, 3}));
    root.rebuildDrawLevels();
    drawn.clear();
    root.draw();
    // Widget 9 joins the end of level 0, ahead of the deeper widgets 2 and 3. None of the probes
    // has a texture, so the order within a level is the order of adding.
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 9, 2, 3}));
}

TEST(GuiRootDrawLevels, InvisibleWidgetHidesItsSubtreeOnTheTreePath)
{
    std::vector<int> drawn;
    Probe top(1);
    Probe* child = new Probe(2);
    top.m_drawLog = child->m_drawLog = &drawn;
    top.addChild(child);
    top.drawTree();
    // The tree path draws a parent before its child, which puts the child on top.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    top.setVisible(false);
    drawn.clear();
    top.drawTree();
    EXPECT_TRUE(drawn.empty());
}

TEST(GuiRoot, ClearFreesTheTreeAndItsLevels)
{
    // Declared ahead of the root so that it is still alive whenever a probe's destructor counts.
    int deletions = 0;
    KCGuiRoot root;
    Probe* a = new Probe(1, &deletions);
    a->addChild(new Probe(2, &deletions));
    root.addWidget(a);
    root.addWidget(new Probe(3, &deletions));
    root.rebuildDrawLevels();
    root.clear();
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(root.getDrawLevels().empty());
    EXPECT_TRUE(root.getRoot()->getChildren().empty());
    EXPECT_EQ(root.findById(1), nullptr);
    // The levels refer to widgets that clear has deleted, so they must be emptied together with
    // the tree; drawing here would otherwise touch freed probes.
    root.draw();
}
