/*
 * Builds shapes as closures giving the signed distance from a sample point to an outline, with y
 * growing downwards. The suits are defined once around the origin, about one unit tall, and
 * suitShape scales them to pixels. Shapes combine by arithmetic: min joins two, max keeps their
 * overlap, and a negated distance turns one inside out. Closures capture their inputs by value, so
 * a shape outlives the variables it was built from.
 */
#include "tools/common/shapes.h"

#include <algorithm>
#include <cmath>

namespace kestools
{

namespace
{
constexpr float kPi = 3.14159265358979f;

float length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

using UnitShape = float (*)(float, float);

// Outer tangent point from p to the circle (c, r), on the side given by sign.
Vec2 tangentPoint(Vec2 p, Vec2 c, float r, float sign)
{
    // Turns the direction to the centre by asin(r / dist) and follows it for the tangent length. p
    // must lie outside the circle, or neither the asin nor the root has a real value.
    const float vx = c.x - p.x;
    const float vy = c.y - p.y;
    const float dist = length(vx, vy);
    const float alpha = std::asin(r / dist) * sign;
    const float reach = std::sqrt(dist * dist - r * r);
    const float ux = vx / dist;
    const float uy = vy / dist;
    const float dx = ux * std::cos(alpha) - uy * std::sin(alpha);
    const float dy = ux * std::sin(alpha) + uy * std::cos(alpha);
    return {p.x + dx * reach, p.y + dy * reach};
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a horizontal ray from the point crosses, so an odd count means inside.
// Neighbouring points must differ, as the squared edge length is a divisor.
float polygonDistance(const std::vector<Vec2>& v, float px, float py)
{
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i)
    {
        const float ex = v[j].x - v[i].x;
        const float ey = v[j].y - v[i].y;
        const float wx = px - v[i].x;
        const float wy = py - v[i].y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * t;
        const float by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // One end is tested with >= and the other with <, so an outline passing through the ray's
        // height at a corner counts as one crossing, not two.
        const bool c1 = py >= v[i].y;
        const bool c2 = py < v[j].y;
        const bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

float circleUnit(float x, float y, float cx, float cy, float r)
{
    return length(x - cx, y - cy) - r;
}

// Runs from the tip to the right lobe's tangent point, through both lobe centres and back from the
// left lobe. Meeting the circles at tangent points leaves no kink in the sides.
const std::vector<Vec2>& heartBody()
{
    static const std::vector<Vec2> body = []
    {
        const Vec2 tip{0.0f, 0.46f};
        const Vec2 right = tangentPoint(tip, {0.24f, -0.13f}, 0.26f, 1.0f);
        const Vec2 left = tangentPoint(tip, {-0.24f, -0.13f}, 0.26f, -1.0f);
        return std::vector<Vec2>{tip, right, {0.24f, -0.13f}, {-0.24f, -0.13f}, left};
    }();
    return body;
}

float heartUnit(float x, float y)
{
    float d = polygonDistance(heartBody(), x, y);
    d = std::min(d, circleUnit(x, y, 0.24f, -0.13f, 0.26f));
    d = std::min(d, circleUnit(x, y, -0.24f, -0.13f, 0.26f));
    return d;
}

float stemUnit(float x, float y)
{
    static const std::vector<Vec2> stem{{0.0f, 0.05f}, {0.2f, 0.48f}, {-0.2f, 0.48f}};
    // The stem's sides curve inwards: cut two circles out of a triangle.
    float d = polygonDistance(stem, x, y);
    d = std::max(d, -circleUnit(x, y, 0.34f, 0.22f, 0.22f));
    d = std::max(d, -circleUnit(x, y, -0.34f, 0.22f, 0.22f));
    return d;
}

float spadeUnit(float x, float y)
{
    // An upside-down heart, a little smaller, over a stem.
    const float k = 0.86f;
    // Dividing by k shrinks the heart; multiplying by k returns the distance to the caller's
    // units. The minus sign puts the tip on top, at y = -0.08 - 0.46 * 0.86 = -0.476.
    float d = heartUnit(x / k, -(y + 0.08f) / k) * k;
    return std::min(d, stemUnit(x, y));
}

float clubUnit(float x, float y)
{
    float d = circleUnit(x, y, 0.0f, -0.25f, 0.205f);
    d = std::min(d, circleUnit(x, y, -0.235f, 0.07f, 0.205f));
    d = std::min(d, circleUnit(x, y, 0.235f, 0.07f, 0.205f));
    // Plugs the hole left between the three leaves.
    d = std::min(d, circleUnit(x, y, 0.0f, -0.02f, 0.12f));
    return std::min(d, stemUnit(x, y));
}

float diamondUnit(float x, float y)
{
    static const std::vector<Vec2> shape = []
    {
        // Slightly curved sides: sample a squircle-like outline.
        std::vector<Vec2> pts;
        const int n = 64;
        for (int i = 0; i < n; ++i)
        {
            const float t = 2.0f * kPi * i / n;
            const float c = std::cos(t);
            const float s = std::sin(t);
            // Exponent 1 would give an ellipse and 2 straight sides, so 1.6 bulges slightly. The
            // power takes the absolute value, since a negative base has no real result here, and
            // copysign restores the quadrant.
            const float e = 1.6f;
            const float px = 0.38f * std::copysign(std::pow(std::fabs(c), e), c);
            const float py = 0.5f * std::copysign(std::pow(std::fabs(s), e), s);
            pts.push_back({px, py});
        }
        return pts;
    }();
    return polygonDistance(shape, x, y);
}

UnitShape unitFor(Suit suit)
{
    switch (suit)
    {
    case Suit::Spades:
        return spadeUnit;
    case Suit::Hearts:
        return heartUnit;
    case Suit::Clubs:
        return clubUnit;
    case Suit::Diamonds:
        return diamondUnit;
    }
    return heartUnit;
}
} // namespace

Sdf circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return length(x - cx, y - cy) - r; };
}

Sdf ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled circle distance: good enough near the outline for AA edges.
    const float k = std::min(rx, ry);
    // Distances shrink along the longer axis: with radii 20 and 10, a point 1 px past the right
    // end reads 0.5.
    return [=](float x, float y)
    {
        const float nx = (x - cx) / rx;
        const float ny = (y - cy) / ry;
        return (length(nx, ny) - 1.0f) * k;
    };
}

