/*
 * Paints the controls, counters, trophies and frames of the user interface. paintControl picks a
 * painter by the entry's kind, and the painter draws on a canvas of the catalogued size. Pictures
 * with several frames hold them side by side, and the frame's box is passed along with the fills
 * and shadows to keep them out of the neighbouring frames. Push buttons share paintSlab for the
 * body and paintIcon for the symbol. Layers go down from back to front, so the order of the calls
 * matters.
 */
#include "tools/art/gui_painter.h"

#include <cmath>

#include "tools/art/badge_painter.h"
#include "tools/art/palette.h"
#include "tools/common/shapes.h"

namespace kestools
{

namespace
{
constexpr float kPi = 3.14159265358979f;

// The values double as frame positions in the five-frame strips: state * w is the left edge of a
// state's frame. Reordering them would reorder the pictures.
enum FrameState
{
    kNormal = 0,
    kHover = 1,
    kPressed = 2,
    kChecked = 3,
    kDisabled = 4
};

// Schemes other than gold and rose fall back to teal.
Rgba schemeColour(int scheme)
{
    switch (scheme)
    {
    case kSchemeGold:
        return Rgba::hex(0xd99a35);
    case kSchemeRose:
        return Rgba::hex(0xb9545d);
    default:
        return palette::teal();
    }
}

// The checked state keeps the base colour, because paintSlab marks it with a bright double rim
// instead. Disabled moves 80 percent of the way to slate, which leaves a trace of the scheme.
Rgba stateColour(const Rgba& base, int state)
{
    switch (state)
    {
    case kHover:
        return lighten(base, 0.16f);
    case kPressed:
        return darken(base, 0.14f);
    case kDisabled:
        return mix(base, palette::slate(), 0.8f);
    default:
        return base;
    }
}

// Covers the full height of the strip, from the frame's left edge to where the next frame begins.
Box frameBox(int x0, int w, int h)
{
    return {x0, 0, x0 + w, h};
}

// The shared body of every push button: a rounded slab with a soft
// shadow, a light top sheen and a darker rim. Returns the slab's shape.
Sdf paintSlab(Canvas& c, int x0, int w, int h, int state, const Rgba& base, float radius)
{
    // The margin around the slab leaves room for its shadow and hover glow inside the frame.
    const float inset = 3.0f;
    const float press = state == kPressed ? 1.5f : 0.0f;
    const float x = x0 + inset;
    const float y = inset + press;
    const float bw = w - 2 * inset;
    // The further 1.5 pixels make room for the pressed state's shift. At h = 48 the slab is 40.5
    // high and spans 3 to 43.5, or 4.5 to 45 when pressed, so the lower margin never falls below
    // 3.
    const float bh = h - 2 * inset - 1.5f;
    const Box box = frameBox(x0, w, h);
    const Sdf slab = roundedRect(x, y, bw, bh, radius);
    // A pressed slab has no drop shadow, which together with the shift makes it look pushed in.
    if (state != kPressed)
        c.shadow(roundedRect(x, y + 1.5f, bw, bh, radius), palette::shadow(state == kDisabled ? 0.2f : 0.45f),
                 2.0f, box);
    if (state == kHover)
        c.shadow(offset(slab, 1.0f), palette::goldLight().withAlpha(0.55f), 2.5f, box);
    const Rgba colour = stateColour(base, state);
    c.fill(
        slab,
        [&](float, float py)
        {
            const float t = (py - y) / bh;
            return mix(lighten(colour, 0.22f), darken(colour, 0.18f), t);
        },
        box);
    // Sheen over the upper half.
    c.fill(
        intersect(slab, roundedRect(x + 2, y + 1.5f, bw - 4, bh * 0.48f, radius * 0.8f)),
        [&](float, float py)
        {
            const float t = (py - y) / (bh * 0.5f);
            return Rgba{1, 1, 1, 0.22f * (1.0f - t)};
        },
        box);
    // The rim is derived from the state's colour rather than from the base, so it darkens and
    // greys along with the slab. Checked replaces it with a wider light one.
    const Rgba rim = state == kChecked ? palette::goldLight() : darken(colour, 0.35f);
    c.fill(outline(offset(slab, -0.6f), state == kChecked ? 2.4f : 1.2f), rim, box);
    if (state == kChecked)
        c.fill(outline(offset(slab, -3.2f), 1.0f), palette::goldLight().withAlpha(0.6f), box);
    // The pale veil comes last so that it also dulls the sheen and the rim.
    if (state == kDisabled)
        c.fill(slab, Rgba{0.9f, 0.92f, 0.94f, 0.25f}, box);
    return slab;
}

// The dimensions are multiples of s, so an icon scales as a whole. An unknown icon draws nothing
// and leaves the button's slab bare.
void paintIcon(Canvas& c, int icon, float cx, float cy, float s, const Rgba& colour, Box box)
{
    // s is the icon's half size.
    const float t = s * 0.22f; // stroke half width
    switch (icon)
    {
    case kIconClose:
        c.fill(unite(capsule(cx - s * 0.6f, cy - s * 0.6f, cx + s * 0.6f, cy + s * 0.6f, t),
                     capsule(cx - s * 0.6f, cy + s * 0.6f, cx + s * 0.6f, cy - s * 0.6f, t)),
               colour, box);
        break;
    case kIconPrevious:
    case kIconNext:
    {
        // One triangle serves both directions: dir mirrors it about cx, with the tip 0.55s from
        // the centre and the flat side 0.45s on the other side.
        const float dir = icon == kIconNext ? 1.0f : -1.0f;
        c.fill(offset(polygon({{cx - dir * s * 0.45f, cy - s * 0.7f},
                               {cx + dir * s * 0.55f, cy},
                               {cx - dir * s * 0.45f, cy + s * 0.7f}}),
                      0.0f),
               colour, box);
        break;
    }
    case kIconPause:
        c.fill(unite(roundedRect(cx - s * 0.55f, cy - s * 0.6f, s * 0.38f, s * 1.2f, 2.0f),
                     roundedRect(cx + s * 0.17f, cy - s * 0.6f, s * 0.38f, s * 1.2f, 2.0f)),
               colour, box);
        break;
    case kIconUndo:
    {
        // Three quarters of a ring ending in an arrow head.
        const float r = s * 0.55f;
        const Sdf ring = [=](float x, float y)
        {
            // The distance to a ring is how far the point's radius lies from r, less half the
            // stroke. Negative values are inside the shape.
            const float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - t;
            // With y growing downwards, angles from -pi to -pi/2 are the upper left quarter.
            // Raising the distance there to at least 1 puts those points outside the shape.
            const float a = std::atan2(y - cy, x - cx);
            // Leave open the upper left quarter.
            return (a < -kPi * 0.5f) ? std::max(d, 1.0f) : d;
        };
        c.fill(ring, colour, box);
        // The arrow head is placed at the top of the ring, where the open quarter begins, and
        // points left into the gap.
        const float hx = cx - r * 0.05f;
        const float hy = cy - r;
        c.fill(
            polygon({{hx - s * 0.45f, hy}, {hx + s * 0.1f, hy - s * 0.45f}, {hx + s * 0.1f, hy + s * 0.45f}}),
            colour, box);
        break;
    }
    case kIconShuffle:
    {
        // Two cards fanned apart: one solid, one drawn as an outline over it.
        const float cw = s * 0.78f;
        const float chh = s * 1.08f;
        c.fill(rotatedRect(cx - s * 0.22f, cy + s * 0.04f, cw, chh, s * 0.14f, -0.32f), colour, box);
        c.fill(outline(rotatedRect(cx + s * 0.24f, cy - s * 0.02f, cw, chh, s * 0.14f, 0.3f), t * 0.9f),
               colour, box);
        break;
    }
    case kIconJoker:
        c.fill(star(cx, cy + s * 0.05f, s * 0.8f, s * 0.36f, 5), colour, box);
        break;
    case kIconHelp:
    {
        const float r = s * 0.38f;
        const Sdf hook = [=](float x, float y)
        {
            const float ox = x - cx;
            const float oy = y - (cy - s * 0.22f);
            const float d = std::fabs(std::sqrt(ox * ox + oy * oy) - r) - t * 0.85f;
            const float a = std::atan2(oy, ox);
            // Cuts the ring from 99 to 180 degrees, which is the lower left with y growing
            // downwards. What remains is the bow of the question mark, ending just past its lowest
            // point.
            return (a > kPi * 0.55f) ? std::max(d, 1.0f) : d;
        };
        // The stem begins at 0.16s below cy, which is the lowest point of the bow: -0.22s + 0.38s.
        // Changing the radius or the bow's centre means moving the stem too.
        c.fill(unite(hook, capsule(cx, cy + s * 0.16f, cx, cy + s * 0.3f, t * 0.85f)), colour, box);
        c.fill(circle(cx, cy + s * 0.62f, t * 1.05f), colour, box);
        break;
    }
    case kIconMenu:
        // Three bars at -0.42s, 0 and +0.42s from the centre.
        for (int i = -1; i <= 1; ++i)
            c.fill(capsule(cx - s * 0.55f, cy + i * s * 0.42f, cx + s * 0.55f, cy + i * s * 0.42f, t * 0.75f),
                   colour, box);
        break;
    case kIconPlus:
        c.fill(unite(capsule(cx - s * 0.55f, cy, cx + s * 0.55f, cy, t),
                     capsule(cx, cy - s * 0.55f, cx, cy + s * 0.55f, t)),
               colour, box);
        break;
    case kIconMinus:
        c.fill(capsule(cx - s * 0.55f, cy, cx + s * 0.55f, cy, t), colour, box);
        break;
    default:
        break;
    }
}

Canvas paintButtonStrip(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // The frame width comes from the catalogue, while the loop paints five states, so such an
    // entry needs five frames to show them correctly.
    const int w = e.width / e.frames;
    const Rgba base = schemeColour(e.variant);
    for (int state = 0; state < 5; ++state)
        paintSlab(c, state * w, w, e.height, state, base, (e.height - 6) * 0.42f);
    return c;
}

Canvas paintIconButtonStrip(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const int w = e.width / e.frames;
    for (int state = 0; state < 5; ++state)
    {
        const int x0 = state * w;
        // The radius is half the slab's height, (h - 7.5) / 2, which gives fully round ends: 20.25
        // for h = 48. It depends on the margins inside paintSlab.
        paintSlab(c, x0, w, e.height, state, palette::teal(), (e.height - 6) * 0.5f - 0.75f);
        // The same shift that paintSlab uses, so the icon moves down together with its button.
        const float press = state == kPressed ? 1.5f : 0.0f;
        const float cx = x0 + w * 0.5f;
        const float cy = e.height * 0.5f - 0.5f + press;
        const float s = e.height * 0.26f;
        const Box box = frameBox(x0, w, e.height);
        const Rgba ink = state == kDisabled ? Rgba::hex(0xe4e8eb) : palette::cream();
        // A faint drop under the icon keeps it legible on the sheen.
        Canvas shade(e.width, e.height);
        // The icon is painted twice, first in shadow colour 1.2 pixels lower. Its own canvas lets
        // the shadow be composed as a whole before it goes onto the button.
        paintIcon(shade, e.variant, cx, cy + 1.2f, s, palette::shadow(0.35f), box);
        c.draw(shade, 0, 0);
        paintIcon(c, e.variant, cx, cy, s, ink, box);
    }
    return c;
}

Canvas paintCheckBox(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const int w = e.width / e.frames;
    for (int state = 0; state < 5; ++state)
    {
        const int x0 = state * w;
        const Box box = frameBox(x0, w, e.height);
        if (state == kChecked)
        {
            // The mark alone: it is drawn over frame 0, 1 or 2.
            const float cx = x0 + w * 0.5f;
            const float cy = e.height * 0.5f;
            // The two strokes share the point (cx - 2.5, cy + 7), so their round ends merge into
            // one corner.
            const Sdf tick = unite(capsule(cx - 9.0f, cy + 0.5f, cx - 2.5f, cy + 7.0f, 2.8f),
                                   capsule(cx - 2.5f, cy + 7.0f, cx + 10.0f, cy - 8.0f, 2.8f));
            c.shadow(offset(tick, 0.5f), palette::shadow(0.35f), 1.5f, box);
            c.fill(tick, Rgba::hex(0x1f7a6a), box);
            // Skips the box itself, leaving the ground of this frame transparent so that the frame
            // underneath shows through.
            continue;
        }
        // Wider than the buttons' margin of 3, and the hover glow drawn around the body fits into
        // it.
        const float inset = 5.0f;
        const Sdf body = roundedRect(x0 + inset, inset, w - 2 * inset, e.height - 2 * inset, 7.0f);
        c.shadow(roundedRect(x0 + inset, inset + 1.5f, w - 2 * inset, e.height - 2 * inset, 7.0f),
                 palette::shadow(0.4f), 2.0f, box);
        if (state == kHover)
            c.shadow(offset(body, 1.0f), palette::goldLight().withAlpha(0.6f), 2.5f, box);
        const Rgba top = state == kPressed ? Rgba::hex(0xdfe7e6) : palette::cream();
        const Rgba bottom = state == kPressed ? Rgba::hex(0xc9d6d4) : palette::paper();
        c.fill(
            body, [&](float, float y) { return mix(top, bottom, y / e.height); }, box);
        const Rgba rim =
            state == kDisabled ? palette::slate() : (state == kHover ? palette::teal() : Rgba::hex(0x2b6f6e));
        c.fill(outline(offset(body, -0.8f), 1.8f), rim, box);
        // The body is veiled after its rim is drawn, so the part of the rim inside the body fades
        // as well.
        if (state == kDisabled)
            c.fill(body, Rgba{0.75f, 0.78f, 0.8f, 0.45f}, box);
    }
    return c;
}

Canvas paintSwitchTrack(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float h = e.height - 4.0f;
    const Sdf track = roundedRect(2, 2, e.width - 4.0f, h, h * 0.5f);
    c.fill(track, [&](float, float y)
           { return mix(darken(palette::deepSea(), 0.2f), palette::sea(), y / e.height); });
    c.fill(outline(offset(track, -0.6f), 1.2f), palette::shadow(0.6f));
    // Inner shadow along the top edge.
    c.fill(subtract(track, roundedRect(2, 4.5f, e.width - 4.0f, h, h * 0.5f)), palette::shadow(0.5f));
    // Visible right half when the thumb sits left (checked): a tick.
    const float cy = e.height * 0.5f;
    const float rx = e.width * 0.73f;
    // The two marks are centred at 0.73 and 0.27 of the width. Both are part of the one picture,
    // and the thumb is what hides the one that doesn't apply.
    c.fill(unite(capsule(rx - 7.0f, cy, rx - 2.0f, cy + 5.0f, 2.2f),
                 capsule(rx - 2.0f, cy + 5.0f, rx + 7.0f, cy - 6.0f, 2.2f)),
           palette::mint());
    // Visible left half when the thumb sits right: a ring for "off".
    c.fill(outline(circle(e.width * 0.27f, cy, 6.0f), 2.4f), palette::slate());
    return c;
}

Canvas paintSwitchThumb(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // Three pixels stay free on either side for the shadow, which lies 1.5 pixels lower than the
    // disc.
    const float r = e.width * 0.5f - 3.0f;
    const float cx = e.width * 0.5f;
    const float cy = e.height * 0.5f - 0.5f;
    c.shadow(circle(cx, cy + 1.5f, r), palette::shadow(0.5f), 2.0f);
    c.fill(circle(cx, cy, r), [&](float, float y)
           { return mix(palette::white(), Rgba::hex(0xd9dfe3), (y - cy + r) / (2 * r)); });
    c.fill(outline(circle(cx, cy, r - 0.5f), 1.0f), Rgba::hex(0x9aa7ae));
    return c;
}

// The left half is the empty trough and the right half the same trough with the bar in it. Both
// lie at the same place within their half, so the two differ by nothing but the fill. Progress bar
// and slider track share this and pass different fill colours.
Canvas paintBarHalves(const PictureEntry& e, const Rgba& fillColour)
{
    Canvas c(e.width, e.height);
    const int w = e.width / 2;
    const float h = e.height - 4.0f;
    for (int half = 0; half < 2; ++half)
    {
        const float x0 = half * w + 2.0f;
        const Box box = frameBox(half * w, w, e.height);
        const Sdf trough = roundedRect(x0, 2, w - 4.0f, h, h * 0.5f);
        c.fill(
            trough,
            [&](float, float y) { return mix(Rgba::hex(0x0f2130), Rgba::hex(0x27465a), y / e.height); }, box);
        c.fill(outline(offset(trough, -0.5f), 1.0f), Rgba::hex(0x061018, 0.8f), box);
        if (half == 1)
        {
            // Shrinking the trough by 2 gives a bar with matching round ends and an even dark
            // border around it.
            const Sdf bar = offset(trough, -2.0f);
            c.fill(
                bar,
                [&](float, float y)
                { return mix(lighten(fillColour, 0.3f), darken(fillColour, 0.15f), (y - 2) / h); },
                box);
            // Intersecting with the bar keeps the gloss inside the rounded ends.
            c.fill(intersect(bar, roundedRect(x0 + 3, 4, w - 10.0f, h * 0.35f, h * 0.2f)),
                   Rgba{1, 1, 1, 0.3f}, box);
        }
    }
    return c;
}

Canvas paintSliderThumb(const PictureEntry& e, float cxShift = 0.0f)
{
    Canvas c(e.width, e.height);
    const float r = e.width * 0.5f - 3.0f;
    const float cx = e.width * 0.5f + cxShift;
    const float cy = e.height * 0.5f - 0.5f;
    c.shadow(circle(cx, cy + 1.5f, r), palette::shadow(0.5f), 2.0f);
    c.fill(circle(cx, cy, r), [&](float, float y)
           { return mix(palette::goldLight(), palette::goldDark(), (y - cy + r) / (2 * r)); });
    // A pale centre on the gold disc sets this thumb apart from the plain white one of the switch.
    c.fill(circle(cx, cy, r * 0.35f), palette::cream().withAlpha(0.85f));
    c.fill(outline(circle(cx, cy, r - 0.5f), 1.0f), darken(palette::goldDark(), 0.25f));
    return c;
}

// The 13 frames: minus x3, plus x3, thumb x3, start cap, track, end cap,
// fill. Caps lie along x; track and fill run along y because the slider
// turns them a quarter turn against the caps.
Canvas paintStepSlider(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const int w = e.width / e.frames;
    const int h = e.height;
    const float groove = 10.0f;
    // Thirteen frames are painted whatever the catalogue says, so the entry's frame count has to
    // agree with this number for w to be right.
    for (int frame = 0; frame < 13; ++frame)
    {
        const int x0 = frame * w;
        const Box box = frameBox(x0, w, h);
        const float cx = x0 + w * 0.5f;
        const float cy = h * 0.5f;
        if (frame < 6)
        {
            // The remainder gives normal, hover or pressed, which works because those states are
            // the values 0 to 2. Frame 4 is the plus button in its hover state.
            const int state = frame % 3;
            paintSlab(c, x0, w, h, state, palette::teal(), (h - 6) * 0.5f - 0.75f);
            paintIcon(c, frame < 3 ? kIconMinus : kIconPlus, cx,
                      cy - 0.5f + (state == kPressed ? 1.5f : 0.0f), h * 0.27f, palette::cream(), box);
        }
        else if (frame < 9)
        {
            // Frames 6 to 8 give states 0 to 2 for the thumb: hover lightens the top of the disc
            // and pressed darkens the bottom.
            const int state = frame - 6;
            const float r = w * 0.5f - 4.0f;
            const Rgba top = state == 1 ? palette::goldLight() : lighten(palette::gold(), 0.2f);
            const Rgba bottom = state == 2 ? darken(palette::goldDark(), 0.2f) : palette::goldDark();
            c.shadow(circle(cx, cy + 1.5f, r), palette::shadow(0.5f), 2.0f, box);
            c.fill(
                circle(cx, cy, r), [&](float, float y) { return mix(top, bottom, (y - cy + r) / (2 * r)); },
                box);
            c.fill(circle(cx, cy, r * 0.35f), palette::cream().withAlpha(0.85f), box);
        }
        else if (frame == 9 || frame == 11)
        {
            const bool start = frame == 9;
            // The open end runs past the frame edge so it meets the track
            // square; the box clips it there.
            const Sdf cap = roundedRect(start ? cx - groove * 0.5f : x0 - groove * 2.0f, cy - groove * 0.5f,
                                        w * 0.5f + groove * 2.5f, groove, groove * 0.5f);
            c.fill(cap, Rgba::hex(0x16303f), box);
            c.fill(outline(offset(cap, -0.5f), 1.0f), Rgba::hex(0x061018, 0.7f), box);
        }
        else
        {
            const bool fill = frame == 12;
            for (int y = 0; y < h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                {
                    // Distance of the pixel's centre from the groove's side, negative inside. Only
                    // x counts, so the picture is the same in every row and can be repeated or
                    // stretched along y.
                    const float d = std::fabs(x + 0.5f - cx) - groove * 0.5f;
                    // Turns the distance into a one-pixel soft edge. With an even frame width the
                    // side falls between two pixels and is sharp; with an odd one the pixel on the
                    // side gets a coverage of 0.5.
                    const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                    if (coverage <= 0.0f)
                        continue;
                    // Runs from 0 to 1 across the groove. The shading goes sideways here, unlike
                    // in the other controls, because the fill is turned by a quarter in use.
                    const float across = (x + 0.5f - (cx - groove * 0.5f)) / groove;
                    Rgba colour =
                        fill ? mix(lighten(palette::teal(), 0.3f), darken(palette::teal(), 0.1f), across)
                             : Rgba::hex(0x16303f);
                    // Darkens the outermost pixel inside the groove on both sides, in line with
                    // the dark rim of the caps. The fill has no such edge.
                    if (!fill && d > -1.0f)
                        colour = Rgba::hex(0x061018, 0.9f);
                    c.blend(x, y, colour, coverage);
                }
        }
    }
    return c;
}

Canvas paintPageDots(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // The left half is the bright dot with a glow, the right half the smaller faint one. The split
    // is fixed at two, whatever the entry's frame count says.
    const int w = e.width / 2;
    const float cy = e.height * 0.5f;
    const float cx0 = w * 0.5f;
    c.shadow(circle(cx0, cy, 6.5f), palette::goldLight().withAlpha(0.6f), 2.5f, frameBox(0, w, e.height));
    c.fill(
        circle(cx0, cy, 6.0f),
        [&](float, float y) { return mix(palette::goldLight(), palette::goldDark(), (y - cy + 6) / 12); },
        frameBox(0, w, e.height));
    c.fill(circle(w + w * 0.5f, cy, 4.5f), palette::cream().withAlpha(0.55f), frameBox(w, w, e.height));
    return c;
}

Canvas paintCursor(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // The corners go round the arrow from its tip at (2.5, 2.5), down the left side and round the
    // tail. The margin of 2.5 leaves room for the dark outline, which grows the shape by 1.2.
    const std::vector<Vec2> arrow{{2.5f, 2.5f},   {2.5f, 24.0f},  {8.0f, 19.0f}, {12.5f, 28.5f},
                                  {16.5f, 26.5f}, {12.0f, 17.5f}, {19.0f, 17.5f}};
    const Sdf shape = polygon(arrow);
    Canvas drop(e.width, e.height);
    // Asking the shape about a point shifted back by (1.5, 2) moves the shadow right and down by
    // that much.
    drop.shadow([&](float x, float y) { return shape(x - 1.5f, y - 2.0f); }, palette::shadow(0.45f), 2.0f);
    c.draw(drop, 0, 0);
    // The outline is a grown copy of the arrow beneath the white one, so the light fill has to
    // come second.
    c.fill(offset(shape, 1.2f), palette::ink());
    c.fill(shape, [&](float, float y) { return mix(palette::white(), Rgba::hex(0xe6ecef), y / 28.0f); });
    return c;
}

Canvas paintEarTile(const PictureEntry& e)
{
    // Repeats both ways: a quiet diagonal weave on deep blue, seamless
    // because the pattern's period divides the tile.
    Canvas c(e.width, e.height);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
        {
            // Distance from the middle of a 16-pixel stripe along one diagonal; v does the same
            // for the other. The tile's sides must be multiples of 16 for the edges to meet.
            const float u = std::fabs(std::fmod(static_cast<float>(x + y), 16.0f) - 8.0f);
            // x - y can be negative, where fmod would return a negative remainder. Adding 64
            // prevents that down to -64 and, as a multiple of 16, doesn't shift the pattern.
            const float v = std::fabs(std::fmod(static_cast<float>(x - y + 64), 16.0f) - 8.0f);
            // On whole pixels this gives 1 on a line, 0.4 one pixel beside it and 0 from two
            // pixels on.
            const float line = std::clamp(1.4f - std::min(u, v), 0.0f, 1.0f);
            c.setPixel(x, y, mix(palette::night(), palette::deepSea(), line * 0.6f));
        }
    return c;
}

Canvas paintEarLine(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // One flat colour, so clear is enough and the line can be stretched without a visible change.
    c.clear(palette::goldDark().withAlpha(0.85f));
    return c;
}
// Fraction f of a ring (clockwise from the top) as a shape.
Sdf ringArc(float cx, float cy, float r, float width, float f)
{
    return [=](float x, float y)
    {
        const float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - width * 0.5f;
        // Swapping the usual arguments and negating y moves the zero angle to the top and makes it
        // grow clockwise: a point straight right of the centre gives pi/2.
        float a = std::atan2(x - cx, -(y - cy)); // 0 at the top, clockwise
        // atan2 gives negative angles for the left half, and adding a full turn makes them run on
        // from pi to 2 pi. With f = 0.25 the arc then covers the upper right quarter.
        if (a < 0.0f)
            a += 2.0f * kPi;
        return a <= f * 2.0f * kPi ? d : std::max(d, 1.0f);
    };
}

Canvas paintHud(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const int w = e.width / e.frames;
    switch (e.variant)
    {
    case kHudBar:
        // The shape reaches 20 pixels past the top and sides, more than its radius of 18, so the
        // rounded corners lie outside the canvas. What shows is a plain band that ends 2 pixels
        // above the bottom.
        c.fill(roundedRect(-20, -20, e.width + 40.0f, e.height + 18.0f, 18.0f), [&](float, float y)
               { return mix(Rgba::hex(0x0f2231, 0.85f), Rgba::hex(0x1d3b52, 0.75f), y / e.height); });
        c.fill(capsule(24, e.height - 3.0f, e.width - 24.0f, e.height - 3.0f, 0.8f),
               palette::gold().withAlpha(0.6f));
        break;
    case kHudCounter:
    {
        // A radius of half the height turns the rectangle into a pill.
        const Sdf pill = roundedRect(3, 3, e.width - 6.0f, e.height - 6.0f, (e.height - 6.0f) * 0.5f);
        c.shadow(offset(pill, 0.5f), palette::shadow(0.4f), 2.0f);
        c.fill(pill, [&](float, float y)
               { return mix(Rgba::hex(0x24465e, 0.92f), Rgba::hex(0x152b3c, 0.92f), y / e.height); });
        c.fill(outline(offset(pill, -0.8f), 1.6f), palette::gold().withAlpha(0.8f));
        break;
    }
    case kHudMultiplier:
    case kHudLevelProgress:
        for (int f = 0; f < e.frames; ++f)
        {
            const float cx = f * w + w * 0.5f;
            const float cy = e.height * 0.5f;
            // Goes from 0 in the first frame to 1 in the last; five frames give 0, 0.25, 0.5, 0.75
            // and 1. The entry needs at least two frames, as the divisor is one less than their
            // number.
            const float fill = static_cast<float>(f) / (e.frames - 1);
            const Box box = frameBox(f * w, w, e.height);
            if (e.variant == kHudMultiplier)
            {
                c.fill(circle(cx, cy, 27.0f), Rgba::hex(0x14283a, 0.85f), box);
                c.fill(outline(circle(cx, cy, 22.0f), 7.0f), Rgba::hex(0x2b4a60), box);
                // The first frame shows the empty ring. Calling ringArc with 0 would still let
                // through points at an angle of exactly 0.
                if (f > 0)
                    c.fill(ringArc(cx, cy, 22.0f, 7.0f, fill), mix(palette::teal(), palette::gold(), fill),
                           box);
            }
            else
            {
                const Sdf shape = star(cx, cy + 2.0f, 27.0f, 12.0f, 5);
                c.fill(shape, Rgba::hex(0x2b4a60, 0.9f), box);
                // The surface of the filling: 27 below the centre when empty, at the centre when
                // half full and 27 above when full. The star's top is 25 above the centre, so the
                // last frame is filled completely.
                const float level = cy + 27.0f - 54.0f * fill;
                // level - y is negative below the surface, so the intersection keeps the part of
                // the star under it.
                c.fill(intersect(shape, [=](float, float y) { return level - y; }), palette::gold(), box);
                c.fill(outline(offset(shape, -0.5f), 1.5f), palette::goldLight(), box);
            }
        }
        break;
    case kHudThrowSlot:
    {
        const Sdf box = roundedRect(3, 3, e.width - 6.0f, e.height - 6.0f, 8.0f);
        c.fill(box, Rgba::hex(0x14283a, 0.85f));
        c.fill(outline(offset(box, -0.8f), 1.6f), palette::goldLight().withAlpha(0.8f));
        break;
    }
    case kHudCardSlot:
    {
        const Sdf card = roundedRect(4, 4, e.width - 8.0f, e.height - 8.0f, 7.0f);
        c.fill(card, palette::night().withAlpha(0.3f));
        // Dashed rim: the outline broken by a pattern along its perimeter.
        c.fill(
            [=](float x, float y)
            {
                // Describes a band 2 pixels wide just inside the card's edge.
                const float d = std::fabs(card(x, y) + 1.0f) - 1.0f;
                // Along a horizontal or vertical side x + y changes by one per pixel, so it can
                // stand in for the length along the rim: dashes of 7 pixels with gaps of 5.
                const float along = x + y;
                return std::fmod(along, 12.0f) < 7.0f ? d : std::max(d, 1.0f);
            },
            palette::cream().withAlpha(0.55f));
        break;
    }
    case kHudTutorialArrow:
    case kHudTutorialArrow + 1:
    case kHudTutorialArrow + 2:
    {
        // A thick gold arrow with a dark rim. It is drawn along its length
        // and laid down: the tip at the bottom edge, the top edge (variant
        // + 1) or the right edge (variant + 2).
        const int turn = e.variant - kHudTutorialArrow;
        const float length = turn == 2 ? float(e.width) : float(e.height);
        const float across = turn == 2 ? float(e.height) : float(e.width);
        // Maps a position across the arrow (a) and along it (l) to canvas coordinates, so the
        // polygon below is written once for the three directions.
        const auto at = [=](float a, float l) -> Vec2
        {
            if (turn == 1)
                return {a, length - l};
            if (turn == 2)
                return {l, a};
            return {a, l};
        };
        const float mid = across * 0.5f;
        const float head = length * 0.5f;
        // A shaft 20 pixels wide runs to half the length, where the head widens to 48 and narrows
        // to the tip. Four pixels stay free at both ends for shadow and rim.
        const Sdf shape = polygon({at(mid - 10.0f, 4.0f), at(mid + 10.0f, 4.0f), at(mid + 10.0f, head),
                                   at(mid + 24.0f, head), at(mid, length - 4.0f), at(mid - 24.0f, head),
                                   at(mid - 10.0f, head)});
        c.shadow(offset(shape, 1.0f), palette::shadow(0.5f), 3.0f);
        c.fill(offset(shape, 1.5f), palette::ink());
        c.fill(shape,
               [&](float, float y) { return mix(palette::goldLight(), palette::goldDark(), y / e.height); });
        break;
    }
    // Variants without a case of their own also end here. As above, the entry needs two frames or
    // more.
    default: // bonus burst
        for (int f = 0; f < e.frames; ++f)
        {
            const float t = static_cast<float>(f) / (e.frames - 1);
            const float cx = f * w + w * 0.5f;
            const float cy = e.height * 0.5f;
            const Box box = frameBox(f * w, w, e.height);
            // Falls slowly at first and then faster: 1 at the start, about 0.79 halfway and 0.15
            // in the last frame, so the burst is still faintly visible there.
            const float fade = 1.0f - 0.85f * t * t;
            // Glow, star and ring grow together with t, the ring from 10 to 44 pixels. The box
            // cuts off what would reach into the next frame.
            c.shadow(circle(cx, cy, 6.0f + 30.0f * t), palette::goldLight().withAlpha(0.6f * fade), 8.0f,
                     box);
            c.fill(star(cx, cy, 12.0f + 30.0f * t, 5.0f + 12.0f * t, 8, t),
                   palette::goldLight().withAlpha(fade), box);
            c.fill(outline(circle(cx, cy, 10.0f + 34.0f * t), 2.0f), palette::cream().withAlpha(fade * 0.8f),
                   box);
        }
        break;
    }
    return c;
}
// A cup on a stand: gold once earned, a dim silhouette before.
Canvas paintTrophy(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    const float cx = w * 0.5f;
    // The half-plane keeps what lies below 0.14h and so cuts the ellipse to a flat rim. The
    // ellipse ends at 0.64h, below the stem's start at 0.6h, so the two overlap without a gap.
    const Sdf bowl =
        intersect(ellipse(cx, h * 0.22f, w * 0.3f, h * 0.42f), [=](float, float y) { return h * 0.14f - y; });
    const Sdf handles = unite(outline(circle(cx - w * 0.3f, h * 0.34f, w * 0.11f), 5.0f),
                              outline(circle(cx + w * 0.3f, h * 0.34f, w * 0.11f), 5.0f));
    const Sdf stem = roundedRect(cx - w * 0.05f, h * 0.6f, w * 0.1f, h * 0.16f, 2.0f);
    const Sdf base = roundedRect(cx - w * 0.24f, h * 0.76f, w * 0.48f, h * 0.12f, 4.0f);
    // Joining the parts before painting makes shadow and outline follow the whole cup instead of
    // showing seams between bowl, stem and base.
    const Sdf cup = unite(unite(bowl, handles), unite(stem, base));
    // Variant 1 is the gold cup; other values give the dim one, which has no star.
    const bool earned = e.variant == 1;
    c.shadow(offset(cup, 0.5f), palette::shadow(0.45f), 3.0f);
    if (earned)
    {
        c.fill(cup, [&](float, float y) { return mix(palette::goldLight(), palette::goldDark(), y / h); });
        c.fill(outline(offset(cup, -0.6f), 1.4f), palette::goldDark());
        c.fill(star(cx, h * 0.36f, w * 0.12f, w * 0.05f, 5), palette::cream());
    }
    else
    {
        c.fill(cup, palette::slate().withAlpha(0.8f));
        c.fill(outline(offset(cup, -0.6f), 1.4f), palette::night().withAlpha(0.8f));
    }
    return c;
}
// The ring around one choice of an options list; the picture of the choice
// shows through the middle.
Canvas paintChoiceFrame(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const int w = e.width / e.frames;
    const int h = e.height;
    for (int state = 0; state < 5; ++state)
    {
        const int x0 = state * w;
        const Box box = frameBox(x0, w, h);
        // Used just through outline(), so the middle of the frame stays empty.
        const Sdf ring = roundedRect(x0 + 3.0f, 3.0f, w - 6.0f, h - 6.0f, 9.0f);
        if (state == kChecked)
        {
            // The chosen ring and a badge with a tick in the lower right,
            // drawn over frame 0, 1 or 2.
            c.shadow(outline(ring, 3.0f), palette::goldLight().withAlpha(0.7f), 3.0f, box);
            c.fill(outline(ring, 4.0f), palette::gold(), box);
            // The badge's centre is 17 pixels from the right and bottom edges. With its radius of
            // 12 that leaves 5 pixels, and it covers the ring's corner because it is painted after
            // the ring.
            const float bx = x0 + w - 17.0f;
            const float by = h - 17.0f;
            c.shadow(circle(bx, by + 1.0f, 12.0f), palette::shadow(0.45f), 2.0f, box);
            c.fill(circle(bx, by, 12.0f), palette::gold(), box);
            c.fill(outline(circle(bx, by, 12.0f), 1.2f), palette::goldDark(), box);
            const Sdf tick = unite(capsule(bx - 6.0f, by + 0.5f, bx - 1.5f, by + 5.0f, 2.0f),
                                   capsule(bx - 1.5f, by + 5.0f, bx + 6.5f, by - 5.5f, 2.0f));
            c.fill(tick, palette::cream(), box);
            continue;
        }
        const Rgba rim = state == kDisabled
                             ? palette::slate().withAlpha(0.6f)
                             : (state == kHover ? palette::goldLight() : palette::cream().withAlpha(0.55f));
        if (state == kHover)
            c.shadow(outline(ring, 2.0f), palette::goldLight().withAlpha(0.5f), 3.0f, box);
        // A pressed ring is gold and thicker, so the rim colour chosen above applies to the
        // normal, hover and disabled states.
        c.fill(outline(ring, state == kPressed ? 2.6f : 1.6f), state == kPressed ? palette::gold() : rim,
               box);
    }
    return c;
}
} // namespace

// An unknown kind yields an untouched canvas of the catalogued size rather than an error. A new
// kind therefore needs its case here, or in the caller's switch, before it shows anything.
Canvas paintControl(const PictureEntry& e)
{
    switch (e.kind)
    {
    case PictureKind::Button:
        return paintButtonStrip(e);
    case PictureKind::IconButton:
        return paintIconButtonStrip(e);
    case PictureKind::CheckBox:
        return paintCheckBox(e);
    case PictureKind::SwitchTrack:
        return paintSwitchTrack(e);
    case PictureKind::SwitchThumb:
        return paintSwitchThumb(e);
    case PictureKind::ProgressBar:
        return paintBarHalves(e, palette::gold());
    case PictureKind::SliderTrack:
        return paintBarHalves(e, palette::teal());
    case PictureKind::SliderThumb:
        return paintSliderThumb(e);
    case PictureKind::StepSlider:
        return paintStepSlider(e);
    case PictureKind::PageDots:
        return paintPageDots(e);
    case PictureKind::Cursor:
        return paintCursor(e);
    case PictureKind::EarTile:
        return paintEarTile(e);
    case PictureKind::EarLine:
        return paintEarLine(e);
    case PictureKind::HudPiece:
        return paintHud(e);
    case PictureKind::Trophy:
        return paintTrophy(e);
    case PictureKind::ChoiceFrame:
        return paintChoiceFrame(e);
    case PictureKind::TrophyBadge:
        return paintTrophyBadge(e);
    default:
        return Canvas(e.width, e.height);
    }
}

} // namespace kestools
