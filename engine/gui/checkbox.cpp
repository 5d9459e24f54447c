/*
 * Implements two check boxes: one that swaps frames of a strip and one that slides a thumb along a
 * track. The first collects a hover from pointer moves, arms itself on press and flips on release.
 * The second flips on the press itself and starts a move bot, which its update must keep ticking
 * until the slide ends. Both build their quads and hit zone on the first successful load, set
 * m_loaded, and on later loads only rebind textures.
 */
#include "engine/gui/checkbox.h"

#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/bot.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

static constexpr int kStripFrames = 5;

KC_GUI_CHECKBOX5::KC_GUI_CHECKBOX5(int32_t id, const std::string& textureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), m_textureName(textureName)
{
    m_typeId = kGuiTypeCheckbox5;
}

KC_GUI_CHECKBOX5::~KC_GUI_CHECKBOX5()
{
    widgetReleaseTexture(m_quad);
    delete m_quad;
}

void KC_GUI_CHECKBOX5::showFrame(int32_t frame)
{
    if (m_quad)
        m_quad->setGridFrame(kStripFrames, 1, frame, false);
}

void KC_GUI_CHECKBOX5::loadResources()
{
    if (m_loaded)
    {
        widgetRebindTexture(m_quad, m_textureName);
        return;
    }
    KS_TEXTURE* texture = widgetAcquireTexture(m_textureName);
    if (!texture)
        return;
    m_quad = new KC_QUAD_MESH();
    m_quad->setTexture(texture, m_transform);
    const float w = float(texture->width) * 0.2f;
    const float h = float(texture->height);
    m_hitZone.set(KC_HIT_ZONE::kRectangle, m_transform, w, h);
    m_quad->setSize(w, h);
    m_quad->setHotSpot(4);
    // Shows a state that setChecked stored before there was a quad.
    showFrame(m_state);
    m_loaded = true;
}

void KC_GUI_CHECKBOX5::releaseResources()
{
    // The quad and m_loaded stay, so the next load takes the rebinding branch and keeps the size
    // and the state.
    widgetReleaseTexture(m_quad);
}

KS_GUI_EVENT* KC_GUI_CHECKBOX5::onPointerMove()
{
    m_event.code = kGuiEventNone;
    if (!m_loaded)
        return nullptr;
    // The pointer-move pass has copied the pointer into these members just before this handler;
    // the press and release passes do not refresh them.
    const bool inside = m_hitZone.containsPoint(m_pointerX, m_pointerY);
    if (inside && m_state == kChecked)
    {
        // While checked, m_state has no room for hover or press, so two flags carry them and draw
        // picks the box frame from them.
        m_hover = true;
        m_active = true;
        callEnter();
        m_event.code = kGuiEventEntered;
    }
    else if (inside && m_state == kUnchecked)
    {
        m_state = kHover;
        callEnter();
        m_event.code = kGuiEventEntered;
        m_active = true;
    }
    else if (!inside && m_state == kChecked)
    {
        m_hover = false;
        m_pressed = false;
    }
    else if (!inside && m_state == kHover)
    {
        m_state = kUnchecked;
        m_pressed = false;
        callLeave();
        m_event.code = kGuiEventLeft;
        m_active = false;
    }
    showFrame(m_state);
    return eventIfSet();
}

