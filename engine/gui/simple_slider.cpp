/*
 * Draws a horizontal track with a thumb that can be dragged along it, and turns the thumb's place
 * into a value. Setting a value and dragging both end in placeThumbAt, which works in whole world
 * coordinates and writes the value back from the clamped place. A press on the thumb starts the
 * drag, moves follow the pointer and a release ends it. Loading measures the textures, and the
 * travel found there is what placing depends on.
 */
#include "engine/gui/simple_slider.h"

#include <cmath>

#include "engine/graphics/mesh.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

KC_GUI_SIMPLE_SLIDER::KC_GUI_SIMPLE_SLIDER(int32_t id, const std::string& trackTextureName,
                                           const std::string& thumbTextureName)
    : KC_GUI_OBJECT(id), m_trackTextureName(trackTextureName), m_thumbTextureName(thumbTextureName)
{
    // The transforms form a chain from widget to track to thumb, so moving the widget carries both
    // parts along.
    m_trackTransform.parent = m_transform;
    m_thumbTransform.parent = &m_trackTransform;
}

KC_GUI_SIMPLE_SLIDER::~KC_GUI_SIMPLE_SLIDER()
{
    releaseResources();
    delete m_thumb;
    delete m_track;
}

void KC_GUI_SIMPLE_SLIDER::loadResources()
{
    if (m_track && m_thumb)
    {
        widgetRebindTexture(m_track, m_trackTextureName);
        widgetRebindTexture(m_thumb, m_thumbTextureName);
    }
    else
    {
        KS_TEXTURE* trackTexture = widgetAcquireTexture(m_trackTextureName);
        KS_TEXTURE* thumbTexture = widgetAcquireTexture(m_thumbTextureName);
        if (!trackTexture || !thumbTexture)
            return;
        delete m_track;
        delete m_thumb;
        m_track = new KC_QUAD_MESH();
        m_track->setTexture(trackTexture, &m_trackTransform);
        // The track texture holds two halves side by side, so the track is half as wide as its
        // texture. A 200 wide texture gives a track of 100; with a thumb of 20 the travel is 80.
        m_trackSize = KS_POINTf(m_track->getWidth() * 0.5f, m_track->getHeight());
        m_track->setSizeFromPoint(m_trackSize);
        m_track->setTexel(0.0f, 0.0f, 0.5f, 1.0f);
        m_track->setHotSpot(4);
        m_thumb = new KC_QUAD_MESH();
        m_thumb->setTexture(thumbTexture, &m_thumbTransform);
        m_thumb->setHotSpot(4);
        m_thumbSize = KS_POINTf(m_thumb->getWidth(), m_thumb->getHeight());
        m_travel = m_trackSize.x - m_thumbSize.x;
        m_hitZone.set(KC_HIT_ZONE::kRectangle, &m_thumbTransform, m_thumbSize.x, m_thumbSize.y);
        // Comes after the travel and both quads are ready; it places the thumb for a value set
        // before loading.
        setValue(m_value);
    }
    setAlpha(m_alpha);
}

void KC_GUI_SIMPLE_SLIDER::releaseResources()
{
    widgetReleaseTexture(m_track);
    widgetReleaseTexture(m_thumb);
}

KS_TEXTURE* KC_GUI_SIMPLE_SLIDER::getTexture()
{
    return m_track ? m_track->m_texture : nullptr;
}

float KC_GUI_SIMPLE_SLIDER::trackWorldX() const
{
    KS_TRANSFORM3 world;
    m_trackTransform.composeWithParents(world);
    return world.position.x;
}

// Before loading the value is only stored, unclamped. Afterwards it snaps to a whole coordinate:
// with the left end at 10 and a travel of 80, 0.37 gives int(39.6) = 39, and the stored value
// becomes 29 / 80 = 0.3625.
void KC_GUI_SIMPLE_SLIDER::setValue(float value)
{
    m_value = value;
    if (!m_track || !m_thumb)
        return;
    const float left = trackWorldX() - m_travel * 0.5f;
    placeThumbAt(int(left + m_travel * value));
}

void KC_GUI_SIMPLE_SLIDER::placeThumbAt(int x)
{
    // A thumb as wide as the track (or wider) has nowhere to go: it stays
    // in the middle at value 0 rather than dividing by a travel of 0.
    if (!(m_travel > 0.0f))
    {
        m_value = 0.0f;
        m_thumbTransform.position.x = 0.0f;
        m_thumbTransform.position.y = 0.0f;
        return;
    }
    const float left = trackWorldX() - m_travel * 0.5f;
    const float right = left + m_travel;
    const int low = int(left);
    const int high = int(right);
    if (x < low)
        x = low;
    if (x > high)
        x = high;
    m_value = (float(x) - left) / m_travel;
    // Relative to the track's centre, so 0.3625 over a travel of 80 gives 29 - 40 = -11.
    m_thumbTransform.position.x = m_value * m_travel - m_travel * 0.5f;
    m_thumbTransform.position.y = 0.0f;
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onPress()
{
    if (!m_track || !m_thumb)
        return nullptr;
    float x = 0.0f, y = 0.0f;
    guiPointerPosition(x, y);
    if (!m_hitZone.containsPoint(x, y))
        return nullptr;
    m_dragging = true;
    m_event.code = kGuiEventPressed;
    return &m_event;
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onPointerMove()
{
    if (!m_dragging)
        return nullptr;
    float x = 0.0f, y = 0.0f;
    guiPointerPosition(x, y);
    // The thumb's centre goes to the pointer's x, wherever on the thumb it was grabbed.
    placeThumbAt(int(x));
    m_event.code = kGuiEventDragged;
    return &m_event;
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onRelease()
{
    // Ends the drag wherever the pointer is, even off the thumb.
    if (!m_dragging)
        return nullptr;
    m_dragging = false;
    m_event.code = kGuiEventClicked;
    return &m_event;
}

void KC_GUI_SIMPLE_SLIDER::draw()
{
    if (!m_track || !m_thumb)
        return;
    m_track->drawWithParents();
    const float width = m_trackSize.x;
    if (width > 0.0f)
    {
        KS_TRANSFORM3 thumbWorld;
        m_thumbTransform.composeWithParents(thumbWorld);
        // The filled part ends under the thumb's centre, so it differs from the value: on a track
        // of 100 with a thumb of 20, value 0 fills 0.1 and value 1 fills 0.9.
        float filled = (thumbWorld.position.x - (trackWorldX() - width * 0.5f)) / width;
        filled = filled < 0.0f ? 0.0f : (filled > 1.0f ? 1.0f : filled);
        // The filled half from the track's left edge, then the quad back as
        // it was.
        m_track->setSize(width * filled, m_trackSize.y);
        m_track->setTexel(0.5f, 0.0f, 0.5f + filled * 0.5f, 1.0f);
        // Pins the left edge to the track's left end, so the shortened quad does not shrink
        // towards the middle.
        m_track->setHotSpot(3, width * 0.5f, 0.0f);
        m_track->drawWithParents();
        m_track->setSizeFromPoint(m_trackSize);
        m_track->setTexel(0.0f, 0.0f, 0.5f, 1.0f);
        m_track->setHotSpot(4);
    }
    m_thumb->drawWithParents();
}

void KC_GUI_SIMPLE_SLIDER::setAlpha(float alpha)
{
    m_alpha = alpha;
    if (m_track)
        m_track->setAlpha(alpha);
    if (m_thumb)
        m_thumb->setAlpha(alpha);
}

} // namespace KES
