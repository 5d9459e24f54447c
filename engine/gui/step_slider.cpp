/*
 * Implements a slider whose thumb travels between a minus and a plus button along any direction,
 * and its textured form built from a 13-frame strip. The geometry is a chain: the ends give the
 * direction, the ends and the offset give the pixels per unit, and these give the thumb's place,
 * so a change early in the chain must be followed by the later steps. Pointer moves set the hover
 * states that a press relies on, and a press sets the state that a drag or release acts on. The
 * textured class lets the base do this work, then refreshes its meshes from the resulting states
 * and thumb position.
 */
#include "engine/gui/step_slider.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kFrames = 13;
// Bits 15-16 of the state word: U clamped, V wrapped, so one frame of the
// strip repeats along a part's length.
constexpr uint32_t kAddressingMask = 3u << 15;
constexpr uint32_t kWrapV = 2u << 15;

KS_POINTf worldPosition(const KS_TRANSFORM3& transform)
{
    KS_TRANSFORM3 world;
    transform.composeWithParents(world);
    return KS_POINTf(world.position.x, world.position.y);
}

void placeAt(KS_TRANSFORM3& transform, const KS_POINTf& p)
{
    transform.position.x = p.x;
    transform.position.y = p.y;
}

KS_POINTf position(const KS_TRANSFORM3& transform)
{
    return KS_POINTf(transform.position.x, transform.position.y);
}

// A free function because its result is an argument to the base constructor, which runs before the
// slider's own members exist. The width is provisional: loadResources replaces it with that of the
// slider's own texture.
float defaultCellWidth()
{
    KS_TEXTURE* texture = gRenderer ? gRenderer->getDefaultTexture() : nullptr;
    return texture ? float(texture->width / kFrames) : 0.0f;
}
} // namespace

KC_BASESLIDER::KC_BASESLIDER(int32_t id, const KS_POINTf& start, const KS_POINTf& end, float cellWidth,
                             float radius, float buttonDistance, float min, float max, float step,
                             float value)
    : KC_GUI_OBJECT(id), m_start(start), m_end(end), m_min(min), m_max(max),
      m_step(step < 1.0f ? 1.0f : step), m_value(value), m_cellWidth(cellWidth),
      m_buttonDistance(buttonDistance)
{
    setEnds(cellWidth);
    m_minusTransform.parent = m_transform;
    m_plusTransform.parent = m_transform;
    m_thumbTransform.parent = m_transform;
    m_minusZone.set(KC_HIT_ZONE::kCircle, &m_minusTransform, radius, 0.0f);
    m_plusZone.set(KC_HIT_ZONE::kCircle, &m_plusTransform, radius, 0.0f);
    m_thumbZone.set(KC_HIT_ZONE::kCircle, &m_thumbTransform, radius, 0.0f);
    // Must come after setEnds and before placeEnds, whose setRange call subtracts this length from
    // both sides of the travel. That call also clamps the starting value, stored unchecked until
    // then.
    m_offsetLength = buttonDistance * std::trunc(cellWidth);
    placeEnds();
}

KC_BASESLIDER::~KC_BASESLIDER()
{
    delete m_valueChanged;
}

void KC_BASESLIDER::setValueChangedCallback(KCCallback* callback)
{
    // Setting the same callback again must not delete it, as the pointer stays in use.
    if (callback != m_valueChanged)
        delete m_valueChanged;
    m_valueChanged = callback;
}

// Turns the ends from parent space into offsets around the widget's own position. With ends (100,
// 50) and (300, 50) and a cell of 20, they are pulled in to 110 and 290, the widget goes to (200,
// 50), and the stored ends become (-90, 0) and (90, 0). Each call pulls them in again, so it isn't
// repeatable without effect.
void KC_BASESLIDER::setEnds(float cellWidth)
{
    m_direction = m_end.minus(m_start);
    m_direction.normalize();
    const KS_POINTf inset = m_direction.times(cellWidth * 0.5f);
    m_start.add(inset);
    m_end = m_end.minus(inset);
    const KS_POINTf middle = m_start.plus(m_end).times(0.5f);
    KC_GUI_OBJECT::setPosition(middle.x, middle.y, 0.0f);
    m_start = m_start.minus(middle);
    m_end = m_end.minus(middle);
}