// Checking runs through m_state: 0, then 1 on a move inside, 2 on press and 3 on release.
// Unchecking starts at 3 with m_hover set; the press leaves m_state at 3 so that the release can
// tell the two directions apart, and ends at 1.
KS_GUI_EVENT* KC_GUI_CHECKBOX5::onPress()
{
    m_event.code = kGuiEventNone;
    if (!m_loaded)
        return nullptr;
    if (m_state == kHover && m_active)
        m_state = kPressed;
    else if (!(m_state == kChecked && m_hover))
        return nullptr;
    m_pressed = true;
    callPress();
    m_event.code = kGuiEventPressed;
    return &m_event;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX5::onRelease()
{
    m_event.code = kGuiEventNone;
    // m_pressed is the latch between the two handlers: a release without an accepted press changes
    // nothing.
    if (!m_loaded || !m_pressed)
        return nullptr;
    if (m_state == kChecked)
    {
        m_state = kHover;
        showFrame(kHover);
    }
    else if (m_state == kPressed)
    {
        m_state = kChecked;
        showFrame(kChecked);
    }
    m_pressed = false;
    // The state has already flipped, so the callback reads the new value from isChecked.
    callClick();
    m_event.code = kGuiEventClicked;
    return &m_event;
}

void KC_GUI_CHECKBOX5::draw()
{
    if (!m_visible || !m_quad)
        return;
    if (m_state == kChecked)
    {
        // A checked box takes two draws of the same quad: first the box in its normal, hover or
        // pressed frame, then the check mark over it. The frame is back at kChecked afterwards, in
        // step with m_state.
        showFrame(m_hover ? (m_pressed ? kPressed : kHover) : kUnchecked);
        m_quad->drawWithParents();
        showFrame(kChecked);
    }
    m_quad->drawWithParents();
}

// Sets the state silently: no callback runs and no event is written.
void KC_GUI_CHECKBOX5::setChecked(bool checked, bool)
{
    m_state = checked ? kChecked : kUnchecked;
    showFrame(m_state);
}

void KC_GUI_CHECKBOX5::setSize(int32_t width, int32_t height)
{
    if (!m_loaded)
        return;
    m_quad->setSize(float(width), float(height));
    // The hit zone has to follow the quad, or the box would react to the pointer over its old
    // area.
    m_hitZone.setWidth(float(width));
    m_hitZone.setHeight(float(height));
    m_quad->setHotSpot(4);
}

void KC_GUI_CHECKBOX5::setAlpha(float alpha)
{
    if (m_quad)
        m_quad->setAlpha(alpha);
}

KC_GUI_CHECKBOX_IOS::KC_GUI_CHECKBOX_IOS(int32_t id, const std::string& trackTextureName,
                                         const std::string& thumbTextureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), m_trackTextureName(trackTextureName),
      m_thumbTextureName(thumbTextureName)
{
    m_typeId = kGuiTypeCheckboxIos;
}

KC_GUI_CHECKBOX_IOS::~KC_GUI_CHECKBOX_IOS()
{
    // A running slide holds the thumb's transform and this widget as its
    // finish target: it goes first.
    m_bots.clear();
    // The textures are given back while the quads that hold them still exist.
    releaseResources();
    delete m_thumb;
    delete m_track;
}

void KC_GUI_CHECKBOX_IOS::loadResources()
{
    if (m_loaded)
    {
        widgetRebindTexture(m_track, m_trackTextureName);
        widgetRebindTexture(m_thumb, m_thumbTextureName);
        return;
    }
    KS_TEXTURE* trackTexture = widgetAcquireTexture(m_trackTextureName);
    KS_TEXTURE* thumbTexture = widgetAcquireTexture(m_thumbTextureName);
    if (!trackTexture || !thumbTexture)
        return;
    m_track = new KC_QUAD_MESH();
    m_track->setTexture(trackTexture, m_transform);
    // Hanging the thumb under the widget's own transform makes its positions relative to the
    // track, so it moves along with the widget.
    m_thumbTransform.parent = m_transform;
    m_thumb = new KC_QUAD_MESH();
    m_thumb->setTexture(thumbTexture, &m_thumbTransform);
    m_hitZone.set(KC_HIT_ZONE::kRectangle, m_transform, m_track->getWidth(), m_track->getHeight());
    // The thumb's centre stops half a thumb short of the track's end: a track 100 wide and a thumb
    // 40 wide give 50 - 20 = 30 unchecked and -30 checked.
    m_uncheckedPosition = KS_VECTOR3f(m_track->getWidth() * 0.5f - m_thumb->getWidth() * 0.5f, 0.0f, 0.0f);
    m_checkedPosition = m_uncheckedPosition.negated();
    m_thumbTransform.setPositionVector(m_checked ? m_checkedPosition : m_uncheckedPosition);
    m_track->setHotSpot(4);
    m_thumb->setHotSpot(4);
    m_loaded = true;
}

void KC_GUI_CHECKBOX_IOS::releaseResources()
{
    widgetReleaseTexture(m_track);
    widgetReleaseTexture(m_thumb);
}

void KC_GUI_CHECKBOX_IOS::onSlideFinished(void* self)
{
    static_cast<KC_GUI_CHECKBOX_IOS*>(self)->m_idle = true;
}

void KC_GUI_CHECKBOX_IOS::setChecked(bool checked, bool immediately)
{
    if (!m_loaded || checked == m_checked || !m_idle)
        return;
    // Flips before the thumb moves, so isChecked gives the new value during the whole slide.
    m_checked = checked;
    const KS_VECTOR3f& target = checked ? m_checkedPosition : m_uncheckedPosition;
    if (immediately)
    {
        m_thumbTransform.setPositionVector(target);
        return;
    }
    // Locks the switch against further changes until onSlideFinished sets the flag again, which
    // needs update to keep running the bot.
    m_idle = false;
    KCBot_Move* slide =
        new KCBot_Move(&m_thumbTransform, m_thumbTransform.getPosition(), target, kSlideSeconds, 0.0f);
    slide->setFinishCallback(this, &KC_GUI_CHECKBOX_IOS::onSlideFinished);
    m_bots.add(slide);
}

KS_GUI_EVENT* KC_GUI_CHECKBOX_IOS::onPress()
{
    if (!m_loaded)
        return nullptr;
    float x = 0.0f;
    float y = 0.0f;
    // A press pass does not copy the pointer into the widget, so the position is read here.
    guiPointerPosition(x, y);
    if (!m_hitZone.containsPoint(x, y))
        return nullptr;
    setChecked(!m_checked, false);
    m_event.code = kGuiEventClicked;
    return &m_event;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX_IOS::update()
{
    m_bots.update();
    return nullptr;
}

void KC_GUI_CHECKBOX_IOS::draw()
{
    if (!m_loaded)
        return;
    // The track goes first so that the thumb is drawn over it.
    m_track->drawWithParents();
    m_thumb->drawWithParents();
}

void KC_GUI_CHECKBOX_IOS::setAlpha(float alpha)
{
    if (m_track)
        m_track->setAlpha(alpha);
    if (m_thumb)
        m_thumb->setAlpha(alpha);
}

} // namespace KES
