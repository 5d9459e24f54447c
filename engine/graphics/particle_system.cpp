/*
 * Simulates and draws a pool of particles. Each step moves the live ones first, then, while
 * running, advances the emission clock and may add one at the end of the live range. Emission
 * copies ranges and random draws from the parameters into a particle, and later steps work from
 * that record, so new parameters affect later particles. The drawing classes walk the same live
 * range and reuse one mesh, rewriting its state for each particle. The mesh and the impact are
 * borrowed and must outlive their use here.
 */
#include "engine/graphics/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/lifecycle.h"
#include "engine/core/os_services.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/particle_impact.h"
#include "engine/graphics/text_mesh.h"

namespace KES
{

namespace
{
constexpr float kDegreesToRadians = 0.017453292519943295f;
// Lower bound for a lifetime, since advance divides the age by it.
constexpr float kShortestLife = 0.001f;
} // namespace

int KC_APARTICLE_SYSTEM::update()
{
    return step(gFrameTime);
}

int KC_APARTICLE_SYSTEM::step(float dt)
{
    // Moving comes before the state check so that particles finish their lives after a stop. A
    // particle emitted below first moves in the next step.
    move(dt);
    if (m_state != kRunning)
        return 0;
    m_elapsed += dt;
    if (m_elapsed > m_emissionTime && !m_loop)
    {
        m_state = kStopped;
        return 1;
    }
    // A rate of 0 or less emits nothing: its interval has no length.
    if (m_liveCount < m_countMax && m_params.perSecond > 0.0f)
    {
        // The countdown stands still while the store is full, so a freed slot doesn't release a
        // backlog.
        m_countdown -= dt;
        if (m_countdown <= 0.0f)
        {
            emit();
            // The overshoot is dropped, which ties the real rate to the frame time. At 20 per
            // second the interval is 0.05, and with dt 0.016 the countdown crosses zero on the
            // fourth frame, 0.064 s after the last emission.
            m_countdown = 1.0f / m_params.perSecond;
        }
    }
    return 1;
}

bool KC_APARTICLE_SYSTEM::setCountMax(int n)
{
    if (n < 0)
        return false;
    // Clamping before the comparison lets a repeated oversized request return early without
    // rebuilding the store.
    n = std::min(n, kCountLimit);
    if (n == m_countMax)
        return true;
    m_countMax = n;
    // The live count must shrink before the copy, or the copy would write past the end of a
    // smaller store. The swap invalidates references to particles.
    m_liveCount = std::min(m_liveCount, n);
    std::vector<KS_APARTICLE> store(static_cast<size_t>(n));
    std::copy(m_particles.begin(), m_particles.begin() + m_liveCount, store.begin());
    m_particles.swap(store);
    return true;
}

int KC_APARTICLE_SYSTEM::start()
{
    switch (m_state)
    {
    case kStopped:
        m_elapsed = 0.0f;
        m_countdown = m_emissionDelay;
        m_state = kRunning;
        return 1;
    case kRunning:
        return 0;
    // Resuming keeps the elapsed time and the countdown, so emission carries on where it paused.
    case kPaused:
        m_state = kRunning;
        return 1;
    default:
        return 1;
    }
}

int KC_APARTICLE_SYSTEM::stop()
{
    if (m_state == kStopped)
        return 0;
    m_state = kStopped;
    return 1;
}

void KC_APARTICLE_SYSTEM::move(float dt)
{
    for (int i = 0; i < m_liveCount;)
    {
        KS_APARTICLE& p = m_particles[size_t(i)];
        p.age += dt;
        // The comparison is strict, so a particle whose age equals its life is still advanced and
        // reaches its end size and colour at t = 1.
        if (p.age > p.life)
        {
            // The last one fills the gap and is handled at this index, so
            // it still moves this frame.
            p = m_particles[size_t(m_liveCount - 1)];
            --m_liveCount;
            continue;
        }
        advance(p, dt);
        ++i;
    }
}

void KC_APARTICLE_SYSTEM::advance(KS_APARTICLE& p, float dt)
{
    // Both accelerations follow the direction of travel, not the emitter's position. Velocity (3,
    // 4) gives direction (0.6, 0.8), so a radial value of 10 adds (6, 8) and a tangential one (-8,
    // 6), a quarter turn from it.
    KS_POINTf direction = p.velocity;
    direction.normalize();
    const KS_POINTf radial = direction.times(p.radialAcceleration);
    const KS_POINTf tangential(-direction.y * p.tangentialAcceleration,
                               direction.x * p.tangentialAcceleration);
    // Position uses the velocity from before this step's acceleration; swapping these two lines
    // would change every path.
    p.position.add(p.velocity.times(dt));
    p.velocity.add(p.gravity.plus(radial).plus(tangential).times(dt));
    const float t = p.age / p.life;
    if (p.startSize.notEquals(p.endSize))
        p.size = p.startSize.plus(p.endSize.minus(p.startSize).times(t));
    p.angle += p.spin * dt;
    if (p.startColor.notEquals(p.endColor))
        p.color = p.startColor.plus(p.endColor.minus(p.startColor).times(t));
    if (p.frameCount > 1 && p.frameDuration > 0.0f)
    {
        p.frameTimer += dt;
        if (p.frameDuration < p.frameTimer)
        {
            p.frameTimer = 0.0f;
            // At most one frame is stepped per call, however long dt is. With four frames, 3 wraps
            // to 0.
            p.currentFrame = (p.currentFrame + 1) % p.frameCount;
        }
    }
    // The impact runs last, so a velocity it changes moves the particle from the next step on.
    if (m_impact != nullptr)
        m_impact->apply(p, dt);
}

float KC_APARTICLE_SYSTEM::between(float a, float b)
{
    if (!m_seeded)
    {
        m_random.setSeed(getTimeMs());
        m_seeded = true;
    }
    return m_random.nextFloat(a, b);
}

// Needs a free slot at the live count, which step checks before calling.
void KC_APARTICLE_SYSTEM::emit()
{
    const KS_APARTICLE_PARAMS& q = m_params;
    const float a = between(q.direction - q.spread, q.direction + q.spread) * kDegreesToRadians;
    const float life = std::max(between(q.lifeMin, q.lifeMax), kShortestLife);
    const float speed = between(q.speedMin, q.speedMax);
    const float radial = between(q.radialMin, q.radialMax);
    const float tangential = between(q.tangentialMin, q.tangentialMax);
    const float gravity = between(q.gravityMin, q.gravityMax);
    const float angle = between(q.angleMin, q.angleMax) * kDegreesToRadians;
    const float spin = between(q.spinMin, q.spinMax) * kDegreesToRadians;

    KS_APARTICLE& p = m_particles[size_t(m_liveCount)];
    // The slot may hold a dead particle's data, so age, timer and frame are reset before filling.
    p = KS_APARTICLE();
    p.life = life;
    p.position = m_position;
    // The minus sign makes positive angles point towards negative y: direction 90 at speed 100
    // gives about (0, -100), against which positive gravity pulls.
    p.velocity = KS_POINTf(speed * std::cos(a), -speed * std::sin(a));
    p.radialAcceleration = radial;
    p.tangentialAcceleration = tangential;
    p.gravity = KS_POINTf(0.0f, gravity);
    p.startSize = q.startSize;
    p.endSize = q.endSize;
    p.size = q.startSize;
    // Shifts the start towards the end by a random share. From 32 to 64 with sizeRandom 0.5 and a
    // draw of 0.5, the start becomes 32 + 32 * 0.25 = 40.
    if (q.sizeRandom > 0.0f)
        p.startSize.add(q.endSize.minus(q.startSize).times(between(0.0f, 1.0f) * q.sizeRandom));
    p.angle = angle;
    p.spin = spin;
    p.startColor = q.startColor;
    p.endColor = q.endColor;
    p.color = q.startColor;
    if (q.colorRandom > 0.0f)
        p.startColor.add(q.endColor.minus(q.startColor).times(between(0.0f, 1.0f) * q.colorRandom));
    p.frameCount = m_frameCount;
    // A duration of 0 tells advance to leave the frame alone.
    p.frameDuration = m_frameRate > 0 ? 1.0f / float(m_frameRate) : 0.0f;
    ++m_liveCount;
}

int KC_APARTICLE_SYSTEM_FONT::draw()
{
    if (m_textMesh == nullptr)
        return -1;
    for (int i = 0; i < m_liveCount; ++i)
    {
        const KS_APARTICLE& p = m_particles[size_t(i)];
        // The mesh is shared, so angle and colour are set before each draw, and the last
        // particle's values remain on it afterwards.
        m_textMesh->getTransform().rotation.z = p.angle;
        m_textMesh->setColorf(p.color);
        // The text is drawn as it stands, never read as a format.
        m_textMesh->drawText(p.position.x, p.position.y, m_text);
    }
    return 1;
}

int KC_APARTICLE_SYSTEM_S::draw()
{
    if (m_quad == nullptr)
        return -1;
    for (int i = m_liveCount - 1; i >= 0; --i)
    {
        const KS_APARTICLE& p = m_particles[size_t(i)];
        if (m_quad->m_transform != nullptr)
        {
            m_quad->m_transform->setPosition(p.position.x, p.position.y, 0.0f);
            m_quad->m_transform->rotation.z = p.angle;
        }
        m_quad->setSizeFromPoint(p.size);
        const KS_COLOR packed(p.color.toUint32());
        for (int v = 0; v < 4; ++v)
            m_quad->vertexColor(v) = packed;
        // The selected cell is remembered across particles and draws, so neighbours showing the
        // same frame skip the grid call.
        if (p.currentFrame != m_lastFrame)
        {
            m_lastFrame = p.currentFrame;
            m_quad->setGridFrame(m_columns, m_rows, p.currentFrame, false);
        }
        // The centre anchor depends on width and height, so it is set again after each particle's
        // size.
        m_quad->setHotSpot(4);
        m_quad->drawWithParents();
    }
    return 1;
}

} // namespace KES
