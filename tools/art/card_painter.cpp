/*
 * Draws playing cards from distance shapes: whole sheets of 13 x 6 cells, single backs and
 * three-card previews. paintCardSheet walks the cells by number, paintCell turns a number into row
 * and column and picks the painter, and the preview functions reuse the same painters. The face
 * painters leave the card's ground transparent, so where a finished card is wanted a base has to
 * be painted first, as paintFacePreview does. Painting runs from back to front: shadow, body, rim,
 * then symbols. Fonts come from one cache that lasts for the run.
 */
#include "tools/art/card_painter.h"

#include <cmath>
#include <string>

#include "tools/art/palette.h"
#include "tools/common/truetype_face.h"

namespace kestools
{

namespace
{
using G = CardGeometry;
constexpr float kPi = 3.14159265358979f;

// The card is the cell less the inset on both sides: 84 - 2 * 4 = 76 wide and 116 - 2 * 4 = 108
// high, with its corner at (4, 4).
const float kCardX = G::kInset;
const float kCardY = G::kInset;
const float kCardW = G::kCellWidth - 2 * G::kInset;
const float kCardH = G::kCellHeight - 2 * G::kInset;

// The corner radius grows by the same amount as the sides, so a grown shape keeps an even distance
// from the card round the corners too.
Sdf cardShape(float grow = 0.0f)
{
    return roundedRect(kCardX - grow, kCardY - grow, kCardW + 2 * grow, kCardH + 2 * grow, G::kRadius + grow);
}

Canvas cell()
{
    return Canvas(G::kCellWidth, G::kCellHeight);
}

const TrueTypeFace& face(const char* file, float size)
{
    // A handful of faces at fixed sizes, loaded once per run.
    struct Entry
    {
        std::string key;
        TrueTypeFace face;
    };
    // Entries are held by pointer, so a reference handed out earlier stays valid when the vector
    // grows. Callers rely on this when they keep a face while others are loaded.
    static std::vector<std::unique_ptr<Entry>> cache;
    // The size belongs to the key because setPixelHeight sets it on the face itself. The condensed
    // file at 17 and at 34 pixels therefore makes two entries.
    const std::string key = std::string(file) + "@" + std::to_string(size);
    for (auto& e : cache)
        if (e->key == key)
            return e->face;
    auto e = std::make_unique<Entry>();
    e->key = key;
    e->face.load(dejaVuPath(file));
    e->face.setPixelHeight(size);
    cache.push_back(std::move(e));
    return cache.back()->face;
}

// Paints src over dst turned by half a turn, for the lower corner index.
void drawRotatedHalfTurn(Canvas& dst, const Canvas& src)
{
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
        {
            // Both coordinates are mirrored, which is a half turn. With cell-sized canvases, pixel
            // (0, 0) of dst takes pixel (83, 115) of src.
            const Rgba p = src.pixel(src.width() - 1 - x, src.height() - 1 - y);
            dst.blend(x, y, p, 1.0f);
        }
}

Rgba suitColour(Suit suit, FaceStyle style)
{
    // Large print gives the four suits four colours. Classic, and a suit value outside the switch,
    // ends at the red and black rule below.
    if (style == FaceStyle::LargePrint)
    {
        switch (suit)
        {
        case Suit::Spades:
            return palette::ink();
        case Suit::Hearts:
            return Rgba::hex(0xc62f3a);
        case Suit::Clubs:
            return Rgba::hex(0x2d7d46);
        case Suit::Diamonds:
            return Rgba::hex(0x2a62b8);
        }
    }
    return (suit == Suit::Hearts || suit == Suit::Diamonds) ? palette::crimson() : palette::ink();
}

// Suit colour with a gentle top-to-bottom sheen.
Paint suitPaint(const Rgba& colour, float top, float bottom)
{
    // The values are captured by copy because the returned paint outlives this call's parameters.
    return [=](float, float y)
    {
        // The lower limit of 1 keeps a very small or empty span from dividing by zero, and the
        // clamp holds the end colours outside the span.
        const float t = std::clamp((y - top) / std::max(bottom - top, 1.0f), 0.0f, 1.0f);
        return mix(lighten(colour, 0.18f), darken(colour, 0.12f), t);
    };
}

void drawSuit(Canvas& c, Suit suit, float cx, float cy, float size, const Rgba& colour, bool flipped = false)
{
    const Sdf shape = flipped ? suitShapeFlipped(suit, cx, cy, size) : suitShape(suit, cx, cy, size);
    // The sheen spans the symbol's nominal height, half its size above and below cy. The box
    // confines the fill to the symbol's surroundings instead of the whole cell.
    c.fill(shape, suitPaint(colour, cy - size * 0.5f, cy + size * 0.5f),
           boxAround(cx, cy, size * 0.6f, size * 0.6f));
}

// Rank counts from 0 for the two, so 8 is "10", 9 to 11 are the courts and 12 is the ace. It
// indexes the table directly and must stay within 0 to 12.
const char* rankLabel(int rank)
{
    static const char* labels[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    return labels[rank];
}

// A pip's place in layout units rather than pixels. The column must be a whole number, since
// paintClassicFace casts it to an index into its three x positions.
struct Pip
{
    float column; // 0 left, 1 middle, 2 right
    float row;    // 0 top .. 1 bottom
};

// Takes the number of pips, not the rank: a rank of 5 asks for 7. A count outside 2 to 10 gives an
// empty list, so no pips are drawn.
std::vector<Pip> pipLayout(int count)
{
    const float third = 1.0f / 3.0f;
    switch (count)
    {
    case 2:
        return {{1, 0}, {1, 1}};
    case 3:
        return {{1, 0}, {1, 0.5f}, {1, 1}};
    case 4:
        return {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    case 5:
        return {{0, 0}, {2, 0}, {1, 0.5f}, {0, 1}, {2, 1}};
    case 6:
        return {{0, 0}, {2, 0}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
    case 7:
        return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
    case 8:
        return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {1, 0.75f}, {0, 1}, {2, 1}};
    case 9:
        return {{0, 0},         {2, 0},         {0, third}, {2, third}, {1, 0.5f},
                {0, 2 * third}, {2, 2 * third}, {0, 1},     {2, 1}};
    // The two middle pips sit halfway between neighbouring side rows: 1/6 lies between rows 0 and
    // 1/3, and its mirror 5/6 between 2/3 and 1.
    case 10:
        return {{0, 0},         {2, 0},         {1, third * 0.5f},     {0, third}, {2, third},
                {0, 2 * third}, {2, 2 * third}, {1, 1 - third * 0.5f}, {0, 1},     {2, 1}};
    default:
        return {};
    }
}

void drawCornerIndex(Canvas& c, int rank, Suit suit, const Rgba& colour)
{
    // The index is drawn once on a scratch cell and then laid down twice, upright and turned, so
    // the two corners match exactly.
    Canvas corner = cell();
    const float cx = kCardX + 9.5f;
    // Rank 8 is the only two-character label, so it gets a condensed and slightly smaller face to
    // fit the narrow corner.
    const TrueTypeFace& font =
        rank == 8 ? face("DejaVuSansCondensed-Bold.ttf", 17.0f) : face("DejaVuSans-Bold.ttf", 18.0f);
    font.drawCentred(corner, rankLabel(rank), cx, kCardY + 12.0f, colour);
    drawSuit(corner, suit, cx, kCardY + 27.0f, 10.5f, colour);
    c.draw(corner, 0, 0);
    drawRotatedHalfTurn(c, corner);
}

void drawCrown(Canvas& c, float cx, float cy, float w, const Rgba& colour, int points)
{
    // A band with pointed tips, each tip carrying a small ball.
    const float h = w * 0.55f;
    // The polygon starts with the two bottom corners, left then right, and the loop below returns
    // along the top from right to left. This local name hides the shape function outline() for the
    // rest of the method.
    std::vector<Vec2> outline{{cx - w * 0.5f, cy + h * 0.5f}, {cx + w * 0.5f, cy + h * 0.5f}};
    // Adds points + 1 tips with a valley halfway between neighbours. With points = 4 that is five
    // tips and four valleys; points must not be zero, as it is a divisor.
    for (int i = points; i >= 0; --i)
    {
        const float t = static_cast<float>(i) / points;
        const float x = cx - w * 0.5f + w * t;
        outline.push_back({x, cy - h * 0.5f});
        if (i > 0)
            outline.push_back({x - w * 0.5f / points, cy + h * 0.05f});
    }
    Sdf crown = polygon(outline);
    for (int i = 0; i <= points; ++i)
        crown = unite(crown, circle(cx - w * 0.5f + w * i / points, cy - h * 0.5f, w * 0.07f));
    c.fill(crown, suitPaint(colour, cy - h * 0.6f, cy + h * 0.5f), boxAround(cx, cy, w * 0.7f, h));
    // The band's lower edge is at 0.28h + 0.22h = 0.5h below the centre, flush with the bottom of
    // the crown.
    c.fill(roundedRect(cx - w * 0.5f, cy + h * 0.28f, w, h * 0.22f, 1.0f), darken(colour, 0.2f),
           boxAround(cx, cy, w * 0.7f, h));
}

// Expects ranks 9 to 11. The panel is centred on the card: 17 pixels in from the sides and 14 from
// top and bottom, so 42 x 80.
void paintCourt(Canvas& c, int rank, Suit suit, const Rgba& colour)
{
    const float fx = kCardX + 17.0f;
    const float fy = kCardY + 14.0f;
    const float fw = kCardW - 34.0f;
    const float fh = kCardH - 28.0f;
    const Sdf frame = roundedRect(fx, fy, fw, fh, 4.0f);
    c.fill(frame,
           [&](float, float y)
           {
               const float t = (y - fy) / fh;
               return mix(lighten(colour, 0.86f), lighten(colour, 0.72f), t);
           });
    c.fill(outline(frame, 1.4f), colour.withAlpha(0.85f));
    const float cx = fx + fw * 0.5f;
    // The head ornament tells the courts apart: a crown with five tips for the king, a narrower
    // one with four for the queen, and a star for the jack.
    if (rank == 11)
        drawCrown(c, cx, fy + 16.0f, 26.0f, palette::goldDark(), 4);
    else if (rank == 10)
        drawCrown(c, cx, fy + 16.0f, 22.0f, palette::goldDark(), 3);
    else
        c.fill(star(cx, fy + 15.0f, 9.0f, 4.0f, 4), palette::goldDark());
    face("DejaVuSerif-Bold.ttf", 30.0f).drawCentred(c, rankLabel(rank), cx, fy + fh * 0.55f, colour);
    drawSuit(c, suit, cx, fy + fh - 13.0f, 14.0f, colour);
}

void paintClassicFace(Canvas& c, int rank, Suit suit)
{
    const Rgba colour = suitColour(suit, FaceStyle::Classic);
    drawCornerIndex(c, rank, suit, colour);
    const float cx = kCardX + kCardW * 0.5f;
    // The ace has to be handled before the court test below, because its rank of 12 would pass
    // that test as well.
    if (rank == 12)
    {
        const float size = suit == Suit::Spades ? 44.0f : 38.0f;
        drawSuit(c, suit, cx, kCardY + kCardH * 0.5f, size, colour);
        if (suit == Suit::Spades)
            c.fill(outline(circle(cx, kCardY + kCardH * 0.5f, 27.0f), 1.2f), colour.withAlpha(0.5f));
        return;
    }
    if (rank >= 9)
    {
        paintCourt(c, rank, suit, colour);
        return;
    }
    // The columns fall at x = 27, 42 and 57, clear of the corner indices, and the rows run from y
    // = 23 to 93.
    const float columns[] = {kCardX + 23.0f, cx, kCardX + kCardW - 23.0f};
    const float top = kCardY + 19.0f;
    const float bottom = kCardY + kCardH - 19.0f;
    for (const Pip& pip : pipLayout(rank + 2))
    {
        const float y = top + (bottom - top) * pip.row;
        // Pips in the lower half stand on their heads. The limit of 0.55 keeps the middle row at
        // 0.5 upright, while the row at 2/3 is flipped.
        drawSuit(c, suit, columns[static_cast<int>(pip.column)], y, 15.0f, colour, pip.row > 0.55f);
    }
}

void paintLargePrintFace(Canvas& c, int rank, Suit suit)
{
    const Rgba colour = suitColour(suit, FaceStyle::LargePrint);
    const TrueTypeFace& big =
        rank == 8 ? face("DejaVuSansCondensed-Bold.ttf", 34.0f) : face("DejaVuSans-Bold.ttf", 36.0f);
    big.drawCentred(c, rankLabel(rank), kCardX + kCardW * 0.36f, kCardY + 24.0f, colour);
    drawSuit(c, suit, kCardX + kCardW - 14.0f, kCardY + 17.0f, 15.0f, colour);
    drawSuit(c, suit, kCardX + kCardW * 0.5f, kCardY + kCardH * 0.68f, 42.0f, colour);
    // Unlike drawCornerIndex, this lays down just the turned copy. The small rank appears in the
    // lower right corner, since the big rank already fills the upper left.
    Canvas corner = cell();
    face("DejaVuSans-Bold.ttf", 13.0f)
        .drawCentred(corner, rankLabel(rank), kCardX + 9.0f, kCardY + 9.0f, colour);
    drawRotatedHalfTurn(c, corner);
}

void paintBase(Canvas& c, FaceStyle style)
{
    // The shadow goes down first so that the card body covers its inner part and leaves a soft
    // edge.
    c.shadow(offset(cardShape(), -0.5f), palette::shadow(0.35f), 2.0f);
    const Rgba top = style == FaceStyle::Classic ? palette::cream() : palette::white();
    const Rgba bottom = style == FaceStyle::Classic ? palette::paper() : Rgba::hex(0xe9eef2);
    c.fill(cardShape(), [&](float, float y) { return mix(top, bottom, (y - kCardY) / kCardH); });
    // The inset of 0.6 is half the stroke of 1.2; the other rims in the code pair the two values
    // the same way, so change them together.
    c.fill(outline(offset(cardShape(), -0.6f), 1.2f), Rgba::hex(0x9c927e, 0.75f));
}

void paintTargetBase(Canvas& c, FaceStyle style)
{
    paintBase(c, style);
    // The gold tint is laid over a finished base at 0.9 alpha and one pixel in, so the base's own
    // edge still shows around it.
    c.fill(offset(cardShape(), -1.0f), [&](float, float y)
           { return mix(Rgba::hex(0xfff4cf, 0.9f), Rgba::hex(0xf6dfa0, 0.9f), (y - kCardY) / kCardH); });
    c.fill(outline(offset(cardShape(), -1.2f), 2.4f), palette::gold());
    c.fill(outline(offset(cardShape(), -4.5f), 1.0f), palette::goldDark().withAlpha(0.7f));
}

// Paints no card body: the cell holds a gold frame and a star medallion on a transparent ground,
// to be laid over another picture.
void paintTargetOverlay(Canvas& c)
{
    c.fill(outline(offset(cardShape(), -1.5f), 3.0f), palette::gold());
    const float cx = kCardX + kCardW * 0.5f;
    const float cy = kCardY + kCardH * 0.5f;
    c.shadow(circle(cx, cy, 17.0f), palette::shadow(0.4f), 3.0f);
    c.fill(circle(cx, cy, 17.0f), [&](float, float y)
           { return mix(palette::goldLight(), palette::goldDark(), (y - cy + 17.0f) / 34.0f); });
    c.fill(star(cx, cy + 1.0f, 12.0f, 5.0f, 5), palette::white());
}

void paintHighlight(Canvas& c)
{
    const Rgba glow = Rgba::hex(0xfff2a8, 0.95f);
    c.shadow(cardShape(1.0f), glow, 2.5f);
    // The glow covers the whole card area and reaches 1.5 pixels beyond it, so a card drawn on top
    // leaves just the edge visible. The cell's 4-pixel inset gives it room.
    c.fill(cardShape(1.5f), glow.withAlpha(0.9f));
}

void paintJoker(Canvas& c, FaceStyle style)
{
    const float cx = kCardX + kCardW * 0.5f;
    const float cy = kCardY + kCardH * 0.52f;
    const Rgba colours[] = {Rgba::hex(0xc62f3a), Rgba::hex(0x2a62b8), Rgba::hex(0x2d7d46), palette::gold()};
    for (int i = 0; i < 4; ++i)
    {
        // Quarter turns starting at 45 degrees. Since y grows downwards, the discs go clockwise
        // from the lower right: red, blue, green, gold.
        const float a = kPi * 0.5f * i + kPi * 0.25f;
        const float px = cx + std::cos(a) * 14.0f;
        const float py = cy + std::sin(a) * 14.0f;
        c.fill(circle(px, py, 8.0f), colours[i].withAlpha(0.9f));
    }
    c.shadow(star(cx, cy, 20.0f, 9.0f, 5), palette::shadow(0.35f), 2.0f);
    c.fill(star(cx, cy, 20.0f, 9.0f, 5), [&](float, float y)
           { return mix(palette::goldLight(), palette::goldDark(), (y - cy + 20) / 40); });
    const Rgba ink = style == FaceStyle::Classic ? palette::crimson() : palette::ink();
    const TrueTypeFace& font = face("DejaVuSans-Bold.ttf", 14.0f);
    Canvas text = cell();
    font.drawCentred(text, "JOKER", cx, kCardY + 12.0f, ink);
    c.draw(text, 0, 0);
    drawRotatedHalfTurn(c, text);
}

void paintBonusMark(Canvas& c)
{
    // The disc is centred at (71, 15) with radius 11, so it reaches x = 82: two pixels past the
    // card's edge but still inside the 84-pixel cell.
    const float cx = kCardX + kCardW - 9.0f;
    const float cy = kCardY + 11.0f;
    c.shadow(circle(cx, cy + 1.0f, 11.0f), palette::shadow(0.45f), 2.0f);
    c.fill(circle(cx, cy, 11.0f), [&](float, float y)
           { return mix(palette::goldLight(), palette::goldDark(), (y - cy + 11) / 22); });
    c.fill(outline(circle(cx, cy, 8.5f), 1.0f), palette::goldDark());
    c.fill(star(cx, cy + 0.5f, 6.5f, 2.8f, 5), palette::white());
}

// The thirteen backs: four patterns in rotating colours, each with a centre
// medallion.
struct BackStyle
{
    uint32_t base;
    uint32_t accent;
    int pattern;
};

const BackStyle kBacks[13] = {
    {0x24527a, 0x7fb3d5, 0}, {0x8c2f39, 0xe6a5a0, 1}, {0x2f6b5a, 0x9fd8c2, 2}, {0x5b3f7a, 0xc5b0e0, 3},
    {0x1f3f5c, 0xe8b04a, 1}, {0x6b4a2a, 0xe9c48a, 0}, {0x2b5f73, 0xbfe3ec, 3}, {0x7a2f52, 0xeab0cc, 2},
    {0x3e5a2a, 0xcfe3a0, 0}, {0x34384a, 0xb8c0d8, 2}, {0x8a4b1c, 0xf2c690, 3}, {0x28465f, 0xf2d28a, 2},
    {0x4a2d2d, 0xd99a8a, 1},
};

// Gives the weight of the accent colour, 0 to 1, at a point measured from the card's centre. Such
// coordinates can be negative and fmod keeps the sign, so 400 is added first to keep the stripes
// evenly spaced across the centre.
float patternValue(int pattern, float x, float y)
{
    switch (pattern)
    {
    case 0: // diamond lattice
    {
        const float u = std::fabs(std::fmod(x + y + 400.0f, 10.0f) - 5.0f);
        const float v = std::fabs(std::fmod(x - y + 400.0f, 10.0f) - 5.0f);
        // A point lies on the lattice when it is within 1.1 of either diagonal line. At (5, 0)
        // both u and v are 0, a crossing; at (0, 0) both are 5, the middle of a gap.
        return std::min(u, v) < 1.1f ? 1.0f : 0.0f;
    }
    case 1: // dots
    {
        const float u = std::fmod(x + 400.0f, 8.0f) - 4.0f;
        const float v = std::fmod(y + 400.0f, 8.0f) - 4.0f;
        // Full weight up to 1.4 from the dot's centre, fading to nothing at 2.4, which smooths the
        // edge over one pixel.
        return std::clamp(2.4f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
    }
    case 2: // waves
    {
        // The sine shifts each column up or down by at most 2.5 pixels, which bends the straight
        // stripes, 9 pixels apart, into waves.
        const float w = std::sin(x * 0.45f) * 2.5f;
        const float d = std::fabs(std::fmod(y + w + 400.0f, 9.0f) - 4.5f);
        return std::clamp(1.8f - d, 0.0f, 1.0f);
    }
    default: // checks
    {
        const int u = static_cast<int>(std::floor((x + 400.0f) / 6.0f));
        const int v = static_cast<int>(std::floor((y + 400.0f) / 6.0f));
        return ((u + v) % 2 == 0) ? 0.55f : 0.0f;
    }
    }
}

void paintBack(Canvas& c, int index)
{
    // Index must not be negative. Colours and pattern repeat after 13, but the medallion's suit
    // follows index % 4, so 13 has the colours of 0 with the suit of 1.
    const BackStyle& style = kBacks[index % 13];
    const Rgba base = Rgba::hex(style.base);
    const Rgba accent = Rgba::hex(style.accent);
    c.shadow(offset(cardShape(), -0.5f), palette::shadow(0.35f), 2.0f);
    c.fill(cardShape(), palette::cream());
    c.fill(outline(offset(cardShape(), -0.6f), 1.2f), Rgba::hex(0x9c927e, 0.75f));
    const Sdf inner = roundedRect(kCardX + 5, kCardY + 5, kCardW - 10, kCardH - 10, 4.0f);
    const float cx = kCardX + kCardW * 0.5f;
    const float cy = kCardY + kCardH * 0.5f;
    c.fill(inner,
           [&](float x, float y)
           {
               const float t = (y - kCardY) / kCardH;
               const Rgba ground = mix(lighten(base, 0.12f), darken(base, 0.18f), t);
               const float p = patternValue(style.pattern, x - cx, y - cy);
               // The pattern is held to 45 percent accent at most, so a check square of weight
               // 0.55 adds about a quarter.
               return mix(ground, accent, p * 0.45f);
           });
    c.fill(outline(offset(inner, -2.5f), 1.0f), accent.withAlpha(0.8f));
    c.shadow(circle(cx, cy, 15.0f), palette::shadow(0.45f), 3.0f);
    c.fill(circle(cx, cy, 15.0f),
           [&](float, float y) { return mix(lighten(base, 0.25f), darken(base, 0.1f), (y - cy + 15) / 30); });
    c.fill(outline(circle(cx, cy, 13.0f), 1.5f), accent);
    const Suit suit = static_cast<Suit>(index % 4);
    drawSuit(c, suit, cx, cy, 14.0f, accent);
}

// The cell number runs along the rows. Cell 24 is row 1, column 11, a king; cell 70 is row 5,
// column 5, the joker. In rows 0 to 3 the column is the rank and the row is cast to Suit, so this
// order is tied to that enum's values.
void paintCell(Canvas& c, int cellIndex, FaceStyle style)
{
    const int row = cellIndex / G::kColumns;
    const int column = cellIndex % G::kColumns;
    if (row < 4)
    {
        const Suit suit = static_cast<Suit>(row);
        if (style == FaceStyle::Classic)
            paintClassicFace(c, column, suit);
        else
            paintLargePrintFace(c, column, suit);
        return;
    }
    if (row == 4)
    {
        paintBack(c, column);
        return;
    }
    switch (column)
    {
    case 0:
        paintBase(c, style);
        break;
    case 1:
        paintTargetBase(c, style);
        break;
    case 2:
        paintTargetOverlay(c);
        break;
    case 3:
        paintHighlight(c);
        break;
    case 5:
        paintJoker(c, style);
        break;
    case 6:
        paintBonusMark(c);
        break;
    default:
        break; // unused cells stay transparent
    }
}
} // namespace

Canvas paintCardSheet(FaceStyle style)
{
    Canvas sheet(G::kCellWidth * G::kColumns, G::kCellHeight * G::kRows);
    for (int n = 0; n < G::kColumns * G::kRows; ++n)
    {
        // A fresh canvas per cell keeps shadows and glows from running into the neighbours. Cell
        // 24 is then copied to (11 * 84, 1 * 116) = (924, 116).
        Canvas c = cell();
        paintCell(c, n, style);
        sheet.copyFrom(c, 0, 0, c.width(), c.height(), (n % G::kColumns) * G::kCellWidth,
                       (n / G::kColumns) * G::kCellHeight);
    }
    return sheet;
}

Canvas paintFacePreview(FaceStyle style, int width, int height)
{
    Canvas out(width, height);
    const int values[3] = {12, 24, 47}; // ace of spades, king of hearts, ten of diamonds
    for (int i = 0; i < 3; ++i)
    {
        Canvas c = cell();
        // The base must come first, as the face painters draw symbols on a transparent ground.
        paintBase(c, style);
        paintCell(c, values[i], style);
        // The cards are 52 pixels apart but their cells are 84 wide, so later cards overlap
        // earlier ones. The middle one sits 12 pixels higher than its neighbours.
        const int x = width / 2 - G::kCellWidth / 2 + (i - 1) * 52;
        const int y = height / 2 - G::kCellHeight / 2 + (i == 1 ? -6 : 6);
        out.draw(c, x, y);
    }
    return out;
}

Canvas paintCardBack(int index)
{
    Canvas c = cell();
    paintBack(c, index);
    return c;
}

} // namespace kestools