void KC_BASESLIDER::placeEnds()
{
    placeAt(m_minusTransform, m_start);
    placeAt(m_plusTransform, m_end);
    setRange(m_min, m_max);
}

void KC_BASESLIDER::setRange(float min, float max)
{
    m_min = min;
    m_max = max;
    const float span = std::fabs(max - min);
    const float travel = position(m_plusTransform).minus(position(m_minusTransform)).length();
    // With the buttons 180 apart, an offset of 30 and a range of 0 to 100, this gives (180 - 60) /
    // 100 = 1.2 pixels per unit. An empty range gives 0, which keeps the thumb at the start of its
    // travel.
    m_pixelsPerUnit = span > 0.0f ? (travel - 2.0f * m_offsetLength) / span : 0.0f;
    m_unitStep = m_direction.times(m_pixelsPerUnit);
    m_offset = m_direction.times(m_offsetLength);
    // Clamps the value to the new range and moves the thumb; it also runs the value-changed
    // callback, even if the value stays the same.
    setValue(m_value);
}

void KC_BASESLIDER::setValue(float value)
{
    if (value < m_min)
        value = m_min;
    if (value > m_max)
        value = m_max;
    // Stored and shown by the thumb before the callback runs, so the callback can read the new
    // value. Nothing is snapped to the step here.
    m_value = value;
    placeAt(m_thumbTransform,
            position(m_minusTransform).plus(m_offset).plus(m_unitStep.times(value - m_min)));
    if (m_valueChanged)
        KCCallback::call(m_valueChanged);
}

bool KC_BASESLIDER::pointerNear() const
{
    const KS_POINTf origin = worldPosition(*m_transform);
    const KS_POINTf s = m_start.plus(origin);
    const KS_POINTf e = m_end.plus(origin);
    float px = 0.0f, py = 0.0f;
    guiPointerPosition(px, py);
    const KS_POINTf p(px, py);
    const float d = s.minus(e).length();
    // The two distances add up to the length on the line itself and grow away from it, so the test
    // accepts an ellipse around the slider. For a length of 180 the sum may reach 189: about 29
    // pixels to the side at the middle, but only 4.5 beyond an end.
    return e.minus(p).length() + s.minus(p).length() - d <= 0.05f * d;
}

bool KC_BASESLIDER::hoverStep(int32_t& state, const KC_HIT_ZONE& zone)
{
    // One move reports one event. Once a part has changed, the parts after it wait for the next
    // move.
    if (m_event.code != kGuiEventNone)
        return false;
    float x = 0.0f, y = 0.0f;
    guiPointerPosition(x, y);
    const bool inside = zone.containsPoint(x, y);
    // A pressed part matches neither test, so the thumb stays pressed when the pointer slips out
    // of its circle during a drag.
    if (state == kNormal && inside)
    {
        state = kHover;
        m_event.code = kGuiEventEntered;
        return true;
    }
    if (state == kHover && !inside)
    {
        state = kNormal;
        m_event.code = kGuiEventLeft;
        m_dragging = false;
        return true;
    }
    return false;
}

