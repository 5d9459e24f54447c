/*
 * Checks, with worked numbers, the arithmetic and text parsing of the point, vector, color and
 * transform types, and the free functions for angles, interpolation, clamping and hit mapping.
 * Checks for rejected text start from a non-default value, so an ignored text shows as an
 * unchanged object and not as a zeroed one. Results that pass through sine or cosine are compared
 * within a tolerance, small whole-number results mostly exactly. The transform tests link stack
 * objects through raw parent pointers and follow scale, position and turn from the parents down to
 * a child, and then from world coordinates back to local ones.
 */
#include "engine/core/value_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using KES::KS_COLOR;
using KES::KS_COLORf;
using KES::KS_POINT;
using KES::KS_POINTf;
using KES::KS_TRANSFORM3;
using KES::KS_VECTOR3f;

namespace
{
const float kPi = 3.14159265f;
}

TEST(ValueTypes, Defaults)
{
    EXPECT_EQ(KS_POINT(), KS_POINT(0, 0));
    EXPECT_EQ(KS_POINTf(), KS_POINTf(0, 0));
    EXPECT_EQ(KS_VECTOR3f(), KS_VECTOR3f(0, 0, 0));
    // The two color types start differently: the packed one is opaque white, the float one is all
    // zero and so fully transparent.
    EXPECT_EQ(KS_COLOR().toUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(KS_COLORf(), KS_COLORf(0, 0, 0, 0));
    const KS_TRANSFORM3 t;
    EXPECT_EQ(t.leading, 0u);
    // Scale starts at 1 and the rest at 0, so a fresh transform leaves what it is applied to
    // unchanged.
    EXPECT_EQ(t.scale, KS_VECTOR3f(1, 1, 1));
    EXPECT_EQ(t.position, KS_VECTOR3f());
    EXPECT_EQ(t.rotation, KS_VECTOR3f());
    EXPECT_EQ(t.pivot, KS_VECTOR3f());
    EXPECT_EQ(t.parent, nullptr);
}

TEST(ValueTypes, PointTextForms)
{
    struct Case
    {
        const char* text;
        KS_POINT expected;
    };
    // Each text is parsed over (3, 4). A text without a space changes nothing, so "10" and "" keep
    // (3, 4). Otherwise the first space ends x and the next space ends y: "10  20" has nothing
    // between its two spaces, so y becomes 0, and " 10 20" has nothing before its first space, so
    // x becomes 0 and y 10. Letters count as 0, and whatever follows the second number is ignored.
    const Case cases[] = {
        {"10 20", {10, 20}}, {"10", {3, 4}},       {"10  20", {10, 0}}, {"-5 7 9", {-5, 7}},
        {" 10 20", {0, 10}}, {"10 20 ", {10, 20}}, {"", {3, 4}},        {"x y", {0, 0}},
    };
    for (const Case& c : cases)
    {
        KS_POINT p(3, 4);
        p.setFromText(c.text);
        EXPECT_EQ(p, c.expected) << '"' << c.text << '"';

        KS_POINTf f(3, 4);
        f.setFromText(c.text);
        EXPECT_EQ(f, KS_POINTf(float(c.expected.x), float(c.expected.y))) << '"' << c.text << '"';
    }
    // A null text is accepted and leaves the point as it was.
    KS_POINT nullText(1, 2);
    nullText.setFromText(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullText, KS_POINT(1, 2));

    EXPECT_EQ(KS_POINTf::KS_POINTfText("1.5 -2.25"), KS_POINTf(1.5f, -2.25f));
    // The factory starts from (0, 0), so a text that setFromText ignores yields the zero point.
    EXPECT_EQ(KS_POINTf::KS_POINTfText("7"), KS_POINTf(0, 0));
}

TEST(ValueTypes, PointToTextSharesOneBuffer)
{
    // The returned pointer outlives the temporary point because the text sits in a shared buffer.
    // The next toText call overwrites it, so the first text has to be compared before the second
    // call is made.
    const char* first = KS_POINTf(1.0f, -2.5f).toText();
    EXPECT_STREQ(first, "1.000 -2.500");
    const char* second = KS_POINTf(0.1234f, 99.0f).toText();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "0.123 99.000");
}

