/*
 * Forwards input, update and resource passes to one root widget and keeps the answer of the latest
 * event pass. Drawing does not walk the tree: it uses the depth levels that rebuildDrawLevels last
 * recorded, so a widget added afterwards is not drawn until the next rebuild. The levels hold
 * plain pointers into the tree, which is why they are dropped before widgets are deleted.
 */
#include "engine/gui/gui_root.h"

#include <utility>

#include "engine/gui/gui_object.h"

using KES::KC_GUI_OBJECT;
using KES::KS_GUI_EVENT;

KCGuiRoot::KCGuiRoot() : m_root(new KC_GUI_OBJECT(0)) {}

KCGuiRoot::~KCGuiRoot()
{
    m_drawLevels.clear();
    delete m_root;
}

void KCGuiRoot::addWidget(KC_GUI_OBJECT* widget)
{
    m_root->addChild(widget);
}

void KCGuiRoot::addWidgetKeepTransform(KC_GUI_OBJECT* widget)
{
    if (!widget)
        return;
    widget->setParent(m_root);
    widget->setOwner(m_root->getOwner());
    m_root->appendChild(widget);
}

void KCGuiRoot::clear()
{
    m_drawLevels.clear();
    // The event pointer refers to a pair inside a widget, so it must not outlive the tree.
    m_lastEvent = nullptr;
    std::vector<KC_GUI_OBJECT*> old = m_root->getChildren();
    m_root->detachChildren();
    for (KC_GUI_OBJECT* widget : old)
        delete widget;
}

KC_GUI_OBJECT* KCGuiRoot::findById(int32_t id)
{
    return m_root->findById(id);
}

KS_GUI_EVENT* KCGuiRoot::press()
{
    return m_lastEvent = m_root->pressTree();
}
KS_GUI_EVENT* KCGuiRoot::release()
{
    return m_lastEvent = m_root->releaseTree();
}
KS_GUI_EVENT* KCGuiRoot::pointerMove()
{
    return m_lastEvent = m_root->pointerMoveTree();
}
KS_GUI_EVENT* KCGuiRoot::update()
{
    return m_lastEvent = m_root->updateTree();
}

void KCGuiRoot::loadResources()
{
    m_root->loadResourcesTree();
}
void KCGuiRoot::releaseResources()
{
    m_root->releaseResourcesTree();
}
void KCGuiRoot::setAlpha(float alpha)
{
    m_root->setAlphaTree(alpha);
}
void KCGuiRoot::setEnabled(bool enabled)
{
    m_root->setEnabled(enabled);
}

void KCGuiRoot::collect(KC_GUI_OBJECT* widget, int depth)
{
    // Runs for leaves too, so the deepest recorded level is empty.
    if (static_cast<int>(m_drawLevels.size()) == depth + 1)
        m_drawLevels.emplace_back();
    for (KC_GUI_OBJECT* child : widget->getChildren())
    {
        // Indexed afresh for each child, because the recursion may grow the outer vector and move
        // its levels.
        m_drawLevels[depth + 1].push_back(child);
        collect(child, depth + 1);
    }
}

void KCGuiRoot::rebuildDrawLevels()
{
    m_drawLevels.clear();
    collect(m_root, -1);
    for (std::vector<KC_GUI_OBJECT*>& level : m_drawLevels)
    {
        // Slots before insert are already grouped. Textures A B A become A A B; swapping does not
        // keep sibling order.
        size_t insert = 0;
        for (size_t j = 0; j < level.size(); ++j)
        {
            KES::KS_TEXTURE* texture = level[j]->getTexture();
            for (size_t k = insert; k < level.size(); ++k)
            {
                if (level[k]->getTexture() == texture)
                {
                    std::swap(level[k], level[insert]);
                    ++insert;
                }
            }
        }
    }
}

void KCGuiRoot::draw()
{
    for (size_t i = 0; i < m_drawLevels.size(); ++i)
    {
        // A copy: a widget's draw may not change the level under the loop.
        const std::vector<KC_GUI_OBJECT*> level = m_drawLevels[i];
        for (KC_GUI_OBJECT* widget : level)
            widget->draw();
    }
}
