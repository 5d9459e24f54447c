#pragma once

#include <cstdint>
#include <string>

// The engine's small value types. Plain records, copied by value; their text
// forms (numbers separated by single spaces) are what the XML data uses.
// A text with fewer numbers than a form needs leaves the value unchanged;
// extra numbers are ignored.
namespace KES
{

struct KS_POINT
{
    int x = 0;
    int y = 0;

    KS_POINT() = default;
    KS_POINT(int px, int py) : x(px), y(py) {}
    static KS_POINT KS_POINTxy(int px, int py) { return KS_POINT(px, py); }

    // "x y", each read with atoi.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    KS_POINT subtract(const KS_POINT& other) const { return KS_POINT(x - other.x, y - other.y); }
    void assign(const KS_POINT& other) { *this = other; }

    bool operator==(const KS_POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const KS_POINT& o) const { return !(*this == o); }
};

struct KS_POINTf
{
    float x = 0.0f;
    float y = 0.0f;

    KS_POINTf() = default;
    explicit KS_POINTf(float same) : x(same), y(same) {}
    KS_POINTf(float px, float py) : x(px), y(py) {}
    // Starts at (0, 0), then reads the text.
    explicit KS_POINTf(const std::string& text) { setFromText(text); }
    static KS_POINTf KS_POINTfSame(float v) { return KS_POINTf(v); }
    static KS_POINTf KS_POINTfxy(float px, float py) { return KS_POINTf(px, py); }
    static KS_POINTf KS_POINTfText(const std::string& text) { return KS_POINTf(text); }

    void clear() { x = y = 0.0f; }
    void set(float px, float py)
    {
        x = px;
        y = py;
    }
    // "x y", each read with atof.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    // "x y" with 3 decimals, in one static buffer that every call overwrites.
    const char* toText() const;

    float length() const;
    // Divides by the length and returns it; a zero length returns 0 and
    // leaves the point as it is.
    float normalize();
    // About the origin, angle in radians.
    void rotate(float angle);
    KS_POINTf abs() const;
    bool notEquals(const KS_POINTf& o) const { return x != o.x || y != o.y; }

    KS_POINTf plus(const KS_POINTf& o) const { return KS_POINTf(x + o.x, y + o.y); }
    KS_POINTf minus(const KS_POINTf& o) const { return KS_POINTf(x - o.x, y - o.y); }
    KS_POINTf times(float s) const { return KS_POINTf(x * s, y * s); }
    KS_POINTf dividedBy(float s) const { return KS_POINTf(x / s, y / s); }
    void add(const KS_POINTf& o)
    {
        x += o.x;
        y += o.y;
    }
    void addScalar(float s)
    {
        x += s;
        y += s;
    }
    void sub(const KS_POINTf& o)
    {
        x -= o.x;
        y -= o.y;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }

    bool operator==(const KS_POINTf& o) const { return !notEquals(o); }
    bool operator!=(const KS_POINTf& o) const { return notEquals(o); }
};

struct KS_VECTOR3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    KS_VECTOR3f() = default;
    KS_VECTOR3f(float px, float py, float pz) : x(px), y(py), z(pz) {}
    explicit KS_VECTOR3f(const std::string& text) { setFromText(text); }
    static KS_VECTOR3f KS_VECTOR3fxyz(float px, float py, float pz) { return KS_VECTOR3f(px, py, pz); }
    static KS_VECTOR3f KS_VECTOR3fText(const std::string& text) { return KS_VECTOR3f(text); }

    // "x y z", each read with atof.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    float length() const;
    KS_VECTOR3f negated() const { return KS_VECTOR3f(-x, -y, -z); }
    KS_VECTOR3f minus(const KS_VECTOR3f& o) const { return KS_VECTOR3f(x - o.x, y - o.y, z - o.z); }
    void assign(const KS_VECTOR3f& o) { *this = o; }

    bool operator==(const KS_VECTOR3f& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const KS_VECTOR3f& o) const { return !(*this == o); }
};

// Packed ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7 (in
// memory: blue, green, red, alpha).
struct KS_COLOR
{
    uint32_t argb = 0xFFFFFFFFu;