void KC_BASESLIDER::drag()
{
    float x = 0.0f, y = 0.0f;
    guiPointerPosition(x, y);
    const KS_POINTf p = KS_POINTf(x, y).minus(worldPosition(m_minusTransform));
    // Projects the pointer onto the slider's direction, so movement across the slider has no
    // effect.
    float along = p.x * m_direction.x + p.y * m_direction.y;
    if (along < 0.0f)
        along = 0.0f;
    const KS_POINTf minus = position(m_minusTransform);
    KS_POINTf thumb = minus.plus(m_direction.times(along));
    float v = m_min;
    if (m_pixelsPerUnit > 0.0f)
    {
        // With 1.2 pixels per unit, an offset of 30, a minimum of 0 and a step of 5, a pointer
        // 103.2 pixels along gives 61, which snaps down to 60. Multiples are counted from zero,
        // not from the minimum. The constructor keeps the step at 1 or more, so the remainder
        // never divides by zero.
        const float raw = (thumb.minus(minus).length() - m_offsetLength) / m_pixelsPerUnit + m_min;
        v = std::floor(raw);
        v -= float(int(v) % int(m_step));
    }
    // Makes a maximum off the step grid reachable: with a maximum of 98 and a step of 5, a snapped
    // 95 becomes 98. It also stops the thumb at the end of its travel when the pointer goes past
    // it.
    if (v > m_max - m_step)
    {
        v = m_max;
        thumb = position(m_plusTransform).minus(m_offset);
    }
    if (v < m_min + m_step)
    {
        v = m_min;
        thumb = minus.plus(m_offset);
    }
    // Written directly rather than through setValue, so the value-changed callback waits for the
    // commit, and the thumb follows the pointer smoothly while the value moves in steps.
    m_value = v;
    placeAt(m_thumbTransform, thumb);
}

KS_GUI_EVENT* KC_BASESLIDER::onPointerMove()
{
    m_event.code = kGuiEventNone;
    // Kept for onPress, which doesn't test the position itself and so needs a move before it.
    m_active = pointerNear();
    if (m_active)
    {
        hoverStep(m_minusState, m_minusZone);
        hoverStep(m_plusState, m_plusZone);
        hoverStep(m_thumbState, m_thumbZone);
        if (m_event.code != kGuiEventNone)
            return &m_event;
        if (m_thumbState == kPressed && m_dragging)
        {
            drag();
            m_event.code = kGuiEventValueChanged;
        }
    }
    else if (m_thumbState == kPressed)
    {
        m_dragging = false;
        m_thumbState = kHover;
        // Commits the drag: the thumb jumps from the pointer's place to that of the snapped value,
        // and the callback runs.
        setValue(m_value);
        m_event.code = kGuiEventValueChanged;
    }
    return eventIfSet();
}

KS_GUI_EVENT* KC_BASESLIDER::onPress()
{
    m_event.code = kGuiEventNone;
    if (m_active && guiLeftButtonPressed())
    {
        for (int32_t* state : {&m_minusState, &m_plusState, &m_thumbState})
            if (*state == kHover)
            {
                *state = kPressed;
                m_event.code = kGuiEventPressed;
                m_dragging = true;
                break;
            }
    }
    if (m_pressCallback)
        KCCallback::call(m_pressCallback);
    return eventIfSet();
}

KS_GUI_EVENT* KC_BASESLIDER::onRelease()
{
    m_event.code = kGuiEventNone;
    if (guiLeftButtonReleased())
    {
        int32_t* released = nullptr;
        if (m_minusState == kPressed)
        {
            // The step may overshoot the range, as setValue clamps it: 3 less a step of 5 ends at
            // a minimum of 0.
            setValue(m_value - m_step);
            released = &m_minusState;
        }
        else if (m_plusState == kPressed)
        {
            setValue(m_value + m_step);
            released = &m_plusState;
        }
        else if (m_thumbState == kPressed)
        {
            setValue(m_value);
            released = &m_thumbState;
        }
        if (released)
        {
            *released = kHover;
            m_dragging = false;
            m_event.code = kGuiEventValueChanged;
        }
    }
    if (m_clickCallback)
        KCCallback::call(m_clickCallback);
    return eventIfSet();
}

