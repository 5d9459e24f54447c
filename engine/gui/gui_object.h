#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"

class KCCallback;

namespace KES
{

struct KS_TEXTURE;

// What a widget pass answers: the answering widget's identity and the code of
// the event it reported. Passes hand out a pointer to the widget's own pair.
struct KS_GUI_EVENT
{
    int32_t id = 0;
    int32_t code = 0;
};

// Event codes reported by widgets.
enum : int32_t
{
    kGuiEventNone = 0,
    kGuiEventEntered = 3,
    kGuiEventLeft = 4,
    kGuiEventPressed = 7,
    kGuiEventClicked = 8,
    kGuiEventDragged = 9,
    kGuiEventValueChanged = 10,
};

// Widget type ids.
enum : int32_t
{
    kGuiTypeObject = 0,
    kGuiTypeButton5 = 1,
    kGuiTypeCheckbox5 = 2,
    kGuiTypeLinebox = 4,
    kGuiTypeProgressBar = 5,
    kGuiTypePanel = 7,
    kGuiTypeImage = 9,
    kGuiTypeSlider13 = 11,
    kGuiTypeLabel = 13,
    kGuiTypeListbox = 14,
    kGuiTypePanel9 = 15,
    kGuiTypeCheckboxIos = 16,
};

// Base of every widget: a node of a tree with an id, a transform chained to
// its parent's, flags, owned children and four optional callbacks. The
// recursive passes carry pointer input, updates, resources, alpha and
// visibility down the tree; the first widget that answers a pass ends it.
class KC_GUI_OBJECT
{
  public:
    explicit KC_GUI_OBJECT(int32_t id);
    virtual ~KC_GUI_OBJECT();

    KC_GUI_OBJECT(const KC_GUI_OBJECT&) = delete;
    KC_GUI_OBJECT& operator=(const KC_GUI_OBJECT&) = delete;

    virtual KS_GUI_EVENT* update();
    virtual void draw();
    virtual KS_GUI_EVENT* onRelease();
    virtual KS_GUI_EVENT* onPress();
    virtual KS_GUI_EVENT* onPointerMove();
    virtual float getWidth();
    virtual float getHeight();
    // The texture the GUI root groups draws by; null for most kinds.
    virtual KS_TEXTURE* getTexture();
    virtual void setPosition(float x, float y, float z);
    virtual void setSize(int32_t width, int32_t height);
    // Sets the flag and recurses into the children.
    virtual void setEnabled(bool enabled);
    virtual void loadResources();
    virtual void releaseResources();
    virtual void setAlpha(float alpha);

    void addChild(KC_GUI_OBJECT* child);
    // Depth first, each child before its subtree; never this widget itself.
    KC_GUI_OBJECT* findById(int32_t id);

    KS_GUI_EVENT* pressTree();
    KS_GUI_EVENT* releaseTree();
    KS_GUI_EVENT* pointerMoveTree();
    KS_GUI_EVENT* updateTree();
    void drawTree();
    void loadResourcesTree();
    void releaseResourcesTree();
    void setAlphaTree(float alpha);
    void setVisible(bool visible);
    void setActiveTree(bool active);

    int32_t getId() const { return m_event.id; }
    int32_t getEventCode() const { return m_event.code; }
    void setEventCode(int32_t code) { m_event.code = code; }
    KS_GUI_EVENT* getEvent() { return &m_event; }
    int32_t getTypeId() const { return m_typeId; }
    bool isVisible() const { return m_visible; }
    bool isEnabled() const { return m_enabled; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    float getAlpha() const { return m_alpha; }
    float getPointerX() const { return m_pointerX; }
    float getPointerY() const { return m_pointerY; }
    void* getOwner() const { return m_owner; }
    void setOwner(void* owner) { m_owner = owner; }
    KC_GUI_OBJECT* getParent() const { return m_parent; }
    void setParent(KC_GUI_OBJECT* parent) { m_parent = parent; }
    const std::vector<KC_GUI_OBJECT*>& getChildren() const { return m_children; }
    // Appends without touching the child's parent, owner or transform.
    void appendChild(KC_GUI_OBJECT* child) { m_children.push_back(child); }
    // Forgets the children without deleting them.
    void detachChildren() { m_children.clear(); }
    KS_TRANSFORM3* getTransform() { return m_transform; }

    // The widget owns its callbacks: setting one deletes the one it replaces.
    void setEnterCallback(KCCallback* callback);
    void setLeaveCallback(KCCallback* callback);
    void setPressCallback(KCCallback* callback);
    void setClickCallback(KCCallback* callback);
    KCCallback* getEnterCallback() const { return m_enterCallback; }
    KCCallback* getLeaveCallback() const { return m_leaveCallback; }
    KCCallback* getPressCallback() const { return m_pressCallback; }
    KCCallback* getClickCallback() const { return m_clickCallback; }

  protected:
    // The answer of a widget's own handler: its pair when a code is set.
    KS_GUI_EVENT* eventIfSet() { return m_event.code != kGuiEventNone ? &m_event : nullptr; }
    void callEnter();
    void callLeave();
    void callPress();
    void callClick();

    KS_GUI_EVENT m_event;
    void* m_owner = nullptr;
    KC_GUI_OBJECT* m_parent = nullptr;
    std::vector<KC_GUI_OBJECT*> m_children;
    KCCallback* m_enterCallback = nullptr;
    KCCallback* m_leaveCallback = nullptr;
    KCCallback* m_pressCallback = nullptr;
    KCCallback* m_clickCallback = nullptr;
    int32_t m_typeId = kGuiTypeObject;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_active = false;
    KS_TRANSFORM3* m_transform = nullptr;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    float m_alpha = 1.0f;

  private:
    typedef KS_GUI_EVENT* (KC_GUI_OBJECT::*Handler)();
    KS_GUI_EVENT* runPass(Handler handler, bool copyPointer);
};

} // namespace KES