    KS_COLOR() = default;
    explicit KS_COLOR(uint32_t packed) : argb(packed) {}
    KS_COLOR(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
        : argb((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b))
    {
    }
    static KS_COLOR KS_COLORargb(uint32_t packed) { return KS_COLOR(packed); }
    static KS_COLOR KS_COLORchannels(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        return KS_COLOR(a, r, g, b);
    }

    uint32_t toUint32() const { return argb; }
    uint8_t alpha() const { return uint8_t(argb >> 24); }
    uint8_t red() const { return uint8_t(argb >> 16); }
    uint8_t green() const { return uint8_t(argb >> 8); }
    uint8_t blue() const { return uint8_t(argb); }
    // "a r g b" as decimal numbers; each channel keeps the low 8 bits.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    // The whole text as hexadecimal AARRGGBB.
    void setFromHex(const char* text);
    void setFromHex(const std::string& text) { setFromHex(text.c_str()); }

    bool operator==(const KS_COLOR& o) const { return argb == o.argb; }
    bool operator!=(const KS_COLOR& o) const { return argb != o.argb; }
};

// Channels 0 to 1.
struct KS_COLORf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    KS_COLORf() = default;
    KS_COLORf(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Each channel of the packed value divided by 255.
    explicit KS_COLORf(uint32_t packed);
    static KS_COLORf KS_COLORfargb(uint32_t packed) { return KS_COLORf(packed); }

    // Each channel: 255 when >= 1, 0 when <= 0, else truncate(c * 255 + 0.5).
    uint32_t toUint32() const;
    KS_COLORf plus(const KS_COLORf& o) const { return KS_COLORf(r + o.r, g + o.g, b + o.b, a + o.a); }
    KS_COLORf minus(const KS_COLORf& o) const { return KS_COLORf(r - o.r, g - o.g, b - o.b, a - o.a); }
    void add(const KS_COLORf& o)
    {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
    }
    KS_COLORf times(float s) const { return KS_COLORf(r * s, g * s, b * s, a * s); }
    bool notEquals(const KS_COLORf& o) const { return r != o.r || g != o.g || b != o.b || a != o.a; }

    bool operator==(const KS_COLORf& o) const { return !notEquals(o); }
    bool operator!=(const KS_COLORf& o) const { return notEquals(o); }
};

// Hierarchical 2D transform (with a z that is carried but never composed).
// Rotation in radians; the parent is not owned.
struct KS_TRANSFORM3
{
    // Zero at construction; assign() leaves it alone.
    uint32_t leading = 0;
    KS_VECTOR3f pivot;
    KS_VECTOR3f rotation;
    KS_VECTOR3f scale{1.0f, 1.0f, 1.0f};
    KS_VECTOR3f position;
    KS_TRANSFORM3* parent = nullptr;

    KS_TRANSFORM3() = default;

    // Pivot, rotation, scale, position and parent; not the leading word.
    void assign(const KS_TRANSFORM3& other);

    void setPosition(float x, float y, float z) { position = KS_VECTOR3f(x, y, z); }
    void setPositionVector(const KS_VECTOR3f& p) { position = p; }
    void setPositionXY(float x, float y)
    {
        position.x = x;
        position.y = y;
    }
    void setPivot(float x, float y, float z) { pivot = KS_VECTOR3f(x, y, z); }
    void setPivotVector(const KS_VECTOR3f& p) { pivot = p; }
    void setScale(float x, float y, float z) { scale = KS_VECTOR3f(x, y, z); }
    void setScaleVector(const KS_VECTOR3f& s) { scale = s; }
    void setAngle(float z) { rotation.z = z; }
    void setRotation(float x, float y, float z) { rotation = KS_VECTOR3f(x, y, z); }
    void setRotationVector(const KS_VECTOR3f& r) { rotation = r; }
    KS_POINTf getPositionXY() const { return KS_POINTf(position.x, position.y); }
    const KS_VECTOR3f& getPosition() const { return position; }
    const KS_VECTOR3f& getRotation() const { return rotation; }
    void move(float dx, float dy)
    {
        position.x += dx;
        position.y += dy;
    }

    // This transform in world terms: the parents' scale, position and
    // rotation z applied in turn (each part can be skipped); the pivot is
    // copied and never composed.
    void composeWithParents(KS_TRANSFORM3& out, bool skipPosition = false, bool skipRotation = false,
                            bool skipScale = false) const;
    // Twelve numbers: position x y z, pivot x y z, rotation x y z, scale x y z.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    // World point to this transform's local frame (scale not applied).
    void worldToLocal(float& x, float& y) const;
};

} // namespace KES

float distanceBetween(const KES::KS_POINTf& a, const KES::KS_POINTf& b);
// Angle from a to b in (0, 2*pi]: equal directions (and zero lengths) give
// 2*pi, opposite ones pi.
float angleBetween(const KES::KS_POINTf& a, const KES::KS_POINTf& b);
// The hit zones' mapping of a point into T's frame; T's parents are ignored.
void mapPointIntoTransform(float& x, float& y, const KES::KS_TRANSFORM3& transform);

// a for t == 0, b for t == 1, else a + (b - a) * t (t not clamped).
float lerpFloat(float a, float b, float t);
// from for t <= 0, to for t >= 1, else component-wise.
void lerpVector3(KES::KS_VECTOR3f& out, const KES::KS_VECTOR3f& from, const KES::KS_VECTOR3f& to, float t);
float clampFloat(float v, float lo, float hi);
// left < x < right and top < y < bottom: the border is outside.
bool isPointStrictlyInside(const KES::KS_POINTf& point, float left, float top, float right, float bottom);
