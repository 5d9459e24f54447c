/*
 * Shows one cell of a grid texture by narrowing the sprite's texel window, and steps through the
 * cells as time passes. The grid fixes the cell size, setFrame turns an index into a column and
 * row, and update shows the current index before choosing the next. Between updates m_frame can
 * therefore be one step ahead of the picture, and even past the last cell until setFrame wraps it.
 */
#include "engine/graphics/animation.h"

#include <cstdlib>

#include <pugixml.hpp>

#include "engine/core/lifecycle.h"
#include "engine/graphics/renderer.h"

namespace KES
{

G_ANIMATION::G_ANIMATION()
{
    // Clamp addressing: neighbouring cells must not bleed in.
    m_mesh.m_stateWord &= ~(3u << 15);
    setFrame(0);
}

void G_ANIMATION::setGrid(const KS_POINT& grid)
{
    // setFrame divides by m_grid.x, so the stored grid must stay positive.
    if (grid.x <= 0 || grid.y <= 0)
        return;
    m_grid = grid;
    m_cellWidth = 1.0f / float(grid.x);
    m_cellHeight = 1.0f / float(grid.y);
    if (grid.x == 1 && grid.y == 1)
        return;
    const KS_TEXTURE* t = m_mesh.m_texture;
    // Whole-pixel division: a texture 256 wide with 3 columns gives cells 85 wide. A 1 x 1 grid
    // returned above, keeping the sprite's own size.
    if (t)
        setSize(float(t->width / grid.x), float(t->height / grid.y));
}

// With a 4 x 2 grid and 8 frames, index 14 wraps to 6, which is column 2, row 1, so left and top
// are both 0.5.
void G_ANIMATION::setFrame(int index)
{
    if (m_frameCount <= 0)
        m_frameCount = 1;
    m_frame = index % m_frameCount;
    m_accumulator = 0.0f;
    const int column = m_frame % m_grid.x;
    const int row = m_frame / m_grid.x;
    float left = float(column) * m_cellWidth;
    const float top = float(row) * m_cellHeight;
    float right = left + m_cellWidth;
    const float bottom = top + m_cellHeight;
    if (m_flip)
        std::swap(left, right);
    setTexel(left, top, right, bottom);
}

void G_ANIMATION::play(float delay)
{
    m_playing = true;
    m_step = 1;
    m_startDelay = delay;
    m_frame = m_reverese ? 0 : m_frameCount - 1;
    setFrame(m_frame);
}

int G_ANIMATION::update()
{
    return update(gFrameTime);
}

int G_ANIMATION::update(float dt)
{
    if (!m_playing || dt == 0.0f)
        return 0;
    // The call that uses up the delay goes on with its whole dt, not just the part beyond the
    // delay.
    if (m_startDelay > 0.0f)
    {
        m_startDelay -= dt;
        if (m_startDelay > 0.0f)
            return 0;
    }
    // At rate 10 and dt 0.016 each call adds 0.16, so the seventh passes 1. setFrame then zeroes
    // the sum: the rest is dropped and a long dt advances one step at most.
    m_accumulator += m_frameRate * dt;
    if (!(m_accumulator > 1.0f))
        return 0;
    setFrame(m_frame);
    m_frame += m_step;

    // Looping ping-pong over 4 frames reaches 4, turns the step to -1 and continues at 2, so cell
    // 3 is not shown twice.
    if (std::abs(m_frame) > m_frameCount - 1)
    {
        if (m_pingPong && (m_loop || m_reverese))
        {
            m_step = -m_step;
            m_frame += 2 * m_step;
        }
        else if (m_loop && m_reverese)
        {
            m_frame = 0;
        }
        else if (!m_loop && (m_pingPong || m_reverese))
        {
            m_playing = false;
        }
    }
    // The same turn at the low end goes from -1 to 1, so cell 0 is not repeated.
    if (m_frame < 0)
    {
        if (m_loop && m_pingPong)
        {
            m_step = -m_step;
            m_frame = 1;
        }
        else if (m_loop && !m_reverese)
        {
            m_frame = m_frameCount - 1;
        }
        else if (!m_loop && m_pingPong && m_reverese)
        {
            if (m_step == -1)
                m_playing = false;
        }
        else if (!m_loop && m_pingPong)
        {
            m_step = -m_step;
            m_frame += 2 * m_step;
        }
        else if (!m_loop && !m_reverese)
        {
            m_playing = false;
        }
    }
    return 1;
}

bool G_ANIMATION::loadXml(const pugi::xml_node& node)
{
    if (!G_SPRITE::loadXml(node))
        return false;
    pugi::xml_node animation = node.child("ANIMATION");
    if (!animation)
        return false;
    if (pugi::xml_attribute a = animation.attribute("loop"))
        m_loop = a.as_bool();
    if (pugi::xml_attribute a = animation.attribute("flip"))
        m_flip = a.as_bool();
    if (pugi::xml_attribute a = animation.attribute("ping_pong"))
        m_pingPong = a.as_bool();
    if (pugi::xml_attribute a = animation.attribute("reverese"))
        m_reverese = a.as_bool();
    if (pugi::xml_attribute a = animation.attribute("frames"))
    {
        // A frame count below 1 would divide by zero when a frame is shown.
        if (a.as_int() > 0)
            m_frameCount = a.as_int();
    }
    if (pugi::xml_attribute a = animation.attribute("fps"))
        m_frameRate = a.as_float();
    if (pugi::xml_attribute a = animation.attribute("grid"))
    {
        KS_POINT grid;
        grid.setFromText(a.as_string());
        setGrid(grid);
    }
    // Comes last so that the texels reflect the flip, frame count and grid just read; absent
    // attributes keep their earlier values.
    setFrame(m_frame);
    return true;
}

void G_ANIMATION::acquireTexture()
{
    G_SPRITE::acquireTexture();
    setGrid(m_grid);
}

} // namespace KES
