/*
 * Parses, packs and transforms the small geometry and color values. The setFromText methods split
 * their text on spaces, check the number of pieces before writing anything, and convert with the
 * "C" locale parsers, so short text changes nothing. Transforms are resolved by walking up the
 * parent pointers, and the resulting world position and angle are what worldToLocal undoes. One
 * rotation helper serves both directions, the inverse being a negated angle.
 */
#include "engine/core/value_types.h"

#include "engine/core/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr float kTwoPi = 6.2831855f;

// Two spaces in a row yield an empty piece that still counts and reads as 0: "1  2" gives a point
// (1, 0), not (1, 2). Null gives no pieces, so the callers' size checks reject it.
std::deque<std::string> tokens(const char* text)
{
    if (!text)
        return {};
    return splitString(text, ' ', true);
}

void turnAbout(float& x, float& y, float cx, float cy, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both offsets are taken before x is overwritten, since y needs the old x. Turning (2, 1)
    // about (1, 1) by pi/2 gives (1, 2).
    const float dx = x - cx;
    const float dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dy * c + dx * s;
}

} // namespace

namespace KES
{

void KS_POINT::setFromText(const char* text)
{
    const auto t = tokens(text);
    if (t.size() < 2)
        return;
    x = parseIntC(t[0].c_str());
    y = parseIntC(t[1].c_str());
}

void KS_POINTf::setFromText(const char* text)
{
    const auto t = tokens(text);
    if (t.size() < 2)
        return;
    x = float(parseDoubleC(t[0].c_str()));
    y = float(parseDoubleC(t[1].c_str()));
}

const char* KS_POINTf::toText() const
{
    static char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*f %.*f", 3, double(x), 3, double(y));
    return buffer;
}

float KS_POINTf::length() const
{
    return std::sqrt(x * x + y * y);
}

float KS_POINTf::normalize()
{
    const float len = length();
    if (len == 0.0f)
        return 0.0f;
    x /= len;
    y /= len;
    return len;
}

void KS_POINTf::rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

KS_POINTf KS_POINTf::abs() const
{
    return KS_POINTf(std::fabs(x), std::fabs(y));
}

void KS_VECTOR3f::setFromText(const char* text)
{
    const auto t = tokens(text);
    if (t.size() < 3)
        return;
    x = float(parseDoubleC(t[0].c_str()));
    y = float(parseDoubleC(t[1].c_str()));
    z = float(parseDoubleC(t[2].c_str()));
}

float KS_VECTOR3f::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void KS_COLOR::setFromText(const char* text)
{
    const auto t = tokens(text);
    if (t.size() < 4)
        return;
    // The first number ends up in the top byte: "255 16 32 48" becomes 0xFF102030. The mask stops
    // a large or negative number from spilling into its neighbours; 256 becomes 0.
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = (packed << 8) | (uint32_t(parseIntC(t[size_t(i)].c_str())) & 0xFFu);
    argb = packed;
}

void KS_COLOR::setFromHex(const char* text)
{
    if (!text)
        return;
    // Unlike setFromText, text without hex digits still overwrites the color, with 0.
    argb = uint32_t(std::strtoul(text, nullptr, 16));
}

KS_COLORf::KS_COLORf(uint32_t packed)
    : r(float((packed >> 16) & 0xFFu) / 255.0f), g(float((packed >> 8) & 0xFFu) / 255.0f),
      b(float(packed & 0xFFu) / 255.0f), a(float(packed >> 24) / 255.0f)
{
}

namespace
{

// The range tests come before the cast because converting an out-of-range float to an integer is
// undefined. Adding 0.5 rounds to nearest: 0.5 gives 128.
uint32_t channelByte(float c)
{
    if (c >= 1.0f)
        return 255u;
    if (c <= 0.0f)
        return 0u;
    return uint32_t(c * 255.0f + 0.5f);
}

} // namespace

uint32_t KS_COLORf::toUint32() const
{
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

void KS_TRANSFORM3::assign(const KS_TRANSFORM3& other)
{
    pivot = other.pivot;
    rotation = other.rotation;
    scale = other.scale;
    position = other.position;
    parent = other.parent;
}

void KS_TRANSFORM3::composeWithParents(KS_TRANSFORM3& out, bool skipPosition, bool skipRotation,
                                       bool skipScale) const
{
    // This also copies the parent pointer, so composing the result again would apply the parents
    // twice.
    out.assign(*this);
    if (!parent)
        return;
    KS_TRANSFORM3 p;
    // The skip flags affect only this last step; the parent is always composed in full. The chain
    // must not loop, or the recursion never ends.
    parent->composeWithParents(p, false, false, false);
    // Scale must precede the parent's position, so that only the child's offset is scaled. Child x
    // 3 under a parent at x 10 with scale 2 gives 3 * 2 + 10 = 16.
    if (!skipScale)
    {
        out.scale.x *= p.scale.x;
        out.scale.y *= p.scale.y;
        out.scale.z *= p.scale.z;
        out.position.x *= p.scale.x;
        out.position.y *= p.scale.y;
    }
    if (!skipPosition)
    {
        out.position.x += p.position.x;
        out.position.y += p.position.y;
    }
    if (!skipRotation)
    {
        // The turn is about the parent's world position, so it needs the offset already added:
        // (16, 0) about (10, 0) by pi/2 becomes (10, 6).
        if (p.rotation.z != 0.0f)
            turnAbout(out.position.x, out.position.y, p.position.x, p.position.y, p.rotation.z);
        out.rotation.x += p.rotation.x;
        out.rotation.y += p.rotation.y;
        out.rotation.z += p.rotation.z;
    }
}

void KS_TRANSFORM3::setFromText(const char* text)
{
    const auto t = tokens(text);
    if (t.size() < 12)
        return;
    float v[12];
    for (size_t i = 0; i < 12; ++i)
        v[i] = float(parseDoubleC(t[i].c_str()));
    position = KS_VECTOR3f(v[0], v[1], v[2]);
    pivot = KS_VECTOR3f(v[3], v[4], v[5]);
    rotation = KS_VECTOR3f(v[6], v[7], v[8]);
    scale = KS_VECTOR3f(v[9], v[10], v[11]);
}

void KS_TRANSFORM3::worldToLocal(float& x, float& y) const
{
    KS_TRANSFORM3 w;
    composeWithParents(w, false, false, false);
    if (w.rotation.z != 0.0f)
        turnAbout(x, y, w.position.x, w.position.y, -w.rotation.z);
    // The world position maps onto the pivot: with position x 10 and pivot x 2, a point at 10
    // becomes 2.
    x = x - w.position.x + w.pivot.x;
    y = y - w.position.y + w.pivot.y;
}

} // namespace KES

float distanceBetween(const KES::KS_POINTf& a, const KES::KS_POINTf& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float angleBetween(const KES::KS_POINTf& a, const KES::KS_POINTf& b)
{
    const float lengths = a.length() * b.length();
    if (lengths == 0.0f)
        return kTwoPi;
    // Rounding can push the cosine of (nearly) parallel directions just past
    // +-1, where acos gives NaN.
    const float cosine = clampFloat((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float r = std::acos(cosine);
    // acos covers only 0 to pi, so the cross product's sign picks the half turn. From (1, 0), (0,
    // 1) gives pi/2 and (0, -1) gives 3*pi/2.
    if (a.x * b.y - a.y * b.x > 0.0f)
        return r;
    return kTwoPi - r;
}

void mapPointIntoTransform(float& x, float& y, const KES::KS_TRANSFORM3& t)
{
    if (t.rotation.z != 0.0f)
        turnAbout(x, y, t.position.x, t.position.y, -t.rotation.z);
    // The point is subtracted from the position, the opposite sign to worldToLocal: position 10,
    // pivot 2, scale 2 and x 7 give (10 - 7 + 2) * 2 = 10.
    x = (t.position.x - x + t.pivot.x) * t.scale.x;
    y = (t.position.y - y + t.pivot.y) * t.scale.y;
}

float lerpFloat(float a, float b, float t)
{
    if (t == 0.0f)
        return a;
    // Returned directly because a + (b - a) can round to something other than b.
    if (t == 1.0f)
        return b;
    return a + (b - a) * t;
}

void lerpVector3(KES::KS_VECTOR3f& out, const KES::KS_VECTOR3f& from, const KES::KS_VECTOR3f& to, float t)
{
    if (t <= 0.0f)
    {
        out = from;
        return;
    }
    if (t >= 1.0f)
    {
        out = to;
        return;
    }
    // Each component reads only its own inputs, so out may be the same object as from or to.
    out.x = from.x + (to.x - from.x) * t;
    out.y = from.y + (to.y - from.y) * t;
    out.z = from.z + (to.z - from.z) * t;
}

float clampFloat(float v, float lo, float hi)
{
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return v;
}

bool isPointStrictlyInside(const KES::KS_POINTf& p, float left, float top, float right, float bottom)
{
    return left < p.x && p.x < right && top < p.y && p.y < bottom;
}