TEST(ValueTypes, PointArithmetic)
{
    KS_POINTf p(3, 4);
    EXPECT_FLOAT_EQ(p.length(), 5.0f);
    // normalize returns the length from before the change and scales the point in place: 3 / 5 =
    // 0.6 and 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ(p.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, 0.8f);

    KS_POINTf zero;
    // A zero point has no direction. It reports length 0 and stays zero, where a plain division
    // would give NaN.
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, KS_POINTf());

    KS_POINTf r(1, 0);
    // A positive angle turns the x axis towards the y axis, so (1, 0) goes to (0, 1). The
    // composition tests below rely on this direction.
    r.rotate(kPi / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    EXPECT_EQ(KS_POINTf(-1, 2).abs(), KS_POINTf(1, 2));
    EXPECT_EQ(KS_POINTf(1, 2).plus(KS_POINTf(3, 4)), KS_POINTf(4, 6));
    EXPECT_EQ(KS_POINTf(1, 2).minus(KS_POINTf(3, 5)), KS_POINTf(-2, -3));
    EXPECT_EQ(KS_POINTf(1, 2).times(3), KS_POINTf(3, 6));
    EXPECT_EQ(KS_POINTf(3, 6).dividedBy(3), KS_POINTf(1, 2));
    EXPECT_TRUE(KS_POINTf(1, 2).notEquals(KS_POINTf(1, 3)));
    EXPECT_FALSE(KS_POINTf(1, 2).notEquals(KS_POINTf(1, 2)));
    // These calls change q in place, unlike plus, minus and times above: (1, 1) becomes (2, 3),
    // then (3, 4), then (3, 3), and finally (6, 6).
    KS_POINTf q(1, 1);
    q.add(KS_POINTf(1, 2));
    q.addScalar(1);
    q.sub(KS_POINTf(0, 1));
    q.scale(2);
    EXPECT_EQ(q, KS_POINTf(6, 6));
    EXPECT_EQ(KS_POINT(5, 5).subtract(KS_POINT(2, 7)), KS_POINT(3, -2));
    EXPECT_EQ(KS_POINTf::KS_POINTfSame(2.5f), KS_POINTf(2.5f, 2.5f));
    EXPECT_FLOAT_EQ(distanceBetween(KS_POINTf(1, 1), KS_POINTf(4, 5)), 5.0f);
}

TEST(ValueTypes, AngleBetween)
{
    struct Case
    {
        KS_POINTf a, b;
        float expected;
    };
    // The angle runs from a to b in the direction of rotate and lies above 0 and up to a full
    // turn. Equal directions therefore give 2 pi and not 0, and (1, 0) to (0, -1) gives three
    // quarters of a turn. If either vector is zero, the result is also a full turn.
    const std::vector<Case> cases = {
        {{1, 0}, {0, 1}, kPi / 2},
        {{1, 0}, {0, -1}, 3 * kPi / 2},
        {{1, 0}, {2, 0}, 2 * kPi},
        {{1, 0}, {-1, 0}, kPi},
        {{0, 0}, {1, 0}, 6.2831855f},
        {{1, 0}, {0, 0}, 6.2831855f},
        // Equal directions.
        {{0.1f, 0.3f}, {0.1f, 0.3f}, 2 * kPi},
        {{3.3f, 7.7f}, {6.6f, 15.4f}, 2 * kPi},
        {{-0.7f, 0.2f}, {-0.7f, 0.2f}, 2 * kPi},
    };
    for (const Case& c : cases)
    {
        const float angle = angleBetween(c.a, c.b);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.expected, 1e-3f) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
    // Many equal directions round their cosine above 1: none may give NaN.
    for (int i = 1; i < 2000; ++i)
    {
        // Direction and length both change with i, which varies the rounding of the cosine. A
        // value even slightly above 1 would make an arc cosine return NaN.
        const KS_POINTf v(std::cos(i * 0.37f) * i * 0.01f, std::sin(i * 0.37f) * i * 0.013f);
        ASSERT_FALSE(std::isnan(angleBetween(v, v))) << i;
    }
}