KC_GUI_SLIDER13::KC_GUI_SLIDER13(int32_t id, const std::string& textureName, const KS_POINTf& start,
                                 const KS_POINTf& end, float radius, float buttonDistance, float min,
                                 float max, float step, float value)
    : KC_BASESLIDER(id, start, end, defaultCellWidth(), radius, buttonDistance, min, max, step, value),
      m_textureName(textureName)
{
    m_typeId = kGuiTypeSlider13;
    for (KS_TRANSFORM3* t : {&m_startCapTransform, &m_endCapTransform, &m_trackTransform, &m_fillTransform})
        t->parent = m_transform;
}

KC_GUI_SLIDER13::~KC_GUI_SLIDER13()
{
    // The textures are released through the parts, so this has to happen before the parts are
    // deleted.
    releaseResources();
    for (KC_QUAD_MESH*& part : m_parts)
    {
        delete part;
        part = nullptr;
    }
}

void KC_GUI_SLIDER13::loadResources()
{
    // A reload keeps the meshes and the geometry and only binds the texture again; running the
    // setup below twice would pull the ends in once more.
    if (m_loaded)
    {
        for (KC_QUAD_MESH* part : m_parts)
            widgetRebindTexture(part, m_textureName);
        m_texture = m_parts[kTrack]->m_texture;
        setAlpha(m_alpha);
        return;
    }
    m_texture = widgetAcquireTexture(m_textureName);
    // The slider stays unloaded and undrawn, and a later call tries again from the start.
    if (!m_texture)
        return;
    m_cellWidth = float(m_texture->width / kFrames);
    m_textureHeight = float(m_texture->height);
    // The ends are already relative to the widget: pulled in once more by
    // half a cell they keep their midpoint, so only the widget's own place
    // must be kept.
    const KS_VECTOR3f place = m_transform->position;
    setEnds(m_cellWidth);
    m_transform->position = place;
    m_offsetLength = m_buttonDistance * std::trunc(m_cellWidth);
    // Reaches this class's setValue through setRange, while the parts are still null; refreshParts
    // returns early because m_loaded isn't set yet.
    placeEnds();

    KS_TRANSFORM3* transforms[kPartCount] = {&m_startCapTransform, &m_endCapTransform, &m_trackTransform,
                                             &m_fillTransform,     &m_minusTransform,  &m_plusTransform,
                                             &m_thumbTransform};
    const int frames[kPartCount] = {9, 11, 10, 12, 0, 3, 6};
    for (int i = 0; i < kPartCount; ++i)
    {
        m_parts[i] = new KC_QUAD_MESH();
        m_parts[i]->setTexture(m_texture, transforms[i]);
        m_parts[i]->setSize(m_cellWidth, m_textureHeight);
        m_parts[i]->setGridFrame(kFrames, 1, frames[i], false);
        m_parts[i]->setHotSpot(4);
    }
    const KS_POINTf travelStart = m_start.plus(m_offset);
    const KS_POINTf travelEnd = m_end.minus(m_offset);
    m_trackLength = travelEnd.minus(travelStart).length();
    placeAt(m_startCapTransform, travelStart.minus(m_direction.times(m_cellWidth * 0.5f)));
    placeAt(m_endCapTransform, travelEnd.plus(m_direction.times(m_cellWidth * 0.5f)));
    placeAt(m_trackTransform, m_start.plus(m_end).times(0.5f));
    placeAt(m_fillTransform, travelStart);
    for (KC_QUAD_MESH* part : {m_parts[kTrack], m_parts[kFill]})
        part->m_stateWord = (part->m_stateWord & ~kAddressingMask) | kWrapV;
    m_parts[kTrack]->setSize(m_cellWidth, m_trackLength);
    // U picks frame 10 of the strip, and V runs past 1 to repeat it: a track of 120 on a texture
    // 32 high shows it 3.75 times. This is why V has to wrap.
    m_parts[kTrack]->setTexel(10.0f / kFrames, 0.0f, 11.0f / kFrames, m_trackLength / m_textureHeight);
    m_parts[kTrack]->setHotSpot(4);

    // The buttons, caps and thumb face along the slider; the track and fill
    // run along it.
    const float angle = m_end.y > m_start.y ? std::acos(m_direction.x) : std::acos(-m_direction.x) + kPi;
    for (KS_TRANSFORM3* t :
         {&m_startCapTransform, &m_endCapTransform, &m_minusTransform, &m_plusTransform, &m_thumbTransform})
        t->rotation.z = angle;
    m_trackTransform.rotation.z = angle - kPi * 0.5f;
    m_fillTransform.rotation.z = angle - kPi * 0.5f;
    // Has to be set before the two calls below, which do nothing on an unloaded slider.
    m_loaded = true;
    refreshParts();
    setAlpha(m_alpha);
}

