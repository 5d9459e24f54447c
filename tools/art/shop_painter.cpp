/*
 * Paints the small shop pictures. paintShopPicture picks a painter by the entry's variant, and
 * each painter starts from a transparent canvas, draws shadow, body and symbol in that order, and
 * returns the canvas. Shapes are mostly sized as fractions of the entry's width and height, so the
 * art scales with the entry, while blurs and some line widths are fixed in pixels. Broken rings
 * and dashes are made by wrapping a distance function so that it reports "outside" where nothing
 * should show.
 */
#include <cmath>

#include "tools/art/gui_painter.h"
#include "tools/art/palette.h"
#include "tools/common/shapes.h"

namespace kestools
{

namespace
{

// A playing card seen from the front, a little turned: the base of the
// joker, shuffle and slot pictures.
void paintCard(Canvas& c, float cx, float cy, float w, float h, float angle, const Rgba& face)
{
    // The corner radius follows the width, so a card keeps its look at any size. The shadow
    // repeats the shape, shifted right and down, and must be drawn before the face.
    const Sdf card = rotatedRect(cx, cy, w, h, w * 0.12f, angle);
    c.shadow(rotatedRect(cx + 1.5f, cy + 2.5f, w, h, w * 0.12f, angle), palette::shadow(0.45f), 3.0f);
    c.fill(card, face);
    c.fill(outline(offset(card, -0.6f), 1.4f), darken(face, 0.35f));
}

Canvas paintJoker(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    paintCard(c, w * 0.5f, h * 0.5f, w * 0.56f, h * 0.78f, 0.12f, palette::cream());
    // Turned by the same 0.12 as the card, about the same centre, so the star sits straight on it.
    const Sdf mark = rotated(star(w * 0.5f, h * 0.5f, w * 0.22f, w * 0.1f, 5), w * 0.5f, h * 0.5f, 0.12f);
    // A copy grown by 1.5 pixels goes underneath and shows as a dark rim around the star.
    c.fill(offset(mark, 1.5f), palette::goldDark());
    // The gradient spans the whole picture, not the star, so the star shows only its middle part.
    c.fill(mark, [&](float, float y) { return mix(palette::goldLight(), palette::gold(), y / h); });
    return c;
}

Canvas paintShuffle(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    paintCard(c, w * 0.4f, h * 0.52f, w * 0.46f, h * 0.66f, -0.32f, palette::paper());
    paintCard(c, w * 0.6f, h * 0.48f, w * 0.46f, h * 0.66f, 0.3f, palette::cream());
    // Two arrows chasing each other round the cards.
    const float r = w * 0.4f;
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float t = w * 0.035f;
    for (int side = 0; side < 2; ++side)
    {
        // The arcs run from -2.6 to -1.0 and from 0.55 to 2.15 radians, about half a turn apart.
        // Both stay within the -pi to pi that atan2 returns, so plain comparisons are enough; an
        // arc across pi would need wrapping.
        const float from = side == 0 ? -2.6f : 0.55f;
        const float to = from + 1.6f;
        const Sdf arc = [=](float x, float y)
        {
            // Distance to a ring: zero where the point is t away from radius r, negative inside
            // the band, so the band is 2t wide.
            const float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - t;
            const float a = std::atan2(y - cy, x - cx);
            // Outside the arc the distance is raised to at least 1. Canvas::fill gives no coverage
            // from 0.5 upwards, so nothing is drawn there.
            return (a < from || a > to) ? std::max(d, 1.0f) : d;
        };
        c.fill(arc, palette::teal());
        const float hx = cx + r * std::cos(to);
        const float hy = cy + r * std::sin(to);
        // The direction of travel at the arc's end, clockwise on screen because y grows downwards.
        const float tx = -std::sin(to);
        const float ty = std::cos(to);
        const float s = w * 0.09f;
        // The tip lies 1.4 s beyond the arc's end and the two base corners lie s inside and
        // outside the ring, so the head hides the blunt cut.
        c.fill(polygon({{hx + tx * s * 1.4f, hy + ty * s * 1.4f},
                        {hx - ty * s, hy + tx * s},
                        {hx + ty * s, hy - tx * s}}),
               palette::teal());
    }
    return c;
}

Canvas paintUndo(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    const float cx = w * 0.52f;
    const float cy = h * 0.55f;
    c.shadow(circle(cx, cy + 2.0f, w * 0.4f), palette::shadow(0.4f), 3.0f);
    c.fill(circle(cx, cy, w * 0.4f),
           [&](float, float y) { return mix(palette::mint(), palette::teal(), y / h); });
    const float r = w * 0.2f;
    const float t = w * 0.05f;
    const Sdf ring = [=](float x, float y)
    {
        const float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - t;
        const float a = std::atan2(y - cy, x - cx);
        // Opens the ring between -pi and -1.9 radians, a gap of about 71 degrees at the upper
        // left, since negative angles lie above the centre.
        return a < -1.9f ? std::max(d, 1.0f) : d;
    };
    c.fill(ring, palette::cream());
    // Places the head close to the upper end of the gap, pointing left, so the arrow reads as
    // turning anticlockwise.
    const float hx = cx - r * 0.3f;
    const float hy = cy - r;
    const float s = w * 0.1f;
    c.fill(polygon({{hx - s * 1.1f, hy}, {hx + s * 0.4f, hy - s * 1.1f}, {hx + s * 0.4f, hy + s * 1.1f}}),
           palette::cream());
    return c;
}

Canvas paintSlot(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    // An empty place for a card, dashed, with a plus in it.
    const Sdf place = roundedRect(w * 0.22f, h * 0.1f, w * 0.56f, h * 0.8f, w * 0.07f);
    c.fill(place, palette::feltDark().withAlpha(0.85f));
    const Sdf rim = outline(place, 3.0f);
    const Sdf dashes = [=](float x, float y)
    {
        const float d = rim(x, y);
        // Cuts the rim along the diagonals x + y: 8 pixels drawn, then 6 left out. At x + y = 20
        // the sum is 420, the phase is 0 and a dash begins. Along a straight side only one
        // coordinate changes, so the lengths hold there exactly.
        const float phase = std::fmod(x + y + 400.0f, 14.0f);
        return phase < 8.0f ? d : std::max(d, 1.0f);
    };
    c.fill(dashes, palette::cream().withAlpha(0.9f));
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float s = w * 0.14f;
    // Two crossed strokes joined into one shape, so their overlap is painted once.
    c.fill(unite(capsule(cx - s, cy, cx + s, cy, w * 0.04f), capsule(cx, cy - s, cx, cy + s, w * 0.04f)),
           palette::goldLight());
    return c;
}

// What an offer shows when it has nothing left to sell: a round seal with
// a tick.
Canvas paintSoldOut(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float cx = w * 0.5f;
    const float cy = e.height * 0.5f;
    const float r = w * 0.42f;
    c.shadow(circle(cx, cy + 1.5f, r), palette::shadow(0.5f), 3.0f);
    // Sixteen shallow points, with the inner radius at 0.86 of the outer, give the notched edge of
    // a seal.
    c.fill(star(cx, cy, r, r * 0.86f, 16), palette::crimson());
    c.fill(outline(circle(cx, cy, r * 0.7f), 1.6f), palette::cream().withAlpha(0.85f));
    const float t = w * 0.06f;
    // Both strokes of the tick share the point (cx - 0.1 r, cy + 0.3 r); move it in both places or
    // the tick comes apart.
    c.fill(unite(capsule(cx - r * 0.38f, cy, cx - r * 0.1f, cy + r * 0.3f, t),
                 capsule(cx - r * 0.1f, cy + r * 0.3f, cx + r * 0.42f, cy - r * 0.32f, t)),
           palette::cream());
    return c;
}

Canvas paintCoin(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float cx = w * 0.5f;
    const float cy = e.height * 0.5f;
    const float r = w * 0.42f;
    c.shadow(circle(cx, cy + 1.0f, r), palette::shadow(0.45f), 1.5f);
    c.fill(circle(cx, cy, r), palette::goldDark());
    // Leaves a darker rim 0.18 r wide. The gradient is measured over the full coin, so this
    // smaller disc uses only 0.09 to 0.91 of it.
    c.fill(circle(cx, cy, r * 0.82f), [&](float, float y)
           { return mix(palette::goldLight(), palette::gold(), (y - cy + r) / (2 * r)); });
    c.fill(star(cx, cy, r * 0.5f, r * 0.22f, 5), palette::goldDark().withAlpha(0.8f));
    return c;
}

} // namespace

Canvas paintShopPicture(const PictureEntry& e)
{
    switch (e.variant)
    {
    case kShopJoker:
        return paintJoker(e);
    case kShopShuffle:
        return paintShuffle(e);
    case kShopUndo:
        return paintUndo(e);
    case kShopSlot:
        return paintSlot(e);
    case kShopSoldOut:
        return paintSoldOut(e);
    case kShopCoin:
        return paintCoin(e);
    // An unknown variant gives an empty, transparent picture of the requested size.
    default:
        return Canvas(e.width, e.height);
    }
}

} // namespace kestools