TEST(ValueTypes, VectorOperations)
{
    KS_VECTOR3f v;
    v.setFromText("1 2 3");
    EXPECT_EQ(v, KS_VECTOR3f(1, 2, 3));
    // Parsing is all or nothing: with only two numbers even x and y keep their values, and the
    // checks below still work on (1, 2, 3).
    v.setFromText("4 5");
    EXPECT_EQ(v, KS_VECTOR3f(1, 2, 3));
    EXPECT_FLOAT_EQ(KS_VECTOR3f(2, 3, 6).length(), 7.0f);
    EXPECT_EQ(v.negated(), KS_VECTOR3f(-1, -2, -3));
    EXPECT_EQ(v.minus(KS_VECTOR3f(1, 1, 1)), KS_VECTOR3f(0, 1, 2));
    EXPECT_EQ(KS_VECTOR3f::KS_VECTOR3fText("0.5 0.25 8"), KS_VECTOR3f(0.5f, 0.25f, 8));
}

TEST(ValueTypes, ColorTextForms)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // The numbers come in the order alpha, red, green, blue. In the third row 256 becomes 0x00,
    // 257 becomes 0x01 and -1 becomes 0xFF. Three numbers leave the old color in place, and a
    // fifth one is ignored.
    const Case decimal[] = {
        {"255 255 0 0", 0xFFFF0000u},  {"128 1 2 3", 0x80010203u},
        {"256 257 -1 0", 0x0001FF00u}, // each channel keeps its low 8 bits
        {"1 2 3", 0x12345678u},        {"0 0 0 0 99", 0x00000000u},
    };
    for (const Case& c : decimal)
    {
        KS_COLOR color(0x12345678u);
        color.setFromText(c.text);
        EXPECT_EQ(color.toUint32(), c.expected) << c.text;
    }
    // Hex text holds the packed value itself, alpha first. Lower case and a leading 0x are
    // accepted.
    const Case hex[] = {{"FF00FF00", 0xFF00FF00u}, {"80ff0000", 0x80FF0000u}, {"0x11223344", 0x11223344u}};
    for (const Case& c : hex)
    {
        KS_COLOR color;
        color.setFromHex(c.text);
        EXPECT_EQ(color.toUint32(), c.expected) << c.text;
    }
    const KS_COLOR c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.toUint32(), 0x11223344u);
    EXPECT_EQ(c.alpha(), 0x11);
    EXPECT_EQ(c.blue(), 0x44);
    // In memory: blue, green, red, alpha.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c.argb);
    // Blue is the low byte of argb, so it comes first in memory on a little-endian machine, which
    // this check assumes.
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[3], 0x11);
}