void KC_GUI_SLIDER13::refreshParts()
{
    if (!m_loaded)
        return;
    const KS_POINTf travelStart = m_start.plus(m_offset);
    // Taken from the thumb's place rather than the value, so the fill keeps up with the thumb
    // during a drag.
    m_fillLength = position(m_thumbTransform).minus(travelStart).length();
    KC_QUAD_MESH* fill = m_parts[kFill];
    fill->setSize(m_cellWidth, m_fillLength);
    // Changes together with the size, so the pattern repeats instead of stretching as the fill
    // grows.
    fill->setTexel(12.0f / kFrames, 0.0f, 13.0f / kFrames, m_fillLength / m_textureHeight);
    fill->setHotSpot(1);
    m_parts[kMinus]->setGridFrame(kFrames, 1, m_minusState, false);
    // The state is added to the part's first frame, so a hovered plus button shows 3 + 1 = 4. This
    // depends on the numbering of PartState.
    m_parts[kPlus]->setGridFrame(kFrames, 1, 3 + m_plusState, false);
    m_parts[kThumb]->setGridFrame(kFrames, 1, 6 + m_thumbState, false);
}

void KC_GUI_SLIDER13::setValue(float value)
{
    KC_BASESLIDER::setValue(value);
    // Comes after the base has run the value-changed callback, so that callback still sees the old
    // fill length.
    refreshParts();
}

KS_GUI_EVENT* KC_GUI_SLIDER13::onPointerMove()
{
    KS_GUI_EVENT* event = KC_BASESLIDER::onPointerMove();
    if (event)
        refreshParts();
    return event;
}

KS_GUI_EVENT* KC_GUI_SLIDER13::onPress()
{
    KS_GUI_EVENT* event = KC_BASESLIDER::onPress();
    if (event)
        refreshParts();
    return event;
}

KS_GUI_EVENT* KC_GUI_SLIDER13::onRelease()
{
    KS_GUI_EVENT* event = KC_BASESLIDER::onRelease();
    if (!event)
        return nullptr;
    // The refresh inside setValue ran while the part was still marked pressed; this one shows it
    // hovered again.
    refreshParts();
    if (m_clickCallback)
        KCCallback::call(m_clickCallback);
    return event;
}

void KC_GUI_SLIDER13::draw()
{
    if (!m_loaded)
        return;
    for (KC_QUAD_MESH* part : m_parts)
        part->drawWithParents();
}

void KC_GUI_SLIDER13::setAlpha(float alpha)
{
    // Remembered even before the first load, which applies it to the new parts.
    m_alpha = alpha;
    if (!m_loaded)
        return;
    for (KC_QUAD_MESH* part : m_parts)
        part->setAlpha(alpha);
}

void KC_GUI_SLIDER13::releaseResources()
{
    for (KC_QUAD_MESH* part : m_parts)
        widgetReleaseTexture(part);
    // The meshes and m_loaded stay as they are, so the next load takes the short path that binds
    // the texture again.
    m_texture = nullptr;
}

} // namespace KES
