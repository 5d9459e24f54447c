/*
 * Base of the widget tree: it owns children, a transform and callbacks, and carries input, update,
 * drawing and settings through the tree. The input and update passes share runPass, which asks
 * children before the widget itself and stops at the first event. Drawing goes the other way,
 * parent first. Enabled, visible and alpha values are pushed down to every descendant and
 * overwrite what was set there.
 */
#include "engine/gui/gui_object.h"

#include "engine/core/callback.h"
#include "engine/gui/gui_input.h"

namespace KES
{

KC_GUI_OBJECT::KC_GUI_OBJECT(int32_t id) : m_transform(new KS_TRANSFORM3())
{
    m_event.id = id;
}

KC_GUI_OBJECT::~KC_GUI_OBJECT()
{
    // Children go before m_transform, because their own transforms point to it as parent.
    for (KC_GUI_OBJECT* child : m_children)
        delete child;
    m_children.clear();
    delete m_enterCallback;
    delete m_leaveCallback;
    delete m_pressCallback;
    delete m_clickCallback;
    delete m_transform;
}

KS_GUI_EVENT* KC_GUI_OBJECT::update()
{
    return nullptr;
}
void KC_GUI_OBJECT::draw() {}
KS_GUI_EVENT* KC_GUI_OBJECT::onRelease()
{
    return nullptr;
}
KS_GUI_EVENT* KC_GUI_OBJECT::onPress()
{
    // A null result lets the pass go on to the next widget.
    return nullptr;
}
KS_GUI_EVENT* KC_GUI_OBJECT::onPointerMove()
{
    return nullptr;
}
float KC_GUI_OBJECT::getWidth()
{
    return 0.0f;
}
float KC_GUI_OBJECT::getHeight()
{
    return 0.0f;
}
KS_TEXTURE* KC_GUI_OBJECT::getTexture()
{
    return nullptr;
}

void KC_GUI_OBJECT::setPosition(float x, float y, float z)
{
    m_transform->setPosition(x, y, z);
}

void KC_GUI_OBJECT::setSize(int32_t, int32_t) {}

void KC_GUI_OBJECT::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (KC_GUI_OBJECT* child : m_children)
        child->setEnabled(enabled);
}

void KC_GUI_OBJECT::loadResources() {}
void KC_GUI_OBJECT::releaseResources() {}
void KC_GUI_OBJECT::setAlpha(float) {}

// Takes ownership: the destructor deletes the child, so it must not sit in a second parent's list.
// Linking the transforms makes the child's position relative to this widget.
void KC_GUI_OBJECT::addChild(KC_GUI_OBJECT* child)
{
    if (!child)
        return;
    child->m_parent = this;
    child->m_transform->parent = m_transform;
    child->m_owner = m_owner;
    m_children.push_back(child);
}

// Searches depth first and does not test the widget itself. With children A, holding B with id 5,
// and C with id 5, it returns B, as A's subtree is searched before C.
KC_GUI_OBJECT* KC_GUI_OBJECT::findById(int32_t id)
{
    for (KC_GUI_OBJECT* child : m_children)
    {
        if (child->getId() == id)
            return child;
        if (KC_GUI_OBJECT* found = child->findById(id))
            return found;
    }
    return nullptr;
}

static bool isActivatingCode(int32_t code)
{
    return code == 2 || code == kGuiEventPressed || code == kGuiEventClicked || code == 11;
}

// A disabled widget shuts out its whole subtree. The first event found is handed up through every
// ancestor, and the remaining siblings and the ancestors' own handlers do not run.
KS_GUI_EVENT* KC_GUI_OBJECT::runPass(Handler handler, bool copyPointer)
{
    if (!m_enabled)
        return nullptr;
    if (copyPointer)
        guiPointerPosition(m_pointerX, m_pointerY);
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        KS_GUI_EVENT* hit = m_children[i]->runPass(handler, copyPointer);
        if (!hit)
            continue;
        if (isActivatingCode(hit->code))
        {
            // Each ancestor repeats this on the way up, so the path to the widget becomes active
            // and the branches beside it inactive. If child 1 of three answers, children 0 and 2
            // are cleared with all below them; child 1 keeps its flags.
            m_active = true;
            for (size_t k = 0; k < m_children.size(); ++k)
            {
                if (k == i)
                    continue;
                KC_GUI_OBJECT* sibling = m_children[k];
                sibling->m_active = false;
                for (KC_GUI_OBJECT* grandChild : sibling->m_children)
                    grandChild->setActiveTree(false);
            }
        }
        return hit;
    }
    // Calling through the member pointer still dispatches virtually, so the derived class's
    // override runs.
    return (this->*handler)();
}

