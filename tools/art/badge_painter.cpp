#include "tools/art/badge_painter.h"

#include <algorithm>
#include <vector>

#include "tools/art/palette.h"
#include "tools/common/shapes.h"

namespace kestools
{

namespace
{

// Shapes laid over each other from the first up, each cut back by a gap
// around the one above it so that their edges show.
Sdf separated(const std::vector<Sdf>& shapes, float gap)
{
    Sdf out = shapes.back();
    for (size_t i = shapes.size() - 1; i-- > 0;)
    {
        Sdf below = shapes[i];
        for (size_t k = i + 1; k < shapes.size(); ++k)
            below = subtract(below, offset(shapes[k], gap));
        out = unite(out, below);
    }
    return out;
}

// The emblem of a badge, centred on (cx, cy) within a face of radius r.
Sdf badgeEmblem(int emblem, float cx, float cy, float r)
{
    switch (emblem)
    {
    case kEmblemCoins:
    {
        // Three coins stacked askew, a thin gap under each.
        const Sdf bottom = roundedRect(cx - r * 0.42f, cy + r * 0.18f, r * 0.84f, r * 0.24f, r * 0.12f);
        const Sdf middle = roundedRect(cx - r * 0.36f, cy - r * 0.08f, r * 0.84f, r * 0.24f, r * 0.12f);
        const Sdf top = roundedRect(cx - r * 0.46f, cy - r * 0.34f, r * 0.84f, r * 0.24f, r * 0.12f);
        return separated({bottom, middle, top}, r * 0.05f);
    }
    case kEmblemJoker:
        return star(cx, cy + r * 0.04f, r * 0.6f, r * 0.26f, 5);
    case kEmblemShuffle:
    {
        const Sdf upper =
            unite(capsule(cx - r * 0.5f, cy - r * 0.22f, cx + r * 0.18f, cy - r * 0.22f, r * 0.09f),
                  polygon({{cx + r * 0.12f, cy - r * 0.46f},
                           {cx + r * 0.52f, cy - r * 0.22f},
                           {cx + r * 0.12f, cy + r * 0.02f}}));
        const Sdf lower =
            unite(capsule(cx + r * 0.5f, cy + r * 0.22f, cx - r * 0.18f, cy + r * 0.22f, r * 0.09f),
                  polygon({{cx - r * 0.12f, cy - r * 0.02f},
                           {cx - r * 0.52f, cy + r * 0.22f},
                           {cx - r * 0.12f, cy + r * 0.46f}}));
        return unite(upper, lower);
    }
    case kEmblemUndo:
    {
        // The upper half of a ring running back to an arrow head on the left.
        const Sdf arc = intersect(outline(circle(cx, cy + r * 0.08f, r * 0.38f), r * 0.1f),
                                  [=](float, float y) { return y - (cy + r * 0.08f); });
        const Sdf tail = capsule(cx + r * 0.38f, cy + r * 0.08f, cx + r * 0.38f, cy + r * 0.4f, r * 0.1f);
        const Sdf head = polygon({{cx - r * 0.64f, cy + r * 0.08f},
                                  {cx - r * 0.12f, cy + r * 0.08f},
                                  {cx - r * 0.38f, cy + r * 0.46f}});
        return unite(unite(arc, tail), head);
    }
    case kEmblemSlots:
    {
        Sdf cards = roundedRect(cx - r * 0.58f, cy - r * 0.28f, r * 0.32f, r * 0.56f, r * 0.06f);
        cards = unite(cards, roundedRect(cx - r * 0.16f, cy - r * 0.28f, r * 0.32f, r * 0.56f, r * 0.06f));
        return unite(cards, roundedRect(cx + r * 0.26f, cy - r * 0.28f, r * 0.32f, r * 0.56f, r * 0.06f));
    }
    case kEmblemStrike:
    {
        // A bowling pin: head, neck and belly.
        Sdf pin = circle(cx, cy - r * 0.4f, r * 0.16f);
        pin = unite(pin, roundedRect(cx - r * 0.08f, cy - r * 0.32f, r * 0.16f, r * 0.24f, r * 0.05f));
        return unite(pin, ellipse(cx, cy + r * 0.2f, r * 0.26f, r * 0.38f));
    }
    case kEmblemPack:
    {
        // A fan of three cards, each one's edge showing over the one below.
        const Sdf left = rotatedRect(cx - r * 0.2f, cy + r * 0.02f, r * 0.42f, r * 0.6f, r * 0.06f, -0.35f);
        const Sdf middle = rotatedRect(cx, cy - r * 0.04f, r * 0.42f, r * 0.6f, r * 0.06f, 0.0f);
        const Sdf right = rotatedRect(cx + r * 0.2f, cy + r * 0.02f, r * 0.42f, r * 0.6f, r * 0.06f, 0.35f);
        return separated({left, middle, right}, r * 0.06f);
    }
    default: // crown
        return polygon({{cx - r * 0.56f, cy + r * 0.36f},
                        {cx - r * 0.56f, cy - r * 0.32f},
                        {cx - r * 0.28f, cy + r * 0.02f},
                        {cx, cy - r * 0.46f},
                        {cx + r * 0.28f, cy + r * 0.02f},
                        {cx + r * 0.56f, cy - r * 0.32f},
                        {cx + r * 0.56f, cy + r * 0.36f}});
    }
}

} // namespace

// A gold rim around a sea-blue face once earned; a dim slate disc before.
Canvas paintTrophyBadge(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width);
    const float h = float(e.height);
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float r = std::min(w, h) * 0.44f;
    const bool earned = e.variant % 2 == 1;
    const Sdf disc = circle(cx, cy, r);
    const Sdf face = circle(cx, cy, r * 0.8f);
    const Sdf mark = badgeEmblem(e.variant / 2, cx, cy, r * 0.8f);
    c.shadow(offset(disc, 0.5f), palette::shadow(0.45f), 3.0f);
    if (earned)
    {
        c.fill(disc, [&](float, float y) { return mix(palette::goldLight(), palette::goldDark(), y / h); });
        c.fill(face, [&](float, float y) { return mix(palette::sea(), palette::deepSea(), y / h); });
        c.fill(outline(face, 1.2f), palette::goldDark());
        c.shadow(offset(mark, 0.5f), palette::shadow(0.5f), 2.0f);
        c.fill(mark, [&](float, float y) { return mix(palette::cream(), palette::goldLight(), y / h); });
    }
    else
    {
        c.fill(disc, palette::slate().withAlpha(0.85f));
        c.fill(face, palette::night().withAlpha(0.7f));
        c.fill(mark, palette::slate().withAlpha(0.9f));
    }
    return c;
}

} // namespace kestools