TEST(ValueTypes, FloatColorPacking)
{
    // The constructor takes red, green, blue, alpha, while the packed value puts alpha on top.
    // Channels are clamped to 0..1 first, so 1.2 gives 0xFF and -1 gives 0x00. Then 0.5 * 255 =
    // 127.5 rounds up to 0x80.
    EXPECT_EQ(KS_COLORf(1.2f, 0.5f, -1.0f, 1.0f).toUint32(), 0xFFFF8000u);
    EXPECT_EQ(KS_COLORf(0.0f, 0.0f, 0.0f, 0.0f).toUint32(), 0u);
    // Packing rounds to the nearest step: 0.255 gives 0, 0.51 gives 1, 254.745 gives 255 and
    // 254.49 gives 254.
    EXPECT_EQ(KS_COLORf(0.001f, 0.002f, 0.999f, 0.998f).toUint32(), 0xFE0001FFu);
    const KS_COLORf unpacked(0xFF800040u);
    EXPECT_FLOAT_EQ(unpacked.a, 1.0f);
    EXPECT_FLOAT_EQ(unpacked.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.g, 0.0f);
    EXPECT_FLOAT_EQ(unpacked.b, 64.0f / 255.0f);
    EXPECT_EQ(unpacked.toUint32(), 0xFF800040u);

    KS_COLORf sum = KS_COLORf(0.1f, 0.2f, 0.3f, 0.4f).plus(KS_COLORf(0.1f, 0.1f, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(sum.b, 0.4f);
    // Arithmetic does not clamp: alpha goes from 0.5 to 1.5 and stays there. Only packing limits
    // the range.
    sum.add(KS_COLORf(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(sum.a, 1.5f);
    EXPECT_FLOAT_EQ(KS_COLORf(1, 1, 1, 1).times(0.5f).g, 0.5f);
    EXPECT_FLOAT_EQ(KS_COLORf(1, 1, 1, 1).minus(KS_COLORf(0.25f, 0, 0, 0)).r, 0.75f);
    EXPECT_TRUE(KS_COLORf(1, 1, 1, 1).notEquals(KS_COLORf(1, 1, 1, 0.5f)));
}

TEST(ValueTypes, TransformTextAndAssign)
{
    KS_TRANSFORM3 t;
    // The twelve numbers fill position, pivot, rotation and scale in that order, which differs
    // from the order in which a composition uses them.
    t.setFromText("1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(t.position, KS_VECTOR3f(1, 2, 3));
    EXPECT_EQ(t.pivot, KS_VECTOR3f(4, 5, 6));
    EXPECT_EQ(t.rotation, KS_VECTOR3f(7, 8, 9));
    EXPECT_EQ(t.scale, KS_VECTOR3f(10, 11, 12));
    t.setFromText("1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(t.scale, KS_VECTOR3f(10, 11, 12));

    KS_TRANSFORM3 parent;
    t.parent = &parent;
    KS_TRANSFORM3 copy;
    copy.leading = 77;
    // assign copies the parent pointer but leaves the target's own leading value alone. The parent
    // itself is not copied, so it has to outlive both transforms.
    copy.assign(t);
    EXPECT_EQ(copy.leading, 77u);
    EXPECT_EQ(copy.position, t.position);
    EXPECT_EQ(copy.parent, &parent);

    // The two-dimensional setters leave the other components alone: z stays 3, and setAngle
    // replaces only the z rotation.
    t.setPositionXY(50, 60);
    EXPECT_EQ(t.position, KS_VECTOR3f(50, 60, 3));
    t.move(-10, 5);
    EXPECT_EQ(t.getPositionXY(), KS_POINTf(40, 65));
    t.setAngle(0.5f);
    EXPECT_EQ(t.getRotation(), KS_VECTOR3f(7, 8, 0.5f));
}

TEST(ValueTypes, ComposeWithParents)
{
    KS_TRANSFORM3 parent;
    parent.setPosition(100, 0, 5);
    parent.setAngle(kPi / 2);
    parent.setScale(2, 2, 2);
    KS_TRANSFORM3 child;
    child.setPosition(10, 0, 1);
    child.setPivot(3, 4, 0);
    child.parent = &parent;

    KS_TRANSFORM3 world;
    // The parent's scale comes first, then its position, then its turn about that position: (10,
    // 0) becomes (20, 0), then (120, 0), and a quarter turn about (100, 0) gives (100, 20). The
    // pivot is taken from the child unchanged.
    child.composeWithParents(world);
    EXPECT_NEAR(world.position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.position.y, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(world.position.z, 1.0f); // z is not composed
    EXPECT_EQ(world.scale, KS_VECTOR3f(2, 2, 2));
    EXPECT_FLOAT_EQ(world.rotation.z, kPi / 2);
    EXPECT_EQ(world.pivot, KS_VECTOR3f(3, 4, 0));

    struct Case
    {
        bool skipPosition, skipRotation, skipScale;
        float x, y, scale, angle;
    };
    // Each row leaves out one step. Without scaling, (10, 0) moves to (110, 0) and turns to (100,
    // 10). The x and y of the first row are the point before its turn; that row is compared with
    // fixed numbers below.
    const Case cases[] = {
        {true, false, false, 20, 0, 2, kPi / 2},   // scaled, not moved; turned about (100, 0)
        {false, true, false, 120, 0, 2, 0},        // scaled and moved, not turned
        {false, false, true, 100, 10, 1, kPi / 2}, // moved and turned, not scaled
    };
    for (const Case& c : cases)
    {
        KS_TRANSFORM3 out;
        child.composeWithParents(out, c.skipPosition, c.skipRotation, c.skipScale);
        if (c.skipPosition)
        {
            // (20, 0) turned about (100, 0) by 90 degrees.
            EXPECT_NEAR(out.position.x, 100.0f, 1e-4f);
            EXPECT_NEAR(out.position.y, -80.0f, 1e-4f);
        }
        else
        {
            EXPECT_NEAR(out.position.x, c.x, 1e-4f);
            EXPECT_NEAR(out.position.y, c.y, 1e-4f);
        }
        EXPECT_FLOAT_EQ(out.scale.x, c.scale);
        EXPECT_FLOAT_EQ(out.rotation.z, c.angle);
    }

    // A grandparent is applied through the parent's own composition.
    KS_TRANSFORM3 grand;
    grand.setPosition(1000, 0, 0);
    parent.parent = &grand;
    // The parent's own world position is now (1100, 0), so the child reaches (1120, 0) and turns
    // about (1100, 0) to (1100, 20).
    child.composeWithParents(world);
    EXPECT_NEAR(world.position.x, 1100.0f, 1e-3f);
    EXPECT_NEAR(world.position.y, 20.0f, 1e-3f);
}

TEST(ValueTypes, WorldToLocalAndHitMapping)
{
    KS_TRANSFORM3 parent;
    parent.setPosition(100, 50, 0);
    KS_TRANSFORM3 t;
    t.setPosition(10, 10, 0);
    t.setPivot(5, 5, 0);
    t.parent = &parent;
    float x = 120, y = 70;
    // The coordinates are changed in place. The world position of t is (110, 60), so the point
    // lies 10 further along both axes, and adding the pivot of 5 gives 15.
    t.worldToLocal(x, y);
    EXPECT_FLOAT_EQ(x, 15.0f);
    EXPECT_FLOAT_EQ(y, 15.0f);

    KS_TRANSFORM3 turned;
    turned.setPosition(10, 0, 0);
    turned.setAngle(kPi / 2);
    x = 10;
    y = 5; // 5 below the position: turned back by -90 degrees it lies 5 to the right
    turned.worldToLocal(x, y);
    EXPECT_NEAR(x, 5.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);

    KS_TRANSFORM3 zone;
    zone.setPosition(100, 100, 0);
    zone.setPivot(10, 20, 0);
    zone.setScale(2, 3, 1);
    zone.parent = &parent; // ignored by the mapping
    x = 90;
    y = 110;
    // Here the point is subtracted from the position, the reverse of worldToLocal, and the result
    // is multiplied by the scale: x gives 20 * 2 = 40 and y gives 10 * 3 = 30.
    mapPointIntoTransform(x, y, zone);
    EXPECT_FLOAT_EQ(x, (100 - 90 + 10) * 2.0f);
    EXPECT_FLOAT_EQ(y, (100 - 110 + 20) * 3.0f);
}

TEST(ValueTypes, InterpolationAndClamping)
{
    EXPECT_EQ(lerpFloat(2, 4, 0), 2.0f);
    EXPECT_EQ(lerpFloat(2, 4, 1), 4.0f);
    EXPECT_FLOAT_EQ(lerpFloat(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerpFloat(2, 4, 2), 6.0f); // not clamped
    EXPECT_FLOAT_EQ(lerpFloat(2, 4, -1), 0.0f);

    const KS_VECTOR3f from(0, 10, 20), to(10, 20, 40);
    struct Case
    {
        float t;
        KS_VECTOR3f expected;
    };
    // Unlike lerpFloat, the vector form limits t to 0..1, so -1 yields the start and 3 the end.
    for (const Case& c : {Case{-1, from}, Case{0, from}, Case{0.5f, {5, 15, 30}}, Case{1, to}, Case{3, to}})
    {
        KS_VECTOR3f out;
        lerpVector3(out, from, to, c.t);
        EXPECT_EQ(out, c.expected) << c.t;
    }

    EXPECT_EQ(clampFloat(-1, 0, 1), 0.0f);
    EXPECT_EQ(clampFloat(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(clampFloat(7, 0, 1), 1.0f);

    struct Inside
    {
        KS_POINTf p;
        bool inside;
    };
    // Points exactly on one of the four edges count as outside.
    for (const Inside& c : {Inside{{5, 5}, true}, Inside{{0, 5}, false}, Inside{{10, 5}, false},
                            Inside{{5, 0}, false}, Inside{{5, 10}, false}, Inside{{-1, 5}, false}})
        EXPECT_EQ(isPointStrictlyInside(c.p, 0, 0, 10, 10), c.inside) << c.p.x << "," << c.p.y;
}