Sdf roundedRect(float x, float y, float w, float h, float radius)
{
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    // Half size of an inner box, so radius must not exceed half the shorter side. For 100 x 60
    // with radius 10 the centre reads -20 - 10 = -30, the depth to the nearest edge.
    const float hx = w * 0.5f - radius;
    const float hy = h * 0.5f - radius;
    return [=](float px, float py)
    {
        const float qx = std::fabs(px - cx) - hx;
        const float qy = std::fabs(py - cy) - hy;
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf rotatedRect(float cx, float cy, float w, float h, float radius, float angle)
{
    return rotated(roundedRect(cx - w * 0.5f, cy - h * 0.5f, w, h, radius), cx, cy, angle);
}

Sdf rotated(Sdf a, float cx, float cy, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return [=](float x, float y)
    {
        const float dx = x - cx;
        const float dy = y - cy;
        // Turns the sample point back instead of turning the shape. At a quarter turn, a point
        // below the centre reads the shape's right side, so positive angles turn clockwise on
        // screen.
        return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

Sdf capsule(float ax, float ay, float bx, float by, float r)
{
    return [=](float px, float py)
    {
        const float pax = px - ax;
        const float pay = py - ay;
        const float bax = bx - ax;
        const float bay = by - ay;
        const float len2 = bax * bax + bay * bay;
        // A segment of zero length becomes a circle around its start.
        const float h = len2 > 0.0f ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
        return length(pax - bax * h, pay - bay * h) - r;
    };
}

Sdf polygon(std::vector<Vec2> points)
{
    return [pts = std::move(points)](float x, float y) { return polygonDistance(pts, x, y); };
}

Sdf star(float cx, float cy, float outer, float inner, int points, float rotation)
{
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i)
    {
        const float r = (i % 2 == 0) ? outer : inner;
        // Corners alternate every pi / points, 36 degrees for five points. Multiplying first keeps
        // i / points from becoming a whole-number division.
        const float a = rotation - kPi * 0.5f + kPi * i / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

Sdf unite(Sdf a, Sdf b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf intersect(Sdf a, Sdf b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf subtract(Sdf a, Sdf b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf offset(Sdf a, float amount)
{
    return [=](float x, float y) { return a(x, y) - amount; };
}

Sdf outline(Sdf a, float width)
{
    return [=](float x, float y) { return std::fabs(a(x, y)) - width * 0.5f; };
}

Sdf suitShape(Suit suit, float cx, float cy, float size)
{
    const UnitShape unit = unitFor(suit);
    return [=](float x, float y) { return unit((x - cx) / size, (y - cy) / size) * size; };
}

Sdf suitShapeFlipped(Suit suit, float cx, float cy, float size)
{
    const UnitShape unit = unitFor(suit);
    // Mirroring y alone equals a half turn because the suits are symmetric left to right.
    return [=](float x, float y) { return unit((x - cx) / size, -(y - cy) / size) * size; };
}

Box boxAround(float cx, float cy, float halfW, float halfH)
{
    // Two spare pixels leave room for the soft edge, and rounding goes outwards: cx 10.5 with
    // halfW 4 covers columns 4 to 16.
    return {static_cast<int>(std::floor(cx - halfW - 2)), static_cast<int>(std::floor(cy - halfH - 2)),
            static_cast<int>(std::ceil(cx + halfW + 2)), static_cast<int>(std::ceil(cy + halfH + 2))};
}

} // namespace kestools
