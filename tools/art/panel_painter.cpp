/*
 * Paints panels, nine-piece sets, the line box and list box parts, each onto a new canvas.
 * paintPanel picks a helper by the entry's kind. The helpers describe a body as a distance shape,
 * then layer fills, shading and rims derived from that shape, so the order of the calls decides
 * what ends up on top.
 */
#include <cmath>

#include "tools/art/gui_painter.h"
#include "tools/art/palette.h"
#include "tools/common/shapes.h"

namespace kestools
{

namespace
{
struct PanelLook
{
    Rgba top;
    Rgba bottom;
    Rgba rim;
    Rgba innerRim;
};

// Only variant 2 is dark and slightly see-through; every other value, 1 included, gets the cream
// look.
PanelLook lookFor(int variant)
{
    if (variant == 2)
        return {Rgba::hex(0x24465e, 0.94f), Rgba::hex(0x152b3c, 0.94f), Rgba::hex(0x5c8aa3),
                palette::gold().withAlpha(0.5f)};
    return {palette::cream(), palette::paper(), Rgba::hex(0xb89a62), palette::gold().withAlpha(0.7f)};
}

// A full panel: a soft shadow margin, a rounded body with a gentle
// gradient, a rim and an inner gold line.
Canvas paintFullPanel(int width, int height, int variant)
{
    Canvas c(width, height);
    const float m = 10.0f;
    const PanelLook look = lookFor(variant);
    // The body sits 2 higher than centred and the shadow 3 lower than the body: at height 420 the
    // body spans y 8 to 408, the shadow 11 to 411.
    const Sdf body = roundedRect(m, m - 2, width - 2 * m, height - 2 * m, 20.0f);
    c.shadow(roundedRect(m, m + 1, width - 2 * m, height - 2 * m, 20.0f), palette::shadow(0.5f), 6.0f);
    c.fill(body, [&](float, float y) { return mix(look.top, look.bottom, y / height); });
    // A light band under the top edge.
    c.fill(intersect(body, roundedRect(m + 3, m + 1, width - 2 * m - 6, 40.0f, 18.0f)),
           [&](float, float y) {
               // Alpha falls from 0.18 at y = 10 to 0.09 at y = 30 and 0 at y = 50; the clamp
               // keeps it from going negative in the band's last row.
               return Rgba{1, 1, 1, 0.18f * std::max(0.0f, 1.0f - (y - m) / 40.0f)};
           });
    c.fill(outline(offset(body, -1.0f), 2.0f), look.rim);
    c.fill(outline(offset(body, -7.0f), 1.2f), look.innerRim);
    return c;
}

// Nine-piece sets are cut from one 72 x 72 master. The fill is flat so
// edges repeat without seams; the corners carry the rounding and rim.
Canvas paintNinePiece(int set, int piece, int size)
{
    // Every piece repaints the whole master, so neighbouring pieces match. The corner ends at 4 +
    // 14 = 18, which fits inside a 24 wide corner piece.
    const int master = size * 3;
    Canvas c(master, master);
    const PanelLook look = lookFor(set == 1 ? 2 : 0);
    const Rgba fill = set == 1 ? Rgba::hex(0x1d3a50, 0.94f) : palette::cream();
    const float m = 4.0f;
    const Sdf body = roundedRect(m, m, master - 2 * m, master - 2 * m, 14.0f);
    // Straight-edged shadow and rims along the repeat axis keep the edges
    // uniform: each is the distance to the body, which is constant along
    // an edge's middle third.
    c.shadow(offset(body, 1.0f), palette::shadow(0.45f), 3.0f);
    c.fill(body, fill);
    c.fill(outline(offset(body, -1.0f), 2.0f), look.rim);
    c.fill(outline(offset(body, -6.0f), 1.2f), look.innerRim);
    // Row major: piece 5 at size 24 is column 2, row 1, cut from (48, 24).
    return c.crop((piece % 3) * size, (piece / 3) * size, size, size);
}

Canvas paintLineBox(int width, int height)
{
    Canvas c(width, height);
    const Sdf field = roundedRect(3, 3, width - 6.0f, height - 6.0f, 10.0f);
    c.fill(offset(field, 1.5f), Rgba::hex(0xffffff, 0.35f));
    c.fill(field, [&](float, float y) { return mix(Rgba::hex(0xe9ecea), palette::white(), y / height); });
    // Subtracting the same shape moved down by 3 leaves a thin strip along the top edge, which
    // reads as an inner shadow.
    c.fill(subtract(field, roundedRect(3, 6, width - 6.0f, height - 6.0f, 10.0f)), palette::shadow(0.18f));
    c.fill(outline(offset(field, -0.6f), 1.6f), Rgba::hex(0x2b6f6e));
    return c;
}

Canvas paintListPanel(int width, int height)
{
    Canvas c(width, height);
    const Sdf body = roundedRect(2, 2, width - 4.0f, height - 4.0f, 12.0f);
    c.fill(body, [&](float, float y) { return mix(Rgba::hex(0xf7f2e6), Rgba::hex(0xeae1cc), y / height); });
    c.fill(subtract(body, roundedRect(2, 5, width - 4.0f, height - 4.0f, 12.0f)), palette::shadow(0.15f));
    c.fill(outline(offset(body, -0.6f), 1.6f), Rgba::hex(0xb89a62));
    return c;
}

Canvas paintListRow(int width, int height)
{
    Canvas c(width, height);
    // For a height of 36 this is a line from y = 34 to 35, inset 14 at both ends.
    c.fill(capsule(14, height - 1.5f, width - 14.0f, height - 1.5f, 0.5f), Rgba::hex(0xb89a62, 0.45f));
    return c;
}

Canvas paintListSelection(int width, int height)
{
    Canvas c(width, height);
    // A radius of half the bar's height makes the ends full half circles.
    const Sdf bar = roundedRect(3, 2, width - 6.0f, height - 4.0f, (height - 4.0f) * 0.5f);
    c.fill(bar,
           [&](float, float y)
           {
               return mix(lighten(palette::teal(), 0.15f).withAlpha(0.85f),
                          darken(palette::teal(), 0.1f).withAlpha(0.85f), y / height);
           });
    c.fill(outline(offset(bar, -0.5f), 1.0f), darken(palette::teal(), 0.3f));
    return c;
}
} // namespace

Canvas paintPanel(const PictureEntry& e)
{
    switch (e.kind)
    {
    case PictureKind::Panel:
        return paintFullPanel(e.width, e.height, e.variant);
    case PictureKind::PanelPiece:
        // Variant 14 gives set 1, piece 5. Only the width is passed on, so pieces must be square.
        return paintNinePiece(e.variant / 9, e.variant % 9, e.width);
    case PictureKind::LineBox:
        return paintLineBox(e.width, e.height);
    case PictureKind::ListPanel:
        return paintListPanel(e.width, e.height);
    case PictureKind::ListRow:
        return paintListRow(e.width, e.height);
    case PictureKind::ListSelection:
        return paintListSelection(e.width, e.height);
    default:
        return Canvas(e.width, e.height);
    }
}

} // namespace kestools