KS_GUI_EVENT* KC_GUI_OBJECT::pressTree()
{
    return runPass(&KC_GUI_OBJECT::onPress, false);
}
KS_GUI_EVENT* KC_GUI_OBJECT::releaseTree()
{
    return runPass(&KC_GUI_OBJECT::onRelease, false);
}
KS_GUI_EVENT* KC_GUI_OBJECT::pointerMoveTree()
{
    return runPass(&KC_GUI_OBJECT::onPointerMove, true);
}
KS_GUI_EVENT* KC_GUI_OBJECT::updateTree()
{
    return runPass(&KC_GUI_OBJECT::update, false);
}

void KC_GUI_OBJECT::drawTree()
{
    // A hidden widget hides its subtree whatever the children's own flags say.
    if (!m_visible)
        return;
    draw();
    for (KC_GUI_OBJECT* child : m_children)
        child->drawTree();
}

void KC_GUI_OBJECT::loadResourcesTree()
{
    loadResources();
    for (KC_GUI_OBJECT* child : m_children)
        child->loadResourcesTree();
}

void KC_GUI_OBJECT::releaseResourcesTree()
{
    releaseResources();
    for (KC_GUI_OBJECT* child : m_children)
        child->releaseResourcesTree();
}

void KC_GUI_OBJECT::setAlphaTree(float alpha)
{
    // Stored as well as applied, so a widget that has no quad yet can use it when it loads.
    // Children receive the same value; nothing is multiplied down the tree.
    m_alpha = alpha;
    for (KC_GUI_OBJECT* child : m_children)
        child->setAlphaTree(alpha);
    setAlpha(alpha);
}

void KC_GUI_OBJECT::setVisible(bool visible)
{
    m_visible = visible;
    for (KC_GUI_OBJECT* child : m_children)
        child->setVisible(visible);
}

void KC_GUI_OBJECT::setActiveTree(bool active)
{
    m_active = active;
    for (KC_GUI_OBJECT* child : m_children)
        child->setActiveTree(active);
}

static void replaceCallback(KCCallback*& slot, KCCallback* callback)
{
    // Setting the same callback again must not delete it, since the slot goes on using it. A null
    // callback deletes the old one and leaves the slot empty.
    if (slot != callback)
        delete slot;
    slot = callback;
}

void KC_GUI_OBJECT::setEnterCallback(KCCallback* callback)
{
    replaceCallback(m_enterCallback, callback);
}
void KC_GUI_OBJECT::setLeaveCallback(KCCallback* callback)
{
    replaceCallback(m_leaveCallback, callback);
}
void KC_GUI_OBJECT::setPressCallback(KCCallback* callback)
{
    replaceCallback(m_pressCallback, callback);
}
void KC_GUI_OBJECT::setClickCallback(KCCallback* callback)
{
    replaceCallback(m_clickCallback, callback);
}

// Callbacks receive the widget; a missing callback object is simply skipped.
void KC_GUI_OBJECT::callEnter()
{
    if (m_enterCallback)
        KCCallback::call(m_enterCallback, reinterpret_cast<intptr_t>(this));
}
void KC_GUI_OBJECT::callLeave()
{
    if (m_leaveCallback)
        KCCallback::call(m_leaveCallback, reinterpret_cast<intptr_t>(this));
}
void KC_GUI_OBJECT::callPress()
{
    if (m_pressCallback)
        KCCallback::call(m_pressCallback, reinterpret_cast<intptr_t>(this));
}
void KC_GUI_OBJECT::callClick()
{
    if (m_clickCallback)
        KCCallback::call(m_clickCallback, reinterpret_cast<intptr_t>(this));
}

} // namespace KES
